#pragma once
// The mouse driver's state: presence, a show/hide counter, the pointer in
// driver pixels ((column - 1) * 8, (row - 1) * 8), button masks, press
// counts, limits and pointer colours, and the decoded mouse events waiting
// to be applied. The safe point hands it the events; it calls nothing above
// itself. The driver calls programs make are MOUSE's.
#include <deque>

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
  unsigned serial = 0;      // counts presses, releases and moves
  unsigned serialSeen = 0;  // the serial the last PollInput reported
  /// The pointer left the window: a button went up there unreported. The
  /// position is then OutsideX, OutsideY (cell 0, 0: on nothing of the
  /// screen) until the terminal reports the pointer again.
  bool outside = false;
};

constexpr int OutsideX = -8, OutsideY = -8;

MouseDriver& Mouse();

bool MousePresent();
void MouseShow();
void MouseHide();
/// Show/hide counter: the pointer is drawn while it is 0.
int MouseVisibility();
void MouseSetPos(int x, int y);
void MouseTextCursor(int foreground, int background);
/// Screen and cursor masks in force (high bytes act on the attribute).
void MouseMasks(unsigned& screenMask, unsigned& cursorMask);
/// The cell the pointer is in, in the driver's cell size.
void MouseCell(int& row, int& column);
/// Moves the pointer inside the limits.
void MouseMoveTo(int x, int y);

struct InputEvent;
/// Hands a decoded mouse event to the driver state.
void MouseEvent(const InputEvent& ev);
/// The event puts a button down (the keyboard hears of it: no lone Alt).
bool MouseEventPresses(const InputEvent& ev);
/// The pointer at a cell with a whole button mask at once.
InputEvent MouseAtEvent(int row, int column, int buttons);
/// Once per poll: applies the waiting events up to one button change. A
/// motion report without a button releases any held one outside the window
/// (the terminal did not report the release there).
void MouseStep();
/// The terminal shows no button can be held (its focus changed): after the
/// waiting events, every button is up outside the window.
void MouseAllUp();
/// A button seen held went up outside the window, where the terminal did
/// not report it (a key came while the program waited for the release).
void MouseReleasedOutside();
bool MouseEventsWaiting();
/// Where the presenter draws the pointer; false while it is not drawn.
bool MousePointerCell(int& row, int& column);
void MouseResetState();
