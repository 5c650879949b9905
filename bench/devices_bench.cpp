// Printer timings in the program's own process: the readiness check of
// LPT1 and a whole month's printout job. Run by bench/devices.sh, which
// sets up the print server for each case.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "reports/PRINTOUT.h"
#include "screen/PRINTER.h"

namespace {

double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

template <typename F>
void Time(const char* what, int rounds, F f) {
  std::vector<double> ms;
  for (int i = 0; i < rounds; ++i) {
    auto start = std::chrono::steady_clock::now();
    f();
    ms.push_back(Ms(std::chrono::steady_clock::now() - start));
  }
  double sum = 0, worst = 0;
  for (double m : ms) sum += m, worst = m > worst ? m : worst;
  std::printf("%-28s %4d rounds  mean %8.3f ms  max %8.3f ms\n", what, rounds, sum / rounds, worst);
}

// 31 days of March 1994 with a few sessions each.
std::string FullMonthText() {
  std::vector<DayListEntry> list;
  for (int day = 1; day <= 31; ++day) {
    char date[16], total[16];
    std::snprintf(date, sizeof date, "%02d.03.1994", day);
    std::snprintf(total, sizeof total, "%02d:%02d:%02d", day % 12, day, 59 - day);
    list.push_back({date, total, static_cast<int16_t>(day % 7 + 1)});
  }
  return PrintoutText(list, 3, "1994");
}

}  // namespace

int main(int argc, char** argv) {
  std::string what = argc > 1 ? argv[1] : "ready";
  int rounds = argc > 2 ? std::atoi(argv[2]) : 50;
  if (what == "ready") {
    Time("readiness check", rounds, [] { PrinterReady(1); });
  } else if (what == "print") {
    std::string text = FullMonthText();
    Time("full-month printout job", rounds, [&] {
      if (PrintText(1, text) != -1) std::printf("job failed: %d\n", PrinterLastError());
    });
  } else {
    return 2;
  }
  return 0;
}
