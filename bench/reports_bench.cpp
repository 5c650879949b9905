// Times one build of the month overview and one statistics chart over the
// day list in the current directory (bench/reports.sh makes one of 100
// years), against the in-memory screen.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "frame/VKGLOBAL.h"
#include "reports/MONTHVW.h"
#include "reports/STATISTK.h"
#include "screen/TERMINAL.h"
#include "screen/VIDEO.h"
#include "timedata/TESTCLK.h"
#include "screen/MEMSCRN.h"

namespace {

template <typename F>
void Report(const char* what, int runs, F run) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%-40s min %7.2f ms  median %7.2f ms  max %7.2f ms  (%d runs)\n", what, ms.front(), ms[ms.size() / 2],
              ms.back(), runs);
}

}  // namespace

int main() {
  TestClockSet(2000, 3, 15, 12, 0, 0);
  ScreenOpenMemory();
  StartYear = SelectedYear = "2000";
  StartMonth = SelectedMonth = 3;
  TodayText = "15.03.2000";
  if (LoadScreenImage("vkbuch.scr", false) != 0) {
    std::fprintf(stderr, "vkbuch.scr missing: run in a data directory\n");
    return 1;
  }
  Report("month overview: one build (March 2000)", 50, [] { BuildMonthList(); });
  Report("statistics chart: twelve passes (2000)", 20, [] { DrawChart(); });
  ScreenClose();
  return 0;
}
