// The status line: the figures of row 25 and the time of row 1, cell by
// cell, on the day of the state record and after midnight.
#include "frame/STATLINE.h"

#include <gtest/gtest.h>

#include "frame/MAINTEST.h"
#include "frame/VKGLOBAL.h"
#include "screen/CP437.h"
#include "screen/VIDEO.h"
#include "booking/JOURNAL.h"
#include "timedata/TESTCLK.h"
#include "timedata/TESTDIR.h"

namespace {

class StatusLine : public ::testing::Test {
 protected:
  void SetUp() override { MainTestBegin(nullptr, 1994, 3, 3, 9, 0, 0); }
  void TearDown() override { MainTestEnd(); }

  void State(const char* date, int start, int dayTotal, int count, int h, int m, int s) {
    ASSERT_TRUE(ParseSystemDate(date, RecordDay)) << date;
    SessionStart = start;
    DayTotal = dayTotal;
    SessionCount = static_cast<int16_t>(count);
    TotalHours = h;
    TotalMinutes = m;
    TotalSeconds = s;
  }

  // Row 25 as the main screen leaves it before the first tick.
  void BlueBar() {
    Locate(25, 1);
    std::string bar;
    for (int i = 0; i < 80; ++i) bar += Cp437("█");
    PrintAttr(bar, 1);
  }

