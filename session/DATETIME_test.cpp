#include "session/DATETIME.h"

#include <gtest/gtest.h>

namespace {

TEST(DateDialogue, ParseDate) {
  const struct {
    const char* text;
    bool ok;
    int y, m, d;
  } cases[] = {
      {"04.03.1994", true, 1994, 3, 4}, {"4.3.94", true, 1994, 3, 4},   {"29-02-1996", true, 1996, 2, 29},
      {"1/1/00", true, 2000, 1, 1},     {" 31.12.2079 ", true, 2079, 12, 31},
      {"29.02.1994", false, 0, 0, 0},   {"31.04.1994", false, 0, 0, 0}, {"00.01.1994", false, 0, 0, 0},
      {"01.13.1994", false, 0, 0, 0},   {"01.01.1979", false, 0, 0, 0}, {"01.01.994", false, 0, 0, 0},
      {"1.1", false, 0, 0, 0},          {"a.b.cdef", false, 0, 0, 0},   {"", false, 0, 0, 0},
      {"01..1994", false, 0, 0, 0},     {"01.01.1994.", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    LocalTime t;
    EXPECT_EQ(ParseDate(c.text, t), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(t.year, c.y) << c.text;
      EXPECT_EQ(t.month, c.m) << c.text;
      EXPECT_EQ(t.day, c.d) << c.text;
    }
  }
}

TEST(DateDialogue, ParseTime) {
  const struct {
    const char* text;
    bool ok;
    int h, m, s, hs;
  } cases[] = {
      {"10:00:00", true, 10, 0, 0, 0}, {"7", true, 7, 0, 0, 0},        {"23.59", true, 23, 59, 0, 0},
      {"1:02:03,4", true, 1, 2, 3, 40}, {"1:02:03,45", true, 1, 2, 3, 45},
      {"24:00", false, 0, 0, 0, 0},    {"12:60", false, 0, 0, 0, 0},   {"12:00:60", false, 0, 0, 0, 0},
      {"123", false, 0, 0, 0, 0},      {"12:3a", false, 0, 0, 0, 0},   {"1:2:3:4:5", false, 0, 0, 0, 0},
      {":", false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    LocalTime t;
    EXPECT_EQ(ParseTime(c.text, t), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(t.hour, c.h) << c.text;
      EXPECT_EQ(t.minute, c.m) << c.text;
      EXPECT_EQ(t.second, c.s) << c.text;
      EXPECT_EQ(t.hundredths, c.hs) << c.text;
    }
  }
}

TEST(DateDialogue, WeekdayName) {
  EXPECT_EQ(WeekdayName(LocalTime{1994, 3, 3}), "Do");
  EXPECT_EQ(WeekdayName(LocalTime{1994, 3, 6}), "So");
  EXPECT_EQ(WeekdayName(LocalTime{2000, 2, 29}), "Di");
  EXPECT_EQ(WeekdayName(LocalTime{2026, 12, 22}), "Di");
}

}  // namespace

#include "screen/CP437.h"
#include "screen/SCRIPT.h"
#include "screen/TERMINAL.h"
#include "screen/VIDEO.h"
#include "timedata/TESTCLK.h"
#include "timedata/TIMEFORM.h"
#include "screen/MEMSCRN.h"

namespace {

std::string Row(int row) {
  std::string s;
  for (int c = 1; c <= ScreenCols; ++c) s += static_cast<char>(CellAt(row, c)->ch);
  s.erase(s.find_last_not_of(' ') + 1);
  return Cp437ToUtf8(s, true);
}

class Dialogue : public ::testing::Test {
 protected:
  void SetUp() override {
    TestClockSet(1994, 3, 3, 10, 0, 0, 25);
    ASSERT_TRUE(ScreenOpenMemory());
    ClearScreen();
    Locate(16, 1);
  }
  void TearDown() override {
    ScreenClose();
    TestClockRelease();
  }
};

TEST_F(Dialogue, DateAskedAgainThenKept) {
  ScriptBytes("31.02.1994\r");
  ScriptBytes("12x\b\b\b\r", 50);  // typed and taken back: an empty answer keeps the date
  DateCommand();
  EXPECT_EQ(Row(16), "Aktuelles Datum: Do 03.03.1994");
  EXPECT_EQ(Row(17), "Neues Datum (TT.MM.JJJJ): 31.02.1994");
  EXPECT_EQ(Row(18), "Ungültiges Datum");
  EXPECT_EQ(Row(19), "Neues Datum (TT.MM.JJJJ):");
  EXPECT_EQ(Video().cursorRow, 20);
  EXPECT_EQ(Video().cursorCol, 1);
  EXPECT_EQ(SystemDate(), "03-03-1994");
}

TEST_F(Dialogue, TimeSetKeepsTheDate) {
  ScriptBytes("23:59:30\r");
  TimeCommand();
  EXPECT_EQ(Row(16), "Aktuelle Uhrzeit: 10:00:00,25");
  const LocalTime t = ClockNow();
  EXPECT_EQ(SystemDate(t), "03-03-1994");
  EXPECT_EQ(TimeOfDaySeconds(t), 86370);
}

TEST_F(Dialogue, RefusedClockIsSaidAndKept) {
  TestClockRefuseSet(true);
  ScriptBytes("04.03.1994\r");
  DateCommand();
  EXPECT_EQ(Row(18), "Die Systemuhr konnte nicht gestellt werden (keine Berechtigung).");
  EXPECT_EQ(Row(19), "Das Datum bleibt unverändert.");
  EXPECT_EQ(SystemDate(), "03-03-1994");
}

}  // namespace
