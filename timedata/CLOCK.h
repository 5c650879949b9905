#pragma once
// The one clock of the system. Everything that needs the date, the time of
// day or the passing of time asks here; nothing else reads the system time.
// Nothing sets it: the machine's clock belongs to its administrator.
// Programs use the real clock; tests replace it (TESTCLK) and move it.
#include <cstdint>

struct LocalTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  // Summer time in force (1), not (0), unknown (-1): tells the two meanings
  // of a wall time in the hour that the autumn night repeats apart.
  int isDst = -1;
};

struct ClockSource {
  LocalTime (*now)();            // local wall time
  int64_t (*monotonicMs)();      // never goes back; for ticks and deadlines
  void (*sleepMs)(int64_t ms);   // used only where no terminal input is awaited
  // runs on while the machine is suspended; none: as monotonicMs (no sleep seen)
  int64_t (*bootTimeMs)() = nullptr;
};

/// The local date and time of a moment (seconds since the epoch) under the
/// zone rules of TZ, with its summer-time flag; a leap second reads as :59.
LocalTime LocalOfEpoch(int64_t epoch);

LocalTime ClockNow();
int64_t ClockMonotonicMs();
void ClockSleepMs(int64_t ms);
/// Milliseconds since boot, suspended time included: its lead over
/// ClockMonotonicMs grows by every millisecond the machine slept.
int64_t ClockBootTimeMs();
/// Replaces the clock (tests); nullptr restores the real one.
void ClockSetSource(const ClockSource* source);

/// Counts the replacements of the source, so that whatever measures from
/// an origin on the monotonic clock can start again on a new source.
unsigned ClockSourceSerial();
/// The source in force: the real clock unless a test replaced it.
bool ClockIsReal();
