#pragma once
// The tick clock overlay: HH:MM:SS kept in the top line by its own 18-tick
// second, started, moved and stopped by ClockOverlay, drawn at safe points.
#include <cstdint>

/// mode 1 starts (or moves and re-synchronises), 0 stops, others do nothing.
void ClockOverlay(int row, int column, int attr, int mode);
bool ClockOverlayRunning();

/// Runs the overlay's tick routine once for every tick since the last call.
void OverlayAdvance(uint32_t ticks);
void OverlayReset();
