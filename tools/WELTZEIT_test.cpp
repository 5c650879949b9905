/*
 * Runs the world time screen against a scripted clock and scripted keys, then reads the result
 * back from the screen. The hour arithmetic is tried first on its own, without a screen. The
 * fixture starts the clock half an hour before midnight, so that places further east already show
 * a time of the next day. The tests end WorldTime with a queued Esc, so the keys must be scripted
 * before the call and the checks come after it.
 */
#include "tools/WELTZEIT.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "frame/ERRHAND.h"
#include "frame/VKGLOBAL.h"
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

TEST(PlaceTime, WrapsIntoTheDay) {
  struct Case { const char* now; int hours; const char* shown; };
  // The cases sit on both edges of the day: 13:00:00 plus 11 hours is exactly 24:00:00 and must
  // become 00:00:00, while 12:59:59 plus 11 stays at 23:59:59. Going back, 00:30:00 minus one hour
  // is below zero and must come out as 23:30:00.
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
    // Eight blanks are just the room for HH:MM:SS, so a time written here covers no part of the
    // label; one more blank parts it from the last dot.
    EXPECT_EQ(ScreenUtf8(p.row, p.column, 8), "        ") << p.row << "," << p.column;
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
  // The width counts screen cells, not bytes: ten for the date, one blank and one for the line,
  // which takes several bytes in UTF-8.
  EXPECT_EQ(ScreenUtf8(1, 2, 12), "03.03.1994 │");
  EXPECT_EQ(ScreenUtf8(1, 70, 1), "│");
  EXPECT_TRUE(TimerEventEnabled());
}

// The name in a row's label, without the dots that lead to the time.
std::string PlaceName(int row, int column, int width) {
  // Trimming works from the end only, so the blank inside "Los Angeles" stays.
  std::string text = ScreenUtf8(row, column, width);
  while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
  return text;
}

// Every place at 23:30 Central European time, worked out by hand from its
// offset in whole hours: the name in the picture and the time beside it.
TEST_F(WorldTimeTest, EveryPlaceShowsItsOwnTime) {
  struct Row {
    int row;
    const char* left;
    const char* leftTime;  // offset
    const char* right;
    const char* rightTime;
  };
  const Row rows[] = {
      {5, "Athen", "00:30:00" /* +1 */, "Los Angeles", "14:30:00" /* -9 */},
      {6, "Rio de Janeiro", "19:30:00" /* -4 */, "Washington", "17:30:00" /* -6 */},
      {7, "Sydney", "08:30:00" /* +9 */, "Hongkong", "06:30:00" /* +7 */},
      {8, "Paris", "23:30:00" /* 0 */, "Wellington", "10:30:00" /* +11 */},
      {9, "Buenos Aires", "19:30:00" /* -4 */, "Amsterdam", "23:30:00" /* 0 */},
      {10, "Rom", "23:30:00" /* 0 */, "Stockholm", "23:30:00" /* 0 */},
      {11, "Berlin (Ortszeit)", "23:30:00" /* 0 */, "Singapur", "06:30:00" /* +7 */},
      {12, "London", "22:30:00" /* -1 */, "Dublin", "22:30:00" /* -1 */},
      {13, "Lissabon", "22:30:00" /* -1 */, "Moskau", "01:30:00" /* +2 */},
      {14, "Madrid", "23:30:00" /* 0 */, "Zürich", "23:30:00" /* 0 */},
      {15, "Peking", "06:30:00" /* +7 */, "Warschau", "23:30:00" /* 0 */},
      {16, "Dhaka", "04:30:00" /* +5 */, "Perth", "06:30:00" /* +7 */},
      {17, "Tokio", "07:30:00" /* +8 */, "Prag", "23:30:00" /* 0 */},
      {18, "Kairo", "00:30:00" /* +1 */, "Helsinki", "00:30:00" /* +1 */},
      {19, "Wien", "23:30:00" /* 0 */, "Bangkok", "05:30:00" /* +6 */},
      {20, "Seoul", "07:30:00" /* +8 */, "Toronto", "17:30:00" /* -6 */},
      {21, "New York", "17:30:00" /* -6 */, "San Francisco", "14:30:00" /* -9 */},
  };
  // Each row holds two places, so 17 rows stand for 34; a place added to the table without a row
  // here fails at once.
  ASSERT_EQ(std::size(WorldPlaces), 2 * std::size(rows));
  ScriptKey(kEsc, 10);
  WorldTime();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    // 25 cells from column 4 end at column 28, just before the blank and the time at 30; on the
    // right, 22 cells from 41 end at 62, before the time at 64.
    EXPECT_EQ(PlaceName(r.row, 4, 25), r.left);
    EXPECT_EQ(ScreenUtf8(r.row, 30, 8), r.leftTime) << r.left;
    EXPECT_EQ(PlaceName(r.row, 41, 22), r.right);
    EXPECT_EQ(ScreenUtf8(r.row, 64, 8), r.rightTime) << r.right;
  }
}

TEST_F(WorldTimeTest, OtherKeysLeaveTheTimesRunning) {
  ScriptKey({'a', 30}, 10);
  // The Esc comes three seconds after the other key, so the clock must have moved on if that key
  // did not end the screen.
  ScriptKey(kEsc, 3000);
  WorldTime();
  EXPECT_EQ(ScriptPending(), 0);
  const std::string local = ScreenUtf8(11, 30, 8);
  EXPECT_TRUE(local == "23:30:02" || local == "23:30:03") << local;
  // The last digit is left out because the final redraw may show second 2 or 3.
  EXPECT_EQ(ScreenUtf8(5, 30, 8).substr(0, 7), "00:30:0");
}

TEST_F(WorldTimeTest, AMissingPictureEndsInTheErrorHandler) {
  // No key is scripted here: the error has to come before the screen waits for input.
  std::remove("vkwelt.scr");
  EXPECT_THROW(WorldTime(), ProgramEnded);
  EXPECT_EQ(ErrorFileIndex, 11);
}
