// A program that only waits: "idle" polls PollInput for 10 seconds with
// nothing happening; "overlay" does the same while the tick clock overlay
// runs. Run it on a terminal (bench/idle_cpu.sh measures it); it writes the
// CPU time of the ten seconds alone to the file named second.
#include <sys/resource.h>

#include <cstdio>
#include <cstring>

#include "screen/MOUSE.h"
#include "screen/OVERLAY.h"
#include "screen/TERMINAL.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"
#include "screen/MACHINE.h"

namespace {

double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool overlay = argc > 1 && std::strcmp(argv[1], "overlay") == 0;
  if (!ScreenOpen()) {
    std::fprintf(stderr, "idle_bench: needs a terminal\n");
    return 1;
  }
  int status = 0;
  MouseReset(status);
  ClearScreen();
  PrintAt("idle bench running", 12, 30, 31);
  if (overlay) ClockOverlay(1, 72, 23, 1);
  const uint32_t end = TickCount() + 182;  // ten seconds
  int row = 0, column = 0;
  const double before = CpuMs();
  while (TickCount() < end) PollInput(row, column);
  const double used = CpuMs() - before;
  ClockOverlay(0, 0, 0, 0);
  ScreenClose();
  if (argc > 2) {
    if (FILE* f = std::fopen(argv[2], "w")) {
      std::fprintf(f, "%.2f\n", used);
      std::fclose(f);
    }
  }
  return 0;
}
