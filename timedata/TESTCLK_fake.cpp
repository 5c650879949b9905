#include "timedata/TESTCLK.h"
#include "timedata/RESET.h"
#include "timedata/TIMEFORM.h"

namespace {

// Wall time kept as milliseconds since 0000-03-01 of a proleptic calendar.
int64_t gWallMs = 0;
int64_t gMonoMs = 0;
int64_t gSleptMs = 0;

// days from 0000-03-01 to 1970-01-01
constexpr int64_t kEpochDay = 719468;

LocalTime CivilFromMs(int64_t ms) {
  int64_t days = ms / 86400000;
  int64_t rest = ms % 86400000;
  // Division rounds towards zero, so a time before day 0 is moved to the day below: -1 ms becomes
  // day -1 with rest 86399999.
  if (rest < 0) { rest += 86400000; --days; }
  LocalTime t = DateOfDay(days - kEpochDay);
  t.hour = static_cast<int>(rest / 3600000);
  t.minute = static_cast<int>(rest / 60000 % 60);
  t.second = static_cast<int>(rest / 1000 % 60);
  t.hundredths = static_cast<int>(rest / 10 % 100);
  return t;
}

LocalTime TestNow() { return CivilFromMs(gWallMs); }
int64_t TestMonotonicMs() { return gMonoMs; }
// The test machine booted long before any clock a test sets: a session
// recorded without a journal is not cut at the boot.
constexpr int64_t kUpBeforeMs = int64_t{100} * 365 * 86400000;
int64_t TestBootTimeMs() { return kUpBeforeMs + gMonoMs + gSleptMs; }
void TestSleepMs(int64_t ms) { TestClockAdvanceMs(ms); }

// The order matters: the monotonic and boot functions have the same signature, so swapping them
// would still compile.
const ClockSource kTest{TestNow, TestMonotonicMs, TestSleepMs, TestBootTimeMs};

int64_t WallMs(const LocalTime& t) {
  return (DayNumber(t.year, t.month, t.day) + kEpochDay) * 86400000 +
         ((t.hour * 60 + t.minute) * 60 + t.second) * 1000LL + t.hundredths * 10;
}

}  // namespace

void TestClockSet(const LocalTime& t) {
  gWallMs = WallMs(t);
  ClockSetSource(&kTest);
}

void TestClockSet(int year, int month, int day, int hour, int minute, int second, int hundredths) {
  TestClockSet(LocalTime{year, month, day, hour, minute, second, hundredths});
}

void TestClockAdvanceMs(int64_t ms) {
  gWallMs += ms;
  // Setting the wall clock back must not turn the monotonic count back with it.
  if (ms > 0) gMonoMs += ms;
}

void TestClockSuspendMs(int64_t ms) {
  gWallMs += ms;
  gSleptMs += ms;
}

void TestClockRelease() { ClockSetSource(nullptr); }

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll([] {
  gWallMs = 0;
  gMonoMs = 0;
});

}  // namespace
