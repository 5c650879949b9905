#include "timedata/TESTCLK.h"
#include "timedata/RESET.h"

namespace {

// Wall time kept as milliseconds since 0000-03-01 of a proleptic calendar.
int64_t gWallMs = 0;
int64_t gMonoMs = 0;
int64_t gSleptMs = 0;

int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

LocalTime CivilFromMs(int64_t ms) {
  int64_t days = ms / 86400000;
  int64_t rest = ms % 86400000;
  if (rest < 0) { rest += 86400000; --days; }
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  LocalTime t;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
  t.hour = static_cast<int>(rest / 3600000);
  t.minute = static_cast<int>(rest / 60000 % 60);
  t.second = static_cast<int>(rest / 1000 % 60);
  t.hundredths = static_cast<int>(rest / 10 % 100);
  return t;
}

LocalTime TestNow() { return CivilFromMs(gWallMs); }
int64_t TestMonotonicMs() { return gMonoMs; }
int64_t TestBootTimeMs() { return gMonoMs + gSleptMs; }
void TestSleepMs(int64_t ms) { TestClockAdvanceMs(ms); }

const ClockSource kTest{TestNow, TestMonotonicMs, TestSleepMs, TestBootTimeMs};

int64_t WallMs(const LocalTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * 86400000 +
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
