#pragma once
// The mouse as the old driver offered it: presence, a show/hide counter, the
// pointer in driver pixels ((column - 1) * 8, (row - 1) * 8), button masks,
// press counts, limits and pointer colours; and the two combined keyboard
// and mouse inputs almost every screen uses. Without a mouse every
// operation does nothing or yields zeros.

void MouseReset(int& status);
bool MousePresent();
void MouseShow();
void MouseHide();
/// Show/hide counter: the pointer is drawn while it is 0.
int MouseVisibility();
void MouseState(int& x, int& y, int& buttons);
void MousePresses(int button, int& state, int& count, int& x, int& y);
void MouseSetPos(int x, int y);
void MouseTextCursor(int foreground, int background);
/// Screen and cursor masks in force (high bytes act on the attribute).
void MouseMasks(unsigned& screenMask, unsigned& cursorMask);
void MouseLimits(int top, int left, int bottom, int right);
void MouseCellSize();

struct InputEvent;
/// Hands a decoded mouse event to the driver state.
void MouseEvent(const InputEvent& ev);
/// Once per poll: applies the waiting events up to one button change.
void MouseStep();
/// The pointer at a cell with a button mask, as the events to get there.
void MouseInject(int row, int column, int buttons);
/// Where the presenter draws the pointer; false while it is not drawn.
bool MousePointerCell(int& row, int& column);
void MouseResetState();

/// Result codes: a character code 1-255, minus the scan code of an extended
/// key, 1000/1001/1002 for the left/right/middle button, 0 for nothing.
int WaitInput(int& row, int& column);
int PollInput(int& row, int& column);
