#pragma once
// The tick clock overlay: HH:MM:SS kept in the top line by its own 18-tick
// second, started, moved and stopped by ClockOverlay, drawn at safe points.

/// mode 1 starts (or moves and re-synchronises), 0 stops, others do nothing.
void ClockOverlay(int row, int column, int attr, int mode);
bool ClockOverlayRunning();
