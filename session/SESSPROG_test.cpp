/*
 * Runs the session programs inside the test process on a memory screen, with scripted keys, a set
 * clock and a directory of their own. A test usually writes a state file, queues keys, calls a
 * program, then compares exit code, file bytes and screen cells. Keys are queued after the screen
 * opens and before the program runs, since opening clears the script.
 */
#include "session/SESSPROG.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "screen/CP437.h"
#include "screen/SCRIPT.h"
#include "screen/TERMINAL.h"
#include "screen/VIDEO.h"
#include "timedata/TESTCLK.h"
#include "screen/MEMSCRN.h"
#include "timedata/TIMEFORM.h"
#include "timedata/TESTDIR.h"
#include "screen/TESTSCR.h"

namespace {

// Date with the month first, session start in seconds of the day (29730 is 08:15:30), the day's
// total in seconds (3720 is 01:02:00), grand total, sessions of the day.
const char* const kExample = "03-03-1994\r\n 29730 \r\n 3720 \r\n123:04:05\r\n 2 \r\n";

// A program run on the memory screen, in a directory of its own, at a set time.
class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TestDirEnter();
    TestClockSet(1994, 3, 3, 10, 0, 0);
    ASSERT_TRUE(ScreenOpenMemory());  // before the script: opening clears it
  }
  void TearDown() override {
    ScreenClose();
    TestClockRelease();
    TestDirLeave();
  }
  // Row text as UTF-8 and the attribute of one cell.
  static std::string Row(int row) { return ScreenUtf8(row, 1, ScreenCols); }
  static int Attr(int row, int column) { return CellAt(row, column)->attr; }
  std::string dir_;
};

TEST_F(Program, StartPromptLine) {
  TestFileWrite("VKDATEN.DAX", kExample);
  ScriptBytes("x\x1b[A\x1b[D");  // ignored: a letter, cursor keys
  ScriptBytes("\x1b", 100);       // a lone Escape
  ScriptBytes("w", 200);
  EXPECT_EQ(RunVkStart(true), 0);
  EXPECT_EQ(TestFileRead("VKDATEN.DAX"), kExample);
  EXPECT_NE(access("VKLISTE.DAX", F_OK), 0);
  EXPECT_EQ(Row(24), "   B > BEGINN     W > WIEDERAUFNAHME ████████████ *** VEL-KOR Version 2.0 *** ██");
  // Samples the edges of each colour run; the key letters in columns 4 and 19 have 175, which is
  // 47 + 128.
  const struct {
    int column, attr;
  } attrs[] = {{1, 47}, {4, 175}, {5, 47}, {19, 175}, {37, 47}, {38, 2}, {49, 2}, {50, 47}, {78, 47}, {79, 2}, {80, 2}};
  for (const auto& a : attrs) EXPECT_EQ(Attr(24, a.column), a.attr) << "column " << a.column;
  EXPECT_EQ(Video().textColor, 7);
}

TEST_F(Program, StartWithEnterCountsASession) {
  TestFileWrite("VKDATEN.DAX", kExample);
  ScriptBytes("\r");
  EXPECT_EQ(RunVkStart(true), 0);
  // A start books no time: only the start, now 36000 for 10:00:00, and the count change.
  EXPECT_EQ(TestFileRead("VKDATEN.DAX"), "03-03-1994\r\n 36000 \r\n 3720 \r\n123:04:05\r\n 3 \r\n");
}

TEST_F(Program, StartXBannerAndNewDay) {
  TestFileWrite("VKDATEN.DAX", kExample);
  TestClockSet(1994, 3, 4, 8, 0, 0);
  EXPECT_EQ(RunVkStartX(true), 0);
  // The date has moved on, so the old day's 3720 seconds and 2 sessions go to the list; the new
  // day starts at total 0 and count 1, and the grand total is carried over.
  EXPECT_EQ(TestFileRead("VKDATEN.DAX"), "03-04-1994\r\n 28800 \r\n 0 \r\n123:04:05\r\n 1 \r\n");
  EXPECT_EQ(TestFileRead("VKLISTE.DAX"), "03.03.1994\r\n01:02:00\r\n 2 \r\n");
  const std::string row = Row(24);
  EXPECT_EQ(row.substr(0, 23), "   < START >           ");
  EXPECT_EQ(row.substr(23, 33), "*** VEL-KOR Version 2.0 ***      ");
  for (int c = 1; c <= ScreenCols; ++c) EXPECT_EQ(Attr(24, c), 47) << c;
}

