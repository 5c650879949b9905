/*
 * Checks the day arithmetic on its own, then the month painter and the "Kalender" command by
 * reading text and attributes back from the screen. The command pages until it is told to leave,
 * so each test queues its input first and ends it with Esc or the middle button. The three boxes
 * stand at columns 2, 29 and 56 from row 7, and attribute 7 in the day area marks the highlighted
 * day.
 */
#include "tools/CALENDAR.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "frame/VKGLOBAL.h"
#include "screen/OVERLAY.h"
#include "screen/SCRIPT.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"
#include "tools/TOOLTEST.h"

namespace {

// The cursor keys carry character 0 and are told apart by scan code; the command knows them as -75
// and -77. Enter is none of its keys and just causes a redraw.
constexpr KeyCode kLeft{0, 75}, kRight{0, 77}, kEnter{13, 28}, kEsc{27, 1};

// Today is Sunday, 15 January 1995, unless a test sets up again with another date.
class CalendarTest : public ::testing::Test {
 protected:
  void SetUp() override { ToolTestSetUp({1995, 1, 15, 10, 0, 0, 0}); }
  void TearDown() override { ToolTestTearDown(); }
};

// Weekday of the first day, 0 = Sunday, as the box places it.
int FirstWeekday(int month, int year) { return (((DayNumber(month, year) % 7) + 7) % 7 + 1) % 7; }

// The title of the box at column, e.g. "Januar     1995".
std::string BoxTitle(int column) { return ScreenUtf8(8, column + 4, 15); }

}  // namespace

TEST(MonthName, EveryMonthAndNoneOutsideTheYear) {
  // The index is the month number; 0 and 13 stand for the neighbours outside the year, which give
  // an empty name.
  const char* const names[] = {"",     "Januar", "Februar", "März",     "April",   "Mai",      "Juni", "Juli",
                               "August", "September", "Oktober", "November", "Dezember", ""};
  for (int m = 0; m <= 13; ++m) EXPECT_STREQ(MonthName(m), names[m]) << m;
}

TEST(DayNumber, MonthsStartOnTheirWeekdayAndHaveTheirLengths) {
  struct Case { int month, year, weekday, days; };  // weekday 0 = Sunday
  const Case cases[] = {
      {1, 1994, 6, 31}, {2, 1994, 2, 28}, {2, 1996, 4, 29}, {2, 2000, 2, 29}, {12, 1994, 4, 31},
      {4, 2026, 3, 30}, {2, 2026, 0, 28},
      // 1900 counts as a leap year, so its January and February start one
      // weekday early; from March 1900 on the days are those of the calendar.
      {1, 1900, 0, 31}, {2, 1900, 3, 29}, {3, 1900, 4, 31}, {2, 2100, 1, 29},
      // Before the epoch the day numbers are negative and the cycle goes on.
      {2, 1800, 4, 29},
  };
  // February 1994 worked through: m = 15 and y = 1993 give 727943 + 459 - 693975 = 34427,
  // remainder 1 by 7, so weekday 2, a Tuesday. March gives 34455, and the difference is 28 days.
  for (const Case& c : cases) {
    EXPECT_EQ(FirstWeekday(c.month, c.year), c.weekday) << c.month << "/" << c.year;
    EXPECT_EQ(MonthLength(c.month, c.year), c.days) << c.month << "/" << c.year;
  }
}

TEST_F(CalendarTest, PainterDrawsTheBoxAndPutsBackWhatItCovered) {
  // Row 9 runs through the box, so its text and colour 31 show later whether the covered part came
  // back.
  PrintAt(std::string(80, 'x'), 9, 1, 31);
  Locate(20, 5);
  Calendar(1, 15, 1994, 7, 2, 112, 112, 1);
  EXPECT_EQ(ScreenUtf8(7, 2, 24), "╔══════════════════════╗");
  EXPECT_EQ(ScreenUtf8(8, 2, 24), "║   Januar     1994    ║");
  EXPECT_EQ(ScreenUtf8(9, 2, 24), "╠══════════════════════╣");
  EXPECT_EQ(ScreenUtf8(10, 2, 24), "║ So Mo Di Mi Do Fr Sa ║");
  // The 1st is a Saturday, so six empty places of three columns come before it, and the 2nd begins
  // the next row.
  EXPECT_EQ(ScreenUtf8(12, 2, 24), "║                    1 ║");
  EXPECT_EQ(ScreenUtf8(13, 2, 24), "║  2  3  4  5  6  7  8 ║");
  EXPECT_EQ(ScreenUtf8(17, 2, 24), "║ 30 31                ║");  // the sixth day line
  EXPECT_EQ(ScreenUtf8(18, 2, 24), "╚══════════════════════╝");
  EXPECT_EQ(ScreenUtf8(14, 21, 3), " 15");  // Saturday
  // With 112, background 7 and text 0 change places: 112 / 16 + 0 * 16 = 7.
  EXPECT_EQ(ScreenAttr(14, 22), 7);    // the highlighted day: colours swapped
  EXPECT_EQ(ScreenAttr(14, 21), 112);  // its leading blank is not
  EXPECT_EQ(ScreenAttr(14, 19), 112);
  EXPECT_EQ(Video().cursorRow, 20);
  EXPECT_EQ(Video().cursorCol, 5);
  EXPECT_FALSE(Video().cursorVisible);

  // With show 0 the month, day, year and colours are not used; row and column must be those of the
  // drawing call, or the saved area lands elsewhere.
  Calendar(1, 15, 1994, 7, 2, 112, 112, 0);
  EXPECT_EQ(ScreenUtf8(9, 1, 80), std::string(80, 'x'));
  EXPECT_EQ(ScreenAttr(9, 2), 31);
}

