#pragma once
// The mouse as programs call the old driver: reset, state and press counts
// (taking in pending input first), limits and cell size for the screen in
// use, and the two combined keyboard and mouse inputs almost every screen
// uses. Without a mouse every operation does nothing or yields zeros. The
// driver's state is MOUSEDRV's.
#include "screen/MOUSEDRV.h"

void MouseReset(int& status);
void MouseState(int& x, int& y, int& buttons);
void MousePresses(int button, int& state, int& count, int& x, int& y);
void MouseLimits(int top, int left, int bottom, int right);
void MouseCellSize();

/// Result codes: a character code 1-255, minus the scan code of an extended
/// key, 1000/1001/1002 for the left/right/middle button, 0 for nothing.
int WaitInput(int& row, int& column);
int PollInput(int& row, int& column);
