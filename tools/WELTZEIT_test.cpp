/*
 * Checks the day wrap of PlaceTime by itself, then the whole screen with the clock at 23:30:00,
 * where one hour more already passes midnight. The screen tests queue their keys before WorldTime,
 * which returns only on an ending input.
 */
#include "tools/WELTZEIT.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "main/ERRHAND.h"
#include "main/VKGLOBAL.h"
#include "screen/SCRIPT.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"
#include "timedata/TIMEFORM.h"
#include "tools/TOOLTEST.h"

namespace {

constexpr KeyCode kEsc{27, 1};

class WorldTimeTest : public ::testing::Test {
 protected:
  void SetUp() override { ToolTestSetUp({1994, 3, 3, 23, 30, 0, 0}); }
  void TearDown() override { ToolTestTearDown(); }
};

}  // namespace

// The cases sit on both sides of each edge: 13:00:00 plus 11 hours is exactly 24 hours and must
// show 00:00:00, while one second less stays at 23:59:59.
TEST(PlaceTime, WrapsIntoTheDay) {
  struct Case { const char* now; int hours; const char* shown; };
  const Case cases[] = {
      {"23:30:00", 1, "00:30:00"},  {"23:30:00", -4, "19:30:00"}, {"00:30:00", -1, "23:30:00"},
      {"01:00:00", -1, "00:00:00"}, {"13:00:00", 11, "00:00:00"}, {"12:59:59", 11, "23:59:59"},
      {"08:59:59", -9, "23:59:59"}, {"00:00:00", 0, "00:00:00"},  {"23:59:59", 0, "23:59:59"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SecondsToClock(PlaceTime(ClockToSeconds(c.now), c.hours * 3600)), c.shown) << c.now << " " << c.hours;
}

TEST_F(WorldTimeTest, EveryPlaceHasANameBesideAnEmptyTimeField) {
  ASSERT_EQ(LoadScreenImage("vkwelt.scr", false), 0);
  for (const WorldPlace& p : WorldPlaces) {
    EXPECT_EQ(ScreenUtf8(p.row, p.column, 8), "        ") << p.row << "," << p.column;
    // The dot two cells to the left ties the table's columns to the picture; a shifted entry would
    // miss it.
    EXPECT_EQ(ScreenUtf8(p.row, p.column - 2, 1), ".") << p.row << "," << p.column;
  }
}

TEST_F(WorldTimeTest, ShowsEachPlaceAndTheLocalTimeOnTop) {
  TodayText = "03.03.1994";
  ScriptKey(kEsc, 10);
  WorldTime();
  EXPECT_EQ(ScreenUtf8(5, 30, 8), "00:30:00");   // +1, past midnight
  EXPECT_EQ(ScreenUtf8(6, 30, 8), "19:30:00");   // -4
  EXPECT_EQ(ScreenUtf8(11, 30, 8), "23:30:00");  // local time
  EXPECT_EQ(ScreenUtf8(8, 64, 8), "10:30:00");   // +11
  EXPECT_EQ(ScreenUtf8(21, 64, 8), "14:30:00");  // -9
  EXPECT_EQ(ScreenAttr(5, 30), 112);
  EXPECT_EQ(ScreenUtf8(1, 72, 8), "23:30:00");
  EXPECT_EQ(ScreenAttr(1, 72), 23);
  EXPECT_EQ(ScreenUtf8(1, 2, 12), "03.03.1994 │");
  EXPECT_EQ(ScreenUtf8(1, 70, 1), "│");
  EXPECT_TRUE(TimerEventEnabled());
}

TEST_F(WorldTimeTest, OtherKeysLeaveTheTimesRunning) {
  ScriptKey({'a', 30}, 10);
  // The long wait lets the clocks go on for about three seconds after the ignored key; the last
  // drawing may fall just before the third, so :02 passes too.
  ScriptKey(kEsc, 3000);
  WorldTime();
  EXPECT_EQ(ScriptPending(), 0);
  const std::string local = ScreenUtf8(11, 30, 8);
  EXPECT_TRUE(local == "23:30:02" || local == "23:30:03") << local;
  EXPECT_EQ(ScreenUtf8(5, 30, 8).substr(0, 7), "00:30:0");
}

TEST_F(WorldTimeTest, AMissingPictureEndsInTheErrorHandler) {
  std::remove("vkwelt.scr");
  EXPECT_THROW(WorldTime(), ProgramEnded);
  EXPECT_EQ(ErrorFileIndex, 11);
}
