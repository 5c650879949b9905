/*
 * Answers the old driver calls from the one state that Mouse() returns, and merges keyboard and
 * mouse into single result codes. State and press queries take in pending input before they read.
 * WaitInput blocks until a key or a lone button, PollInput looks once; in both a waiting key wins
 * over a button.
 */
#include "screen/MOUSE.h"

#include <utility>

#include "screen/BIOSDATA.h"
#include "screen/HWFACTS.h"
#include "screen/KEYBOARD.h"
#include "screen/TERMINAL.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"

namespace {

// Only a single held button has a code: mask 3, left and right together, gives 0 just like no
// button.
int ButtonResult(int mask) { return mask == 1 ? 1000 : mask == 2 ? 1001 : mask == 4 ? 1002 : 0; }

}  // namespace

// The two serials survive the reset, so a mouse change not yet polled still counts as new in
// NewInput.
void MouseReset(int& status) {
  MouseDriver& m = Mouse();
  const unsigned serial = m.serial, seen = m.serialSeen;
  m = MouseDriver{};
  m.serial = serial;
  m.serialSeen = seen;
  m.present = ScreenHasMouse();
  status = m.present ? -1 : 0;
}

void MouseState(int& x, int& y, int& buttons) {
  MouseDriver& m = Mouse();
  if (!m.present) {
    x = y = buttons = 0;
    return;
  }
  TakeInput();
  x = m.x;
  y = m.y;
  buttons = m.buttons & 7;
}

void MousePresses(int button, int& state, int& count, int& x, int& y) {
  MouseDriver& m = Mouse();
  const int i = button - 1;
  if (!m.present || i < 0 || i > 2) {
    state = count = x = y = 0;
    return;
  }
  TakeInput();
  state = m.buttons & 7;
  count = m.presses[i];
  x = m.pressX[i];
  y = m.pressY[i];
  // Reading clears the count but not the place, so a repeat call without a new press gives 0 with
  // the same x and y.
  m.presses[i] = 0;
}

namespace {

bool TallScreen() {
  return PeekByte(0x40, 0x63) != 0xB4 && PeekByte(0x40, 0x84) > 42 && DosVersion() / 100 >= 10;
}

}  // namespace

// Takes 1-based cells, corners in either order. With 8-pixel rows, 3, 5, 10, 20 allows x 32 to 152
// and y 16 to 72.
void MouseLimits(int top, int left, int bottom, int right) {
  MouseDriver& m = Mouse();
  if (!m.present) return;
  const int w = 8, h = TallScreen() ? 7 : 8;
  m.minX = (left - 1) * w;
  m.maxX = (right - 1) * w;
  m.minY = (top - 1) * h;
  m.maxY = (bottom - 1) * h;
  if (m.minX > m.maxX) std::swap(m.minX, m.maxX);
  if (m.minY > m.maxY) std::swap(m.minY, m.maxY);
  if (!m.outside) MouseMoveTo(m.x, m.y);  // where it is outside is not known
}

void MouseCellSize() {
  MouseDriver& m = Mouse();
  VideoAdapter();
  m.cellWidth = 8;
  m.cellHeight = TallScreen() && VideoAdapter() >= 4 ? 7 : 8;
}

namespace {

// Something new since the last poll: a key, or a press, release or move.
bool NewInput() {
  MouseDriver& m = Mouse();
  if (KeysWaiting() > 0) return true;
  if (m.serial != m.serialSeen) {
    m.serialSeen = m.serial;
    return true;
  }
  return false;
}

}  // namespace

int WaitInput(int& row, int& column) {
  MouseDriver& m = Mouse();
  FlushKeys();
  // what the mouse did before the call is history: take it in at once
  while (MouseEventsWaiting()) MouseStep();
  MouseCellSize();
  if (!m.present) return KeyResult(ReadKey());
  // A button already held must go up first, or one long press would answer two waits in a row.
  while (m.buttons != 0 && !InputStarved()) {
    IdleWait();
    StepInput();
    // a key while the button is still seen held: it went up outside the
    // window, unreported, and the key counts
    if (KeysWaiting() > 0) MouseReleasedOutside();
  }
  for (;;) {
    SafePoint();
    StepInput();
    if (KeysWaiting() > 0) return KeyResult(ReadKey());
    const int result = ButtonResult(m.buttons & 7);
    if (result) {
      MouseCell(row, column);
      return result;
    }
    if (InputStarved()) return KeyResult(ReadKey());
    IdleWait();
  }
}

int PollInput(int& row, int& column) {
  MouseDriver& m = Mouse();
  SafePoint();
  StepInput();
  if (!NewInput()) IdleWait();
  // This returns before the serial is marked seen, so a mouse change taken in with the key is
  // still new at the next poll; row and column stay untouched.
  if (KeysWaiting() > 0) return KeyResult(ReadKey());
  MouseCellSize();
  if (!m.present) return 0;
  m.serialSeen = m.serial;
  MouseCell(row, column);
  return ButtonResult(m.buttons & 7);
}
