/*
 * Key reads that run a safe point and an input step before they look at the buffer, and wait only
 * when it is empty.
 */
#include "screen/KEYBOARD.h"

#include <cstdio>

#include "screen/TERMINAL.h"
#include "screen/TIMER.h"

bool InputStarved() { return ScreenInputStarved(); }

bool KeyPressed() {
  SafePoint();
  StepInput();
  if (!KeyBufferEmpty()) return true;
  IdleWait();
  return !KeyBufferEmpty();
}

KeyCode ReadKey() {
  for (;;) {
    SafePoint();
    StepInput();
    if (!KeyBufferEmpty()) return KeyBufferPop();
    // Tested only once the buffer is empty, so queued keys are delivered before the made-up Esc.
    if (InputStarved()) {
      if (ScreenOnDevice()) std::fprintf(stderr, "ReadKey: the scripted input ran out; Esc instead\n");
      return KeyCode{27, 1};
    }
    IdleWait();
  }
}

std::string InKey() {
  if (!KeyPressed()) return "";
  const KeyCode k = KeyBufferPop();
  if (k.ch != 0) return std::string(1, static_cast<char>(k.ch));
  // Built by length, since a "\0" literal would give an empty string.
  return std::string(1, '\0') + static_cast<char>(k.scan);
}

void FlushKeys() {
  TakeInput();
  KeyBufferDiscard();
}

int KeysWaiting() {
  TakeInput();
  return KeyBufferCount();
}
