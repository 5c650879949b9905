#include "screen/MOUSE.h"

#include <deque>

#include "screen/BIOSDATA.h"
#include "screen/KEYBOARD.h"
#include "screen/KEYDEC.h"
#include "screen/SCRIPT.h"
#include "screen/TERMINAL.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"

namespace {

struct MouseDriver {
  bool present = false;
  int visibility = -1;  // drawn at 0, as the driver's counter
  int x = 320, y = 100;
  int buttons = 0;
  int presses[3] = {0, 0, 0};
  int pressX[3] = {0, 0, 0};
  int pressY[3] = {0, 0, 0};
  int minX = 0, maxX = 639, minY = 0, maxY = 199;
  unsigned screenMask = 0x77FF, cursorMask = 0x7700;
  int cellWidth = 8, cellHeight = 8;
  unsigned serial = 0;  // counts presses, releases and moves
};

MouseDriver gMouse;
unsigned gSerialSeen = 0;
// Events wait here; each poll takes at most one button change, so that a
// click whose press and release arrive together is still seen as held.
std::deque<InputEvent> gPending;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void MoveTo(int x, int y) {
  gMouse.x = Clamp(x, gMouse.minX, gMouse.maxX);
  gMouse.y = Clamp(y, gMouse.minY, gMouse.maxY);
}

int ButtonIndex(int mask) { return mask == 1 ? 0 : mask == 2 ? 1 : mask == 4 ? 2 : -1; }

void Press(int mask) {
  gMouse.buttons |= mask;
  const int i = ButtonIndex(mask);
  if (i < 0) return;
  ++gMouse.presses[i];
  gMouse.pressX[i] = gMouse.x;
  gMouse.pressY[i] = gMouse.y;
}

void CellOf(int& row, int& column) {
  row = gMouse.y / gMouse.cellHeight + 1;
  column = gMouse.x / gMouse.cellWidth + 1;
}

int ButtonResult(int mask) { return mask == 1 ? 1000 : mask == 2 ? 1001 : mask == 4 ? 1002 : 0; }

}  // namespace

namespace {

// A scripted event that sets the whole button mask at once.
constexpr int kAbsoluteMask = 1;

// Applies one event; true when it changed the buttons.
bool Apply(const InputEvent& ev) {
  MoveTo((ev.column - 1) * 8, (ev.row - 1) * 8);
  ++gMouse.serial;
  const int before = gMouse.buttons;
  if (ev.value == kAbsoluteMask) {
    for (int mask : {1, 2, 4})
      if ((ev.button & mask) && !(before & mask)) Press(mask);
    gMouse.buttons = ev.button & 7;
  }
  if (ev.kind == InputKind::MouseDown) Press(ev.button);
  if (ev.kind == InputKind::MouseUp) gMouse.buttons &= ev.button ? ~ev.button : 0;
  return gMouse.buttons != before;
}

}  // namespace

void MouseEvent(const InputEvent& ev) {
  // A press in the window beyond the 80 x 25 screen is no click on it; the
  // clamped pointer would otherwise press whatever lies on the edge.
  const bool outside = ev.row < 1 || ev.row > ScreenRows || ev.column < 1 || ev.column > ScreenCols;
  if (outside && ev.kind == InputKind::MouseDown) return;
  if (ev.kind == InputKind::MouseDown || (ev.value == kAbsoluteMask && (ev.button & 7))) KeyboardMousePress();
  gPending.push_back(ev);
}

void MouseStep() {
  while (!gPending.empty()) {
    const InputEvent ev = gPending.front();
    gPending.pop_front();
    if (Apply(ev)) return;
  }
}

void MouseInject(int row, int column, int buttons) {
  InputEvent ev;
  ev.row = row;
  ev.column = column;
  ev.kind = InputKind::MouseMove;
  ev.button = buttons;
  ev.value = kAbsoluteMask;
  MouseEvent(ev);
}

bool MousePointerCell(int& row, int& column) {
  if (!gMouse.present || gMouse.visibility < 0) return false;
  CellOf(row, column);
  return true;
}

void MouseResetState() {
  gMouse = MouseDriver{};
  gSerialSeen = 0;
  gPending.clear();
}

void MouseReset(int& status) {
  const unsigned serial = gMouse.serial;
  gMouse = MouseDriver{};
  gMouse.serial = serial;
  gMouse.present = ScreenHasMouse();
  status = gMouse.present ? -1 : 0;
}