TEST_F(Program, StopXBanner) {
  TestFileWrite("VKDATEN.DAX", kExample);
  EXPECT_EQ(RunVkStopX(true), 0);
  // The session lasted 36000 - 29730 = 6270 seconds: the day's total becomes 3720 + 6270 = 9990
  // and the grand total grows by 01:44:30.
  EXPECT_EQ(TestFileRead("VKDATEN.DAX"), "03-03-1994\r\n 29730 \r\n 9990 \r\n124:48:35\r\n 2 \r\n");
  const std::string row = Row(24);
  EXPECT_EQ(row.substr(0, 55), "   < ENDE >         *** VEL-KOR Version 2.0 ***        ");
  for (int c = 1; c <= ScreenCols; ++c) EXPECT_EQ(Attr(24, c), 79) << c;
}

TEST_F(Program, StopDialogueAsksAgainAndKeepsWithReturn) {
  TestFileWrite("VKDATEN.DAX", kExample);
  // The impossible date and time are each asked for again; the bare Return then keeps the clock's
  // value.
  ScriptBytes("31.02.1994\r");
  ScriptBytes("\r", 50);
  ScriptBytes("25:00\r", 100);
  ScriptBytes("\r", 150);
  EXPECT_EQ(RunVkStop(true), 0);
  EXPECT_EQ(TestFileRead("VKDATEN.DAX"), "03-03-1994\r\n 29730 \r\n 9990 \r\n124:48:35\r\n 2 \r\n");
  for (int r = 1; r <= ScreenRows; ++r) EXPECT_EQ(Row(r), std::string(80, ' ')) << "the end screen is black, row " << r;
}

TEST_F(Program, StopBooksATypedEndAndLeavesTheClock) {
  const struct {
    const char* date;
    const char* time;
    const char* state;
  } cases[] = {
      {"\r", "09:00\r", "03-03-1994\r\n 29730 \r\n 6390 \r\n123:48:35\r\n 2 \r\n"},
      // the start time of the day before: a session of no length
      {"03.03.1994\r", "08:15:30\r", "03-03-1994\r\n 29730 \r\n 3720 \r\n123:04:05\r\n 2 \r\n"},
  };
  for (const auto& c : cases) {
    TestFileWrite("VKDATEN.DAX", kExample);
    ScriptBytes(c.date);
    ScriptBytes(c.time, 50);
    EXPECT_EQ(RunVkStop(true), 0);
    // For 09:00 the session is 32400 - 29730 = 2670 seconds, so the day's total becomes 6390.
    EXPECT_EQ(TestFileRead("VKDATEN.DAX"), c.state) << c.time;
    EXPECT_NE(access("vkliste.dax", F_OK), 0);
    EXPECT_EQ(SystemDate(), "03-03-1994");
    EXPECT_EQ(TimeOfDaySeconds(), 36000);
    // The program closed the screen; the next case needs it open before its keys are queued.
    ASSERT_TRUE(ScreenOpenMemory());
  }
}

TEST_F(Program, StopWithoutAStateFileAsksNothing) {
  ScriptBytes("\r");
  EXPECT_NE(RunVkStop(true), 0);
  // The Return still waiting shows that the program gave up before reading a key.
  EXPECT_EQ(ScriptPending(), 1);
  EXPECT_NE(access("VKDATEN.DAX", F_OK), 0);
  ScriptClear();
}

TEST_F(Program, FatalReportOnScreen) {
  EXPECT_NE(RunVkStopX(true), 0);
  EXPECT_EQ(Row(24).substr(0, 61), "vkstopx: Datei nicht gefunden: VKDATEN.DAX (Fehler 53)       ");
  EXPECT_EQ(Attr(24, 1), 79);
  EXPECT_NE(access("VKDATEN.DAX", F_OK), 0);
}

}  // namespace
