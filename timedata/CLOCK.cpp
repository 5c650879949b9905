/*
 * Answers every clock question through one replaceable table of functions, which at start points
 * to the system's clocks. A replacement is kept by pointer, not copied, so it must outlive its
 * use. Each replacement raises a serial number, and the reset hook puts the real clock back.
 */
#include "timedata/CLOCK.h"
#include "timedata/RESET.h"

#include <cerrno>
#include <ctime>

namespace {

LocalTime RealNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  LocalTime lt = LocalOfEpoch(ts.tv_sec);
  lt.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return lt;
}

int64_t RealMonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t RealBootTimeMs() {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void RealSleepMs(int64_t ms) {
  if (ms <= 0) return;
  // 1500 ms becomes 1 s and 500000000 ns; nanosleep refuses a nanosecond part of a full second. It
  // writes the time left back into ts, so a retry does not lengthen the sleep.
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
  // only a signal cuts a sleep short; any other failure would repeat at once
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

const ClockSource kReal{RealNow, RealMonotonicMs, RealSleepMs, RealBootTimeMs};
const ClockSource* gSource = &kReal;
unsigned gSourceSerial = 0;

}  // namespace

LocalTime LocalOfEpoch(int64_t epoch) {
  const time_t when = static_cast<time_t>(epoch);
  tm t{};
  localtime_r(&when, &t);
  LocalTime lt;
  lt.year = t.tm_year + 1900;
  lt.month = t.tm_mon + 1;
  lt.day = t.tm_mday;
  lt.hour = t.tm_hour;
  lt.minute = t.tm_min;
  lt.second = t.tm_sec > 59 ? 59 : t.tm_sec;  // a leap second reads as :59
  lt.isDst = t.tm_isdst > 0 ? 1 : 0;
  return lt;
}

LocalTime ClockNow() { return gSource->now(); }
int64_t ClockMonotonicMs() { return gSource->monotonicMs(); }
void ClockSleepMs(int64_t ms) { gSource->sleepMs(ms); }
int64_t ClockBootTimeMs() { return gSource->bootTimeMs ? gSource->bootTimeMs() : gSource->monotonicMs(); }
// The serial rises even when the same source is set again.
void ClockSetSource(const ClockSource* source) {
  gSource = source ? source : &kReal;
  ++gSourceSerial;
}

unsigned ClockSourceSerial() { return gSourceSerial; }

bool ClockIsReal() { return gSource == &kReal; }

namespace {

// Exists for its initializer, which registers the reset during static initialization.
[[maybe_unused]] const bool gResetAdded = ResetOnAll([] { ClockSetSource(nullptr); });

}  // namespace
