/*
 * Checks the parsers and the weekday against tables of values, then drives the whole dialogue with
 * scripted keys, a screen held in memory and a clock set by the test. The keys are queued with
 * their due times before the dialogue is called, and the outcome is read from its result, the
 * screen rows and the cursor. Clock and screen are set up before each dialogue and given back
 * after it.
 */
#include "session/DATETIME.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Several rows sit on either side of a limit: 29 February in 1996 and in 1994, or a year of two,
// three and four digits. The others break the form with a missing part, letters, or a doubled or
// trailing separator.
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
    // The zeros in the refused rows are fillers and are not compared.
    if (c.ok) {
      EXPECT_EQ(t.year, c.y) << c.text;
      EXPECT_EQ(t.month, c.m) << c.text;
      EXPECT_EQ(t.day, c.d) << c.text;
    }
  }
}

// ",4" and ",45" show that one digit counts as tenths and two as hundredths. "123" fails on its
// width, "1:2:3:4:5" on its number of parts.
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
  // February counts as month 14 of 1999 here: 29 + 39 + 1999 + 499 - 19 + 4 = 2551, remainder 3,
  // which is "Di".
  EXPECT_EQ(WeekdayName(LocalTime{2000, 2, 29}), "Di");
  EXPECT_EQ(WeekdayName(LocalTime{2026, 12, 22}), "Di");
}

}  // namespace

#include "screen/CP437.h"
#include "screen/SCRIPT.h"
#include "screen/TERMINAL.h"
#include "screen/VIDEO.h"
#include "booking/SESSION.h"
#include "timedata/TESTCLK.h"
#include "timedata/TIMEFORM.h"
#include "screen/MEMSCRN.h"
#include "screen/TESTSCR.h"

namespace {

// A row as UTF-8 without its trailing blanks.
std::string Row(int row) {
  std::string s = ScreenText(row);
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
  // erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return Cp437ToUtf8(s, true);
}

class Dialogue : public ::testing::Test {
 protected:
  void SetUp() override {
    // The 25 hundredths make the clock's advance visible: once the keys due at 50 are read, the
    // time line shows 30.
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

TEST_F(Dialogue, ShowsTheCurrentValuesAndAsksAgain) {
  ScriptBytes("31.02.1994\r");
  ScriptBytes("12x\b\b\b\r", 50);  // typed and taken back: an empty answer keeps the date
  ScriptBytes("\r", 50);
  LocalTime end;
  EXPECT_FALSE(AskSessionEnd(LocalTime{1994, 3, 3, 8, 0, 0, 0}, end));
  const char* const rows[] = {
      "Aktuelles Datum: Do 03.03.1994",
      "Neues Datum für die Buchung (TT.MM.JJJJ): 31.02.1994",
      "Ungültiges Datum",
      "Neues Datum für die Buchung (TT.MM.JJJJ):",
      "",
      "Aktuelle Uhrzeit: 10:00:00,30",  // read when asked, after the date was typed
      "Neue Uhrzeit für die Buchung (HH:MM:SS):",
  };
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Row(16 + i), rows[i]) << "row " << 16 + i;
  // The dialogue fills rows 16 to 22, so the caller goes on at the start of row 23.
  EXPECT_EQ(Video().cursorRow, 23);
  EXPECT_EQ(Video().cursorCol, 1);
}

// The messages are searched in the whole screen, since the row they land on depends on how often a
// case is asked again.
std::string Screen() {
  std::string all;
  for (int r = 1; r <= ScreenRows; ++r) all += Row(r) + "\n";
  return all;
}

// The session began 03.03.1994 08:15:30; it is now 04.03.1994 00:30:00.
TEST(SessionEnd, TypedValuesWithinTheSession) {
  // On 3 March a kept time means 00:30:00, which lies before this start and is refused. 08:15:29
  // misses it by one second, while 08:15:30 itself is accepted.
  const LocalTime start{1994, 3, 3, 8, 15, 30, 0};
  const struct {
    const char* name;
    std::vector<const char*> answers;
    bool typed;
    LocalTime end;
    std::vector<const char*> said;
  } cases[] = {
      {"both kept", {"\r", "\r"}, false, {}, {}},
      {"earlier time today", {"\r", "00:10\r"}, true, {1994, 3, 4, 0, 10, 0, 0}, {}},
      {"start day, time typed", {"03.03.94\r", "20:00:05\r"}, true, {1994, 3, 3, 20, 0, 5, 0}, {}},
      {"exactly the start", {"03.03.1994\r", "08:15:30\r"}, true, start, {}},
      {"after now, then earlier",
       {"\r", "00:31\r", "00:20\r"},
       true,
       {1994, 3, 4, 0, 20, 0, 0},
       {"Das Ende liegt in der Zukunft (jetzt: 04.03.1994 00:30:00)."}},
      {"day before the start, then the start day with its time kept",
       {"02.03.1994\r", "03.03.1994\r", "\r", "08:15:29\r", "23:59\r"},
       true,
       {1994, 3, 3, 23, 59, 0, 0},
       {"Das Datum liegt vor dem Beginn der Sitzung (03.03.1994).",
        "Das Ende liegt vor dem Beginn der Sitzung (03.03.1994 08:15:30)."}},
      {"a day in the future, then kept",
       {"05.03.1994\r", "\r", "\r"},
       false,
       {},
       {"Das Datum liegt in der Zukunft (heute: 04.03.1994)."}},
  };
  for (const auto& c : cases) {
    // Set again for each case, because the scripted typing moves the clock on.
    TestClockSet(1994, 3, 4, 0, 30, 0);
    ASSERT_TRUE(ScreenOpenMemory());
    Locate(16, 1);
    int64_t at = 0;
    // The answers fall due 10 apart, so even five of them leave the clock within the second
    // 00:30:00 that the messages and the last check expect.
    for (const char* a : c.answers) ScriptBytes(a, at += 10);
    LocalTime end;
    EXPECT_EQ(AskSessionEnd(start, end), c.typed) << c.name;
    if (c.typed) {
      // Neither before the other means equal in every field, hundredths included.
      EXPECT_FALSE(LocalTimeBefore(end, c.end) || LocalTimeBefore(c.end, end)) << c.name;
    }
    const std::string screen = Screen();
    EXPECT_NE(screen.find("Neues Datum für die Buchung (TT.MM.JJJJ):"), std::string::npos) << c.name;
    EXPECT_NE(screen.find("Neue Uhrzeit für die Buchung (HH:MM:SS):"), std::string::npos) << c.name;
    for (const char* said : c.said) EXPECT_NE(screen.find(said), std::string::npos) << c.name << ": " << said;
    // No key is left over, so the dialogue asked as often as the case has answers.
    EXPECT_EQ(ScriptPending(), 0) << c.name;
    // the clock is the machine's: it only went on by the typing
    EXPECT_EQ(SystemDate(), "03-04-1994") << c.name;
    EXPECT_EQ(TimeOfDaySeconds(), 1800) << c.name;
    ScreenClose();
    TestClockRelease();
  }
}

}  // namespace
