#pragma once
// The test clock: set to a date and time, advanced by the test (forwards,
// backwards, across midnight). Sleeping on it advances it at once, so waits
// cost no real time in tests. Linked only into tests.
#include <cstdint>

#include "timedata/CLOCK.h"

/// Installs the test clock at the given local time (hundredths included).
void TestClockSet(const LocalTime& t);
void TestClockSet(int year, int month, int day, int hour, int minute, int second, int hundredths = 0);
/// Moves wall time and the monotonic count on by ms (negative: wall time only goes back).
void TestClockAdvanceMs(int64_t ms);
/// The machine sleeps for ms: wall time and boot time move on, the monotonic count does not.
void TestClockSuspendMs(int64_t ms);
/// Puts the real clock back.
void TestClockRelease();
