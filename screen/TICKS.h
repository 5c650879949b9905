#pragma once
// The 18.2 Hz tick counter of the old timer, counted from an origin on the
// monotonic clock and kept at BIOS data 0x6C. A new clock source starts it
// from 0 again.
#include <cstdint>

/// Ticks since the program started (or the clock source was set).
uint32_t TickCount();
/// Milliseconds until the next tick begins (at least 1).
int64_t MsToNextTick();
/// Ticks from 0 again at the next count.
void TicksReset();
