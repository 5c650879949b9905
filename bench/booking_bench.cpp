// What a session end books, as the status line asks it every second: the
// figures of a session one day long and one a million days long (a record
// dated 01.01.0001 and its journal), in the zone of TZ. Prints the processor
// time per booking of each; the two should be alike.
// Usage: booking_bench [TIMES]
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "booking/SESSION.h"

namespace {

double MicrosecondsPerBooking(const StateRecord& record, const LocalTime& now, int times) {
  const Journal journal = NewJournal(record, Reading{"boot", EpochOfReading(SessionStartOf(record)), 0, 0});
  SessionNow at;
  at.local = now;
  at.reading = Reading{"boot", EpochOfReading(now), 0, 0};
  at.reading.bootMs = at.reading.monoMs = (at.reading.wall - journal.start.wall) * 1000;
  at.journal = &journal;
  at.figuresOnly = true;
  int64_t sum = 0;  // keeps the bookings from being optimised away
  timespec a{}, b{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &a);
  for (int i = 0; i < times; ++i) {
    at.local.second = i % 60;
    at.reading.wall = EpochOfReading(at.local);
    sum += EndStep(record, at).booked;
  }
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &b);
  if (sum < 0) std::puts("");
  return ((b.tv_sec - a.tv_sec) * 1e9 + (b.tv_nsec - a.tv_nsec)) / 1e3 / times;
}

}  // namespace

int main(int argc, char** argv) {
  const int times = argc > 1 ? std::atoi(argv[1]) : 20000;
  const LocalTime now{2026, 12, 24, 10, 0, 0, 0, 0};
  const double oneDay = MicrosecondsPerBooking({DayNumber(2026, 12, 23), 9 * 3600, 0, "", 1}, now, times);
  const double millionDays = MicrosecondsPerBooking({DayNumber(1, 1, 1), 9 * 3600, 0, "", 1}, now, times);
  std::printf("booking: %.1f us a session of one day, %.1f us one of %d days (%d times, TZ=%s)\n", oneDay,
              millionDays, static_cast<int>(DayNumber(2026, 12, 24) - DayNumber(1, 1, 1)), times,
              std::getenv("TZ") ? std::getenv("TZ") : "");
  return 0;
}
