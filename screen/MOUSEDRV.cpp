#include "screen/MOUSEDRV.h"

#include "screen/KEYDEC.h"
#include "timedata/RESET.h"

namespace {

MouseDriver gMouse;
// Events wait here; each poll takes at most one button change, so that a
// click whose press and release arrive together is still seen as held.
std::deque<InputEvent> gPending;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void MoveTo(int x, int y) { MouseMoveTo(x, y); }

int ButtonIndex(int mask) { return mask == 1 ? 0 : mask == 2 ? 1 : mask == 4 ? 2 : -1; }

void Press(int mask) {
  gMouse.buttons |= mask;
  const int i = ButtonIndex(mask);
  if (i < 0) return;
  ++gMouse.presses[i];
  gMouse.pressX[i] = gMouse.x;
  gMouse.pressY[i] = gMouse.y;
}

}  // namespace

namespace {

// A scripted event that sets the whole button mask at once.
constexpr int kAbsoluteMask = 1;
// Every button is up where the pointer was last seen (the focus changed).
constexpr int kAllUpHere = 2;

// A motion report without a button while one is held: the button went up
// where the terminal no longer reported (outside the window).
bool ShowsAllUp(const InputEvent& ev) {
  return ev.kind == InputKind::MouseMove && ev.value == 0 && ev.button == 0 && gMouse.buttons != 0;
}

// A release the terminal did not report happened outside the window, as
// one that xterm reports at its edge: on nothing of the screen, so that a
// menu dragged out of it closes without a choice.
bool ReleaseAll() {
  if (gMouse.buttons == 0) return false;
  gMouse.buttons = 0;
  gMouse.outside = true;
  gMouse.x = OutsideX;
  gMouse.y = OutsideY;
  ++gMouse.serial;
  return true;
}

// Applies one event; true when it changed the buttons.
bool Apply(const InputEvent& ev) {
  if (ev.value == kAllUpHere) return ReleaseAll();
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

MouseDriver& Mouse() { return gMouse; }

void MouseMoveTo(int x, int y) {
  gMouse.outside = false;
  gMouse.x = Clamp(x, gMouse.minX, gMouse.maxX);
  gMouse.y = Clamp(y, gMouse.minY, gMouse.maxY);
}

void MouseCell(int& row, int& column) {
  row = gMouse.y / gMouse.cellHeight + 1;
  column = gMouse.x / gMouse.cellWidth + 1;
}

namespace {

// The driver's virtual screen in text mode: 640 x 200 pixels, cells of 8 x 8
// (the 80 x 25 screen).
constexpr int kVirtualWidth = 640, kVirtualHeight = 200, kCellPixels = 8;

// A press in the window beyond the 80 x 25 screen is no click on it; the
// clamped pointer would otherwise press whatever lies on the edge.
bool OffScreenPress(const InputEvent& ev) {
  const bool outside = ev.row < 1 || (ev.row - 1) * kCellPixels >= kVirtualHeight || ev.column < 1 ||
                       (ev.column - 1) * kCellPixels >= kVirtualWidth;
  return outside && ev.kind == InputKind::MouseDown;
}

}  // namespace

bool MouseEventPresses(const InputEvent& ev) {
  if (OffScreenPress(ev)) return false;
  return ev.kind == InputKind::MouseDown || (ev.value == kAbsoluteMask && (ev.button & 7));
}

void MouseEvent(const InputEvent& ev) {
  if (!OffScreenPress(ev)) gPending.push_back(ev);
}

bool MouseEventsWaiting() { return !gPending.empty(); }

void MouseStep() {
  while (!gPending.empty()) {
    const InputEvent ev = gPending.front();
    // the release first, where the button was last seen held; the move next
    if (ShowsAllUp(ev) && ReleaseAll()) return;
    gPending.pop_front();
    if (Apply(ev)) return;
  }
}

void MouseReleasedOutside() { ReleaseAll(); }

void MouseAllUp() {
  InputEvent ev;
  ev.kind = InputKind::MouseUp;
  ev.value = kAllUpHere;
  gPending.push_back(ev);
}

InputEvent MouseAtEvent(int row, int column, int buttons) {
  InputEvent ev;
  ev.row = row;
  ev.column = column;
  ev.kind = InputKind::MouseMove;
  ev.button = buttons;
  ev.value = kAbsoluteMask;
  return ev;
}

bool MousePointerCell(int& row, int& column) {
  if (!gMouse.present || gMouse.visibility < 0 || gMouse.outside) return false;
  MouseCell(row, column);
  return true;
}

void MouseResetState() {
  gMouse = MouseDriver{};
  gPending.clear();
}

bool MousePresent() { return gMouse.present; }

void MouseShow() {
  if (gMouse.present && gMouse.visibility < 0) ++gMouse.visibility;
}

void MouseHide() {
  if (gMouse.present) --gMouse.visibility;
}

int MouseVisibility() { return gMouse.visibility; }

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

[[maybe_unused]] const bool gResetAdded = ResetOnAll(MouseResetState);

}  // namespace
