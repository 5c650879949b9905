/*
 * Closes a screen that is still open, puts the modules of the screen layer back to their start
 * state, and only then opens the terminal or the given device.
 */
#include "screen/MACHINE.h"

#include "screen/KEYBUF.h"
#include "screen/MOUSEDRV.h"
#include "screen/OVERLAY.h"
#include "screen/TERMINAL.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"

void MachineReset() {
  KeyboardReset();
  MouseResetState();
  OverlayReset();
  TimerReset();
  VideoReset();
}

bool ScreenOpen() {
  if (ScreenIsOpen()) ScreenClose();
  MachineReset();
  // A null device selects the real terminal.
  return TerminalOpen(nullptr);
}

bool ScreenOpenDevice(const ScreenDevice& device) {
  if (ScreenIsOpen()) ScreenClose();
  MachineReset();
  return TerminalOpen(&device);
}
