/*
 * Tests the rounding and the text format of the chart alone, then the whole chart on a memory
 * screen. The chart tests write a day list, queue one input event and call StatisticsChart as the
 * dispatcher would. Because the event comes after a known delay, the elapsed time shows whether
 * the chart really waited for it.
 */
#include "reports/STATISTK.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/ERRHAND.h"
#include "frame/VKGLOBAL.h"
#include "reports/RPTFIX.h"
#include "screen/CP437.h"
#include "screen/OVERLAY.h"
#include "screen/SCRIPT.h"
#include "screen/TERMINAL.h"
#include "screen/TIMER.h"
#include "timedata/CLOCK.h"
#include "timedata/TESTCLK.h"

namespace {

// Covers both directions of the half: 35 rounds up to 4 and 45 down to 4. At the upper end 494
// gives 49 and 495 gives 50, and 600 would be 60 but is cut to 50. A negative sum gives no bar.
TEST(ChartBars, LengthsWithHalvesToEvenAndAtMost50) {
  const struct { int hours, cells; } cases[] = {
      {0, 0},   {4, 0},   {5, 0},   {6, 1},   {14, 1},  {15, 2},   {25, 2},
      {26, 3},  {35, 4},  {45, 4},  {494, 49}, {495, 50}, {600, 50}, {-20, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(BarCells(c.hours), c.cells) << c.hours << " hours";
}

// Short hours are filled with zeros; 1234 keeps only its last three digits.
TEST(ChartBars, HoursTextHasThreeDigits) {
  const struct { int hours, minutes, seconds; const char* text; } cases[] = {
      {0, 0, 0, "000:00:00"}, {4, 59, 7, "004:59:07"}, {600, 1, 2, "600:01:02"}, {1234, 5, 6, "234:05:06"}};
  for (const auto& c : cases) {
    MonthTotals t;
    t.hours = c.hours;
    t.minutes = c.minutes;
    t.seconds = c.seconds;
    EXPECT_EQ(ChartHoursText(t), c.text);
  }
}

class Chart : public ::testing::Test {
 protected:
  void SetUp() override {
    MainTestBegin(VK_TEST_DATA, 1994, 6, 1, 9, 0, 0);
    FreshMachine();
    SelectedYear = "1994";
    TodayText = "01.06.1994";
  }
  void TearDown() override {
    MainTestEnd();
  }
  // As the dispatcher calls it; the button comes 500 ms after the start.
  static void Run() {
    // The button is the only input in a plain run, so without it the chart would not return.
    ScriptStep({1002, 5, 5}, 500);
    // The caller switches the status line off before the call; the chart itself has to switch it
    // on again.
    TimerEventOff();
    StatisticsChart();
  }
  static int RunFailing() {
    try {
      Run();
    } catch (const ProgramEnded& e) {
      return e.status;
    }
    return 0;
  }
};

TEST_F(Chart, BarsAndTotalsOfTheSelectedYear) {
  std::vector<FixtureEntry> list = {
      {"01.01.1994", "10:00:00", 1}, {"02.01.1994", "05:00:00", 1},  // 15 h: 2 cells
      {"01.02.1994", "04:59:30", 1},                                 // 4:59: none
      {"01.01.1993", "99:00:00", 1}, {"01.02.1995", "99:00:00", 1},  // other years
  };
  // Ten times 60:00:01 make 600:00:10, well past the 500 hours that fill the longest bar.
  for (int i = 0; i < 10; ++i) list.push_back({"01.03.1994", "60:00:01", 1});  // 600 h
  WriteDayList(list);
  const int64_t start = ClockMonotonicMs();
  Run();
  const std::string bar = Cp437("▐");
  // 15 hours are one cell and a half; one is odd, so the half rounds up to two and the third cell
  // stays blank.
  EXPECT_EQ(ScreenText(2, 16, 3), bar + bar + " ");
  EXPECT_EQ(ScreenAttr(2, 16), 112);
  EXPECT_EQ(ScreenText(2, 69, 9), "015:00:00");
  EXPECT_EQ(ScreenAttr(2, 69), 112);
  // February has 4 whole hours. The minutes do not count towards the bar, so 4:59:30 draws
  // nothing, though its total is still shown.
  EXPECT_NE(ScreenText(4, 16, 1), bar);
  EXPECT_EQ(ScreenText(4, 69, 9), "004:59:30");
  std::string full;
  for (int i = 0; i < 50; ++i) full += bar;
  EXPECT_EQ(ScreenText(6, 16, 50), full);
  // Column 66 is the first one after a bar of 50 cells that starts in column 16.
  EXPECT_NE(ScreenText(6, 66, 1), bar);
  EXPECT_EQ(ScreenText(6, 69, 9), "600:00:10");
  // Months without entries still get a total of zeros, not an empty field.
  for (int month = 4; month <= 12; ++month) EXPECT_EQ(ScreenText(2 * month, 69, 9), "000:00:00") << month;
  EXPECT_EQ(ScreenText(1, 2, 12), Cp437("01.06.1994 │"));
  EXPECT_EQ(ScreenText(1, 29, 23), Cp437(" │ *** STATISTIK *** │ "));
  EXPECT_EQ(ScreenAttr(1, 29), 31);
  EXPECT_EQ(ScreenText(1, 70, 1), Cp437("│"));
  EXPECT_EQ(ScreenText(25, 1, 2), Cp437("██"));
  EXPECT_EQ(ScreenAttr(25, 1), 1);
  EXPECT_EQ(ScreenText(25, 24, 36), "   ABBRUCH MIT JEDER (MAUS)TASTE    ");
  EXPECT_EQ(ScreenAttr(25, 24), 79);
  EXPECT_GE(ClockMonotonicMs() - start, 500) << "ended only by the button";
  EXPECT_FALSE(ClockOverlayRunning());
  EXPECT_TRUE(TimerEventEnabled());
  EXPECT_EQ(SelectedYear, "1994");
}

// The key comes at once and the button after 500 ms. Had the key been kept, the wait would have
// ended early and the elapsed time would be too short.
TEST_F(Chart, KeysPressedWhileDrawingAreDiscarded) {
  WriteDayList({{"01.01.1994", "10:00:00", 1}});
  ScriptStep({'x'}, 0);  // arrives while the bars are drawn
  const int64_t start = ClockMonotonicMs();
  Run();
  EXPECT_GE(ClockMonotonicMs() - start, 500);
}

TEST_F(Chart, AnyKeyOrButtonEndsIt) {
  for (int code : {27, int{'a'}, -72, 1000, 1001, 1002}) {
    WriteDayList({});
    // Drops whatever an earlier round left queued, so only this round's event can end the chart.
    ScriptClear();
    ScriptStep({code, 3, 3}, 100);
    TimerEventOff();
    StatisticsChart();
    EXPECT_TRUE(TimerEventEnabled()) << code;
  }
}

// The image and the day list are both reported under index 13, unlike the month overview, which
// changes the index between its steps.
TEST_F(Chart, FailuresEndUnderIndex13) {
  const struct { const char* name; const char* list; bool noImage; int code; } cases[] = {
      {"screen image missing", "", true, 53},
      {"day list missing", nullptr, false, 53},
      {"ends inside an entry", "01.01.1994\r\n10:00:00\r\n", false, 62},
  };
  for (const auto& c : cases) {
    std::filesystem::remove("vkliste.dax");
    if (c.list) WriteFileBytes("vkliste.dax", c.list);
    // Renamed for one case only and put back at its end, since the later cases must get past the
    // image to reach the day list.
    if (c.noImage) std::filesystem::rename("VKSTATSK.SCR", "VKSTATSK.OFF");
    FreshMachine();
    EXPECT_NE(RunFailing(), 0) << c.name;
    EXPECT_EQ(ErrorFileIndex, 13) << c.name;
    // CountText puts a blank before the two digits, which fills the three cells compared.
    EXPECT_EQ(ScreenText(15, 31, 3), CountText(c.code)) << c.name;
    EXPECT_EQ(ScreenText(13, 10, 9), std::string(9, ' ')) << c.name << ": no message for index 13";
    if (c.noImage) std::filesystem::rename("VKSTATSK.OFF", "VKSTATSK.SCR");
  }
}

}  // namespace