  void ExpectTick(const std::string& line, const std::string& clock) {
    ASSERT_EQ(Cp437(line).size(), 78u);
    std::string expected = Cp437(line);
    for (int c = 1; c <= 78; ++c) {
      EXPECT_EQ(CellAt(25, c)->ch, static_cast<uint8_t>(expected[c - 1])) << "column " << c;
      EXPECT_EQ(CellAt(25, c)->attr, 23) << "column " << c;
    }
    for (int c : {79, 80}) {
      EXPECT_EQ(CellAt(25, c)->ch, static_cast<uint8_t>(Cp437("█")[0])) << "column " << c;
      EXPECT_EQ(CellAt(25, c)->attr, 1) << "column " << c;
    }
    EXPECT_EQ(ScreenText(1, 72, 8), clock);
    for (int c = 72; c <= 79; ++c) EXPECT_EQ(CellAt(1, c)->attr, 23);
  }
};

TEST_F(StatusLine, DuringTheDayOfTheRecord) {
  State("03-03-1994", 29730, 3720, 2, 123, 4, 5);
  BlueBar();
  StatusLineTick();
  ExpectTick("  Aktuell: 00:44:30 │  Heute: 01:46:30 │  Sitzung: 2  │  Gesamtzeit: 123:48:35", "09:00:00");
  EXPECT_EQ(TodayText, "03.03.1994");
}

TEST_F(StatusLine, AfterMidnightTheSessionBeganTheDayBefore) {
  TestClockSet(1994, 3, 4, 1, 0, 0);
  State("03-03-1994", 82800, 1000, 1, 100, 0, 0);
  BlueBar();
  StatusLineTick();
  ExpectTick("  Aktuell: 02:00:00 │  Heute: 01:00:00 │  Sitzung: 1  │  Gesamtzeit: 102:00:00", "01:00:00");
  EXPECT_EQ(TodayText, "04.03.1994");
}

TEST_F(StatusLine, Figures) {
  struct Row {
    const char* name;
    LocalTime now;
    const char* date;
    int start, dayTotal, count, h, m, s;
    const char* line;
  };
  const Row rows[] = {
      {"same day", {1994, 3, 3, 8, 20, 0}, "03-03-1994", 29730, 3720, 2, 0, 0, 0,
       "  Aktuell: 00:04:30 │  Heute: 01:06:30 │  Sitzung: 2  │  Gesamtzeit: 0:04:30"},
      {"carries at most once per field", {1994, 3, 3, 0, 59, 58}, "03-03-1994", 0, 0, 1, 123, 4, 5,
       "  Aktuell: 00:59:58 │  Heute: 00:59:58 │  Sitzung: 1  │  Gesamtzeit: 124:04:03"},
      // "Sitzung": today's count as a stop now leaves it, the running session alone
      {"several days on: every day counted", {1994, 3, 6, 1, 0, 0}, "03-03-1994", 82800, 1000, 3, 0, 0, 0,
       "  Aktuell: 50:00:00 │  Heute: 01:00:00 │  Sitzung: 1  │  Gesamtzeit: 50:00:00"},
      {"the clock set back past midnight: nothing counted", {1994, 3, 2, 23, 0, 0}, "03-03-1994", 600, 1000, 1, 1, 0,
       0, "  Aktuell: 00:00:00 │  Heute: 00:16:40 │  Sitzung: 1  │  Gesamtzeit: 1:00:00"},
      {"negative count", {1994, 3, 3, 9, 0, 0}, "03-03-1994", 32400, 0, -1, 1, 0, 0,
       "  Aktuell: 00:00:00 │  Heute: 00:00:00 │  Sitzung:-1  │  Gesamtzeit: 1:00:00"},
      {"no session: the sign place blank", {1994, 3, 3, 9, 0, 0}, "03-03-1994", 32400, 0, 0, 1, 0, 0,
       "  Aktuell: 00:00:00 │  Heute: 00:00:00 │  Sitzung: 0  │  Gesamtzeit: 1:00:00"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    State(r.date, r.start, r.dayTotal, r.count, r.h, r.m, r.s);
    EXPECT_EQ(StatusLineText(r.now), Cp437(r.line));
  }
}

// The session's journal is read as a session end reads it: slept time is
// left out, and a journal of another record is not this session's.
TEST_F(StatusLine, SleptTimeIsLeftOutAsAnEndLeavesItOut) {
  TestClockSet(1994, 3, 3, 8, 0, 0);
  State("03-03-1994", 28800, 0, 1, 1, 0, 0);
  const StateRecord record{DayNumber(1994, 3, 3), 28800, 0, "1:00:00", 1};
  ASSERT_EQ(WriteJournal(NewJournal(record, TakeReading(ClockNow()))), 0);
  TestClockAdvanceMs(15 * 60000);
  TestClockSuspendMs(3600000);
  TestClockAdvanceMs(15 * 60000);
  EXPECT_EQ(StatusLineText(ClockNow()),
            Cp437("  Aktuell: 00:30:00 │  Heute: 00:30:00 │  Sitzung: 1  │  Gesamtzeit: 1:30:00"));
  ASSERT_EQ(WriteJournal(NewJournal({DayNumber(1994, 3, 2), 28800, 0, "1:00:00", 1}, TakeReading(ClockNow()))), 0);
  EXPECT_EQ(StatusLineText(ClockNow()),
            Cp437("  Aktuell: 01:30:00 │  Heute: 01:30:00 │  Sitzung: 1  │  Gesamtzeit: 2:30:00"));
}

// The clock an hour fast at login, just past midnight, set right ten
// minutes later: the session truly began on the day the start listed, and
// that day shows with all its time, as the stop then lists it.
TEST_F(StatusLine, ADayListedWhileTheClockStoodAheadCountsOnWithTheSession) {
  TestFileWrite("VKLISTE.DAX", "03.03.1994\r\n02:00:00\r\n 2 \r\n");
  TestClockSet(1994, 3, 4, 0, 30, 0);
  State("03-04-1994", 1800, 0, 1, 10, 0, 0);
  const StateRecord record{DayNumber(1994, 3, 4), 1800, 0, "10:00:00", 1};
  ASSERT_EQ(WriteJournal(NewJournal(record, TakeReading(ClockNow()))), 0);
  TestClockAdvanceMs(10 * 60000);
  TestClockSet(1994, 3, 3, 23, 40, 0);
  TestClockAdvanceMs(15 * 60000);
  EXPECT_EQ(StatusLineText(ClockNow()),
            Cp437("  Aktuell: 00:25:00 │  Heute: 02:25:00 │  Sitzung: 3  │  Gesamtzeit: 10:25:00"));
}

}  // namespace