TEST_F(CalendarTest, PainterMonthArgumentsOutsideTheYearAndDaysOutsideTheMonth) {
  struct Case { int month, day, year; const char* title; };
  // The painter compares the day with 1 up to the month's length, so 0, -1 and 32 match nothing
  // and no day is highlighted.
  const Case cases[] = {
      {0, 0, 1995, "Dezember   1994"},
      {13, -1, 1994, "Januar     1995"},
      {3, 0, 1994, "März       1994"},
      {9, 32, 1994, "September  1994"},
  };
  for (const Case& c : cases) {
    Calendar(c.month, c.day, c.year, 7, 29, 112, 112, 1);
    EXPECT_EQ(BoxTitle(29), c.title);
    for (int r = 12; r <= 17; ++r)
      for (int col = 30; col <= 51; ++col) ASSERT_NE(ScreenAttr(r, col), 7) << c.title;
    Calendar(c.month, c.day, c.year, 7, 29, 112, 112, 0);
  }
}

TEST_F(CalendarTest, CommandShowsThreeMonthsAndLeavesOnEscape) {
  TodayText = "15.01.1995";
  ScriptKey(kEsc);
  CalendarCommand();
  // Leaving paints over the left box alone, so the middle and right ones can still be read after
  // the command returns.
  EXPECT_EQ(BoxTitle(29), "Januar     1995");
  EXPECT_EQ(BoxTitle(56), "Februar    1995");
  EXPECT_EQ(ScreenUtf8(14, 30, 3), " 15");
  EXPECT_EQ(ScreenAttr(14, 31), 7);  // today, in the first display only
  // Leaving puts the area last saved (under the right box) over the left box.
  std::string background;
  for (int i = 0; i < 24; ++i) background += "░";
  EXPECT_EQ(ScreenUtf8(7, 2, 24), background);
  EXPECT_EQ(ScreenUtf8(1, 2, 12), "15.01.1995 │");
  EXPECT_EQ(ScreenUtf8(1, 30, 20), " │ *** VELKOR *** │ ");
  EXPECT_EQ(ScreenUtf8(2, 30, 21), " │     Kalender    │ ");
  EXPECT_EQ(ScreenUtf8(21, 9, 16), " BLÄTTERN: ←→ CU");
  EXPECT_EQ(ScreenAttr(21, 9), 127);
  EXPECT_FALSE(ClockOverlayRunning());
  EXPECT_TRUE(TimerEventEnabled());
}

TEST_F(CalendarTest, PagingByKeysAndButtons) {
  struct Case { int year, month; const char* input; const char* middle; const char* right; bool highlight; };
  // input letters: < > cursor keys, L R M mouse buttons, e Enter, x Esc
  const Case cases[] = {
      {1995, 1, "<x", "Dezember   1994", "Januar     1995", false},
      {1995, 1, "<<>x", "Dezember   1994", "Januar     1995", false},
      {2026, 12, ">x", "Januar     2027", "Februar    2027", false},
      {1995, 1, "Rx", "Februar    1995", "März       1995", false},
      {1995, 1, "Lx", "Dezember   1994", "Januar     1995", false},
      {1995, 1, "M", "Januar     1995", "Februar    1995", true},
      {1995, 1, "ex", "Januar     1995", "Februar    1995", false},
      {1995, 1, "<>x", "Januar     1995", "Februar    1995", false},
      // no box goes past December 9999 or before January 1901
      {9999, 10, ">>>Rx", "November   9999", "Dezember   9999", false},
      {9999, 12, "x", "November   9999", "Dezember   9999", false},
      {1901, 3, "<<<Lx", "Februar    1901", "März       1901", false},
  };
  for (const Case& c : cases) {
    // The fixture has already set up for January 1995, so that is ended before setting up for the
    // case's date. The last setup is left to TearDown, which keeps the pairs balanced.
    ToolTestTearDown();
    ToolTestSetUp({c.year, c.month, 15, 10, 0, 0, 0});
    for (const char* p = c.input; *p; ++p) {
      switch (*p) {
        case '<': ScriptKey(kLeft, 10); break;
        case '>': ScriptKey(kRight, 10); break;
        case 'e': ScriptKey(kEnter, 10); break;
        case 'x': ScriptKey(kEsc, 10); break;
        default: {
          const int mask = *p == 'L' ? 1 : *p == 'R' ? 2 : 4;
          // A click is a press followed by a release with no button down.
          ScriptMouse(10, 10, mask, 10);
          ScriptMouse(10, 10, 0, 100);
        }
      }
    }
    CalendarCommand();
    EXPECT_EQ(BoxTitle(29), c.middle) << c.input;
    EXPECT_EQ(BoxTitle(56), c.right) << c.input;
    bool highlighted = false;
    // Looks at the whole day area of the middle box, six rows of 22 columns, as the marked day's
    // place differs from month to month.
    for (int r = 12; r <= 17; ++r)
      for (int col = 30; col <= 51; ++col) highlighted |= ScreenAttr(r, col) == 7;
    EXPECT_EQ(highlighted, c.highlight) << c.input;
  }
}

TEST_F(CalendarTest, AMissingPictureEndsInTheErrorHandler) {
  std::remove("vkkalend.scr");
  // The command sets ErrorFileIndex before it loads the picture, so the handler already finds 10
  // when the load fails.
  EXPECT_THROW(CalendarCommand(), ProgramEnded);
  EXPECT_EQ(ErrorFileIndex, 10);
}
