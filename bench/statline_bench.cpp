// The status line's work for one second, without the terminal: its text for
// each second of an afternoon, a session running since the morning, in the
// zone of TZ. Prints the processor time per second of the status line, a
// steadier figure than a whole idle program on a shared machine gives.
// Usage: statline_bench [SECONDS]
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/STATLINE.h"
#include "frame/VKGLOBAL.h"
#include "timedata/TIMEFORM.h"

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 20000;
  RecordDay = DayNumber(2026, 12, 24);
  SessionStart = 9 * 3600;
  DayTotal = 1800;
  SessionCount = 2;
  TotalHours = 120;
  size_t bytes = 0;  // keeps the texts from being optimised away
  timespec a{}, b{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &a);
  for (int i = 0; i < seconds; ++i) {
    const int s = 13 * 3600 + i % (10 * 3600);
    bytes += StatusLineText(LocalTime{2026, 12, 24, s / 3600, s / 60 % 60, s % 60, 0, 0}).size();
  }
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &b);
  const double us = ((b.tv_sec - a.tv_sec) * 1e9 + (b.tv_nsec - a.tv_nsec)) / 1e3 / seconds;
  std::printf("status line: %.1f us processor time a second (%d seconds, TZ=%s, %zu bytes)\n", us, seconds,
              std::getenv("TZ") ? std::getenv("TZ") : "", bytes);
  return 0;
}