bool MousePresent() { return gMouse.present; }

void MouseShow() {
  if (gMouse.present && gMouse.visibility < 0) ++gMouse.visibility;
}

void MouseHide() {
  if (gMouse.present) --gMouse.visibility;
}

int MouseVisibility() { return gMouse.visibility; }

void MouseState(int& x, int& y, int& buttons) {
  if (!gMouse.present) {
    x = y = buttons = 0;
    return;
  }
  ScreenPollInput();
  x = gMouse.x;
  y = gMouse.y;
  buttons = gMouse.buttons & 7;
}

void MousePresses(int button, int& state, int& count, int& x, int& y) {
  const int i = button - 1;
  if (!gMouse.present || i < 0 || i > 2) {
    state = count = x = y = 0;
    return;
  }
  ScreenPollInput();
  state = gMouse.buttons & 7;
  count = gMouse.presses[i];
  x = gMouse.pressX[i];
  y = gMouse.pressY[i];
  gMouse.presses[i] = 0;
}

void MouseSetPos(int x, int y) {
  if (gMouse.present) MoveTo(x, y);
}

void MouseTextCursor(int foreground, int background) {
  if (!gMouse.present) return;
  unsigned screen = 0x00FF, cursor = 0x0000;
  if (foreground == -1) screen |= 0x0F00;
  else if (foreground == -2) screen |= 0x0700, cursor |= 0x0700;
  else cursor |= static_cast<unsigned>(foreground & 0xFF) << 8;
  if (background == -1) screen |= 0xF000;
  else if (background == -2) screen |= 0x7000, cursor |= 0x7000;
  else cursor |= static_cast<unsigned>((background & 7) * 16) << 8;
  gMouse.screenMask = screen;
  gMouse.cursorMask = cursor & 0xFFFF;
}

void MouseMasks(unsigned& screenMask, unsigned& cursorMask) {
  screenMask = gMouse.screenMask;
  cursorMask = gMouse.cursorMask;
}

namespace {

bool TallScreen() {
  return PeekByte(0x40, 0x63) != 0xB4 && PeekByte(0x40, 0x84) > 42 && DosVersion() / 100 >= 10;
}

}  // namespace

void MouseLimits(int top, int left, int bottom, int right) {
  if (!gMouse.present) return;
  const int w = 8, h = TallScreen() ? 7 : 8;
  gMouse.minX = (left - 1) * w;
  gMouse.maxX = (right - 1) * w;
  gMouse.minY = (top - 1) * h;
  gMouse.maxY = (bottom - 1) * h;
  if (gMouse.minX > gMouse.maxX) std::swap(gMouse.minX, gMouse.maxX);
  if (gMouse.minY > gMouse.maxY) std::swap(gMouse.minY, gMouse.maxY);
  MoveTo(gMouse.x, gMouse.y);
}

void MouseCellSize() {
  VideoAdapter();
  gMouse.cellWidth = 8;
  gMouse.cellHeight = TallScreen() && VideoAdapter() >= 4 ? 7 : 8;
}

namespace {

// Something new since the last poll: a key, or a press, release or move.
bool NewInput() {
  if (KeysWaiting() > 0) return true;
  if (gMouse.serial != gSerialSeen) {
    gSerialSeen = gMouse.serial;
    return true;
  }
  return false;
}

}  // namespace

int WaitInput(int& row, int& column) {
  FlushKeys();
  // what the mouse did before the call is history: take it in at once
  while (!gPending.empty()) MouseStep();
  MouseCellSize();
  if (!gMouse.present) return KeyResult(ReadKey());
  while (gMouse.buttons != 0 && !InputStarved()) {
    IdleWait();
    KeyboardStep();
  }
  for (;;) {
    SafePoint();
    KeyboardStep();
    if (KeysWaiting() > 0) return KeyResult(ReadKey());
    const int result = ButtonResult(gMouse.buttons & 7);
    if (result) {
      CellOf(row, column);
      return result;
    }
    if (InputStarved()) return KeyResult(ReadKey());
    IdleWait();
  }
}

int PollInput(int& row, int& column) {
  SafePoint();
  KeyboardStep();
  if (!NewInput()) IdleWait();
  if (KeysWaiting() > 0) return KeyResult(ReadKey());
  MouseCellSize();
  if (!gMouse.present) return 0;
  gSerialSeen = gMouse.serial;
  CellOf(row, column);
  return ButtonResult(gMouse.buttons & 7);
}
