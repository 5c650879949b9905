// Shows what the screen layer makes of the keyboard and the mouse: every
// input code of PollInput with the key pair, the pointer cell and the Alt
// flag, on one line each, until Esc is pressed twice.
#include <cstdio>
#include <string>

#include "screen/CP437.h"
#include "screen/KEYBOARD.h"
#include "screen/MOUSE.h"
#include "screen/TERMINAL.h"
#include "screen/VIDEO.h"
#include "screen/MACHINE.h"

namespace {

void Show(int line, const std::string& text) {
  std::string padded = text;
  padded.resize(78, ' ');
  PrintAt(padded, line, 2, 7);
}

}  // namespace

int main() {
  if (!ScreenOpen()) {
    std::fprintf(stderr, "keyprobe: needs a terminal\n");
    return 1;
  }
  ClearScreen();
  int status = 0;
  MouseReset(status);
  MouseShow();
  Show(1, std::string("keyprobe ready") + (ScreenKittyKeyboard() ? " kitty" : " legacy") +
              (status ? " mouse" : ""));
  int line = 2, escapes = 0;
  bool altSeen = false;
  int capsSeen = 0;
  for (;;) {
    int row = 0, column = 0;
    const int code = PollInput(row, column);
    const bool alt = AltHeld() != 0;
    if (alt != altSeen) {
      altSeen = alt;
      Show(line, alt ? "alt down" : "alt up");
      line = line >= 25 ? 2 : line + 1;
    }
    const int caps = LockStatesKnown() ? 1 + ((KeyboardFlags() & 64) != 0) : 0;
    if (caps != capsSeen) {
      capsSeen = caps;
      Show(line, caps == 2 ? "caps on" : "caps off");
      line = line >= 25 ? 2 : line + 1;
    }
    if (code == 0) continue;
    char text[80];
    if (code >= 1000) {
      std::snprintf(text, sizeof text, "mouse %d at %d,%d", code, row, column);
      int x = 0, y = 0, buttons = 1;
      while (buttons) {
        KeyPressed();
        MouseState(x, y, buttons);
      }
    } else {
      std::snprintf(text, sizeof text, "key %d", code);
    }
    Show(line, text);
    line = line >= 25 ? 2 : line + 1;
    escapes = code == 27 ? escapes + 1 : 0;
    if (escapes == 2) break;
  }
  ScreenClose();
  return 0;
}
