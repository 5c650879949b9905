// The dispatcher: the table in its order, what happens around each kind of
// command, and whole runs of the main loop through scripted keys.
#include "main/MAINLOOP.h"
#include "main/SCRSAVE.h"

#include <gtest/gtest.h>

#include <vector>

#include "main/MAINTEST.h"
#include "main/TITLE.h"
#include "main/VKGLOBAL.h"
#include "reports/MONTHVW.h"
#include "reports/STATISTK.h"
#include "tools/BIGCLOCK.h"
#include "tools/CALENDAR.h"
#include "tools/DRUCKWEC.h"
#include "tools/HILFE.h"
#include "tools/SYSINFO.h"
#include "tools/WELTZEIT.h"
#include "tui/PULLDNMS.h"
#include "screen/CP437.h"
#include "screen/MOUSE.h"
#include "screen/OVERLAY.h"
#include "screen/SCRIPT.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"

namespace {

class Dispatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    MainTestBegin(VK_TEST_DATA, 1994, 3, 3, 9, 0, 0);
    // Must follow MainTestBegin, which enters the directory this file is written to. The start
    // 29730 is 08:15:30 in seconds since midnight, before the test clock's 09:00:00; the day total
    // 3720 is 01:02:00.
    WriteTestState("03-03-1994", 29730, 3720, "123:04:05", 2);
  }
  void TearDown() override { MainTestEnd(); }
};

// The whole table in the order it is tested: every row, each with its command.
const DispatchRow kFullTable[] = {
    {0, 1, 1, Around::MonthCurrent, MonthOverview}, {0, 3, 14, Around::MonthChosen, MonthOverview},
    {0, 16, 16, Around::Chart, StatisticsChart},    {1, 1, 9, Around::Year, nullptr},
    {2, 1, 1, Around::SaveOnly, PrinterSwap},       {2, 2, 2, Around::Tool, CalendarCommand},
    {2, 3, 3, Around::Tool, SystemInfo},            {2, 4, 4, Around::Tool, BigClock},
    {2, 5, 5, Around::Tool, WorldTime},             {2, 6, 6, Around::Countdown, Countdown},
    {3, 1, 1, Around::Tool, HelpViewer},            {4, 2, 2, Around::End, nullptr},
};

TEST_F(Dispatcher, TableRowsInTheirOrder) {
  // ASSERT, not EXPECT: the loop runs to DispatchTableSize and would read past the end of
  // kFullTable if the real table were longer.
  ASSERT_EQ(DispatchTableSize, std::size(kFullTable));
  for (size_t i = 0; i < DispatchTableSize; ++i) {
    const DispatchRow& row = DispatchTable[i];
    const DispatchRow& want = kFullTable[i];
    SCOPED_TRACE(testing::Message() << "row " << i << ": " << want.menu << "," << want.firstItem);
    EXPECT_EQ(row.menu, want.menu);
    EXPECT_EQ(row.firstItem, want.firstItem);
    EXPECT_EQ(row.lastItem, want.lastItem);
    EXPECT_EQ(row.around, want.around);
    EXPECT_EQ(row.command, want.command);
  }
}

// Items 2 and 15 of menu 0 lie in the gaps between its ranges 1, 3 to 14 and 16; item 10 of menu 1
// is one past the last year; menu 5 has no row at all. Dispatch then returns false, so the main
// screen is not drawn anew.
TEST_F(Dispatcher, PairsWithoutARowRunNothing) {
  for (auto [menu, item] : {std::pair{4, 1}, {0, 2}, {0, 15}, {1, 10}, {3, 2}, {5, 1}}) {
    EXPECT_EQ(FindDispatchRow(menu, item), nullptr) << menu << "," << item;
    EXPECT_FALSE(Dispatch(menu, item));
  }
}

// Both ends of the range count: item 1 gives 1992 and item 9 gives 2000.
TEST_F(Dispatcher, YearRowSetsTheSelectedYear) {
  SelectedYear = "1994";
  for (int item = 1; item <= 9; ++item) {
    EXPECT_FALSE(Dispatch(1, item));
    EXPECT_EQ(SelectedYear, std::to_string(1991 + item));
  }
}

// What a command sees of its surroundings, and what it leaves behind.
struct Seen {
  int pointer;  // show/hide counter: 0 shown
  bool timer, saved;
  int warning, month;
  std::string year;
};
Seen gSeen;
// Records its surroundings before it changes them. The text and the running overlay it leaves are
// the traces that show afterwards whether the screen was restored and the tick clock stopped.
void FakeCommand() {
  gSeen = {MouseVisibility(), TimerEventEnabled(), ScreenSaved(), WarningGiven, SelectedMonth, SelectedYear};
  Locate(10, 10);
  PrintAttr("COMMAND", 79);
  ClockOverlay(1, 72, 23, 1);
}

TEST_F(Dispatcher, WhatHappensAroundEachKindOfCommand) {
  struct Row {
    Around around;
    int item;
    bool titleAgain;
    Seen seen;
    bool screenBack, overlayStopped;
    int pointerAfter;
  };
  // The month and year show who set them. MonthCurrent takes over 3 and 1994 from the start-up
  // values; MonthChosen turns item 7 into month 5 and keeps 1996; the others keep 1 and 1996. Only
  // Countdown clears the warning, and only SaveOnly leaves the pointer shown during the command.
  // Both month kinds end with the pointer still hidden.
  const Row rows[] = {
      {Around::MonthCurrent, 1, true, {-1, false, false, 1, 3, "1994"}, false, false, -1},
      {Around::MonthChosen, 7, true, {-1, false, false, 1, 5, "1996"}, false, false, -1},
      {Around::Chart, 16, false, {-1, false, true, 1, 1, "1996"}, true, false, 0},
      {Around::SaveOnly, 1, false, {0, true, true, 1, 1, "1996"}, true, false, 0},
      {Around::Tool, 2, false, {-1, true, true, 1, 1, "1996"}, true, true, 0},
      {Around::Countdown, 6, false, {-1, true, true, 0, 1, "1996"}, true, true, 0},
  };
  int status = 0;
  MouseReset(status);
  // Each pass sets the same start again, since a row changes what the next one would find: the
  // month rows, for instance, leave the pointer counter at -1, and the loop below brings it back
  // to 0.
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.around));
    while (MouseVisibility() < 0) MouseShow();
    TimerEventSet(1, [] {});
    TimerEventOn();
    ClockOverlay(1, 72, 23, 0);
    StartMonth = 3;
    StartYear = "1994";
    SelectedMonth = 1;
    SelectedYear = "1996";
    WarningGiven = 1;
    ClearScreen();
    // Menu 9 is not in the real table; RunDispatchRow looks only at the kind, the command and the
    // item.
    EXPECT_EQ(RunDispatchRow({.menu = 9, .firstItem = 1, .lastItem = 20, .around = r.around, .command = FakeCommand},
                             r.item),
              r.titleAgain);
    EXPECT_EQ(gSeen.pointer, r.seen.pointer);
    EXPECT_EQ(gSeen.timer, r.seen.timer);
    EXPECT_EQ(gSeen.saved, r.seen.saved);
    EXPECT_EQ(gSeen.warning, r.seen.warning);
    EXPECT_EQ(gSeen.month, r.seen.month);
    EXPECT_EQ(gSeen.year, r.seen.year);
    EXPECT_EQ(ScreenText(10, 10, 7) == "COMMAND", !r.screenBack);
    EXPECT_EQ(ClockOverlayRunning(), !r.overlayStopped);
    EXPECT_EQ(MouseVisibility(), r.pointerAfter);
    // Holds for every kind: the month rows save nothing, and the others give their copy back.
    EXPECT_FALSE(ScreenSaved());
  }
  ClockOverlay(1, 72, 23, 0);
}

TEST_F(Dispatcher, SaveAndRestoreTheWholeScreen) {
  // No two cells get the same pair of character and attribute, so a copy shifted by a row or
  // column is noticed. The largest value, 25 * 3 + 80 = 155, fits a byte.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) *CellAt(r, c) = Cell{static_cast<uint8_t>(r * 3 + c), static_cast<uint8_t>(r + c)};
  VideoMemory before = Video();
  SaveScreen();
  EXPECT_TRUE(ScreenSaved());
  ClearScreen();
  RestoreScreen();
  EXPECT_FALSE(ScreenSaved());
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      EXPECT_EQ(CellAt(r, c)->ch, before.cells[r - 1][c - 1].ch);
      EXPECT_EQ(CellAt(r, c)->attr, before.cells[r - 1][c - 1].attr);
    }
}

// The screen can still be read here because the hook throws before EndProgram closes it. The 2000
// blocks ProgramEnd prints fill exactly 25 rows of 80.
TEST_F(Dispatcher, ProgramEndLeavesABlackScreen) {
  TimerEventSet(1, [] {});
  TimerEventOn();
  ClockOverlay(1, 72, 23, 1);
  EXPECT_EQ(EndStatus([] { ProgramEnd(); }), 0);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      // The cast matters where char is signed: the block's code is above 127 and would otherwise
      // compare as a negative number.
      EXPECT_EQ(CellAt(r, c)->ch, static_cast<uint8_t>(Cp437("█")[0]));
      EXPECT_EQ(CellAt(r, c)->attr, 0);
    }
  EXPECT_EQ(Video().cursorRow, 1);
  EXPECT_EQ(Video().cursorCol, 1);
  EXPECT_EQ(Video().textColor, 7);
  EXPECT_FALSE(TimerEventEnabled());
  EXPECT_FALSE(ClockOverlayRunning());
}

constexpr uint8_t kAltJ = 36, kAltE = 18, kDown = 80;

// Drives RunVelkors from start to end by keys alone. The year choice and "Nein" both make Dispatch
// return false, so the same MainLoop goes on polling; "Ja" is item 2 of menu 4 and reaches
// ProgramEnd.
TEST_F(Dispatcher, WholeRunChoosesAYearAndEnds) {
  // The menu remembers its item from one interaction to the next, so what an earlier test left
  // could change what Enter picks.
  MenuResetState();
  CurrentItem = 1;
  // "5) 1996" by its hot letter, then "Nein", then "Ja".
  ScriptKey({0, kAltJ}, 100);
  ScriptKey({'5', 0}, 100);
  ScriptKey({0, kAltE}, 1500);
  ScriptKey({'\r', 28}, 100);
  ScriptKey({0, kAltE}, 100);
  ScriptKey({0, kDown}, 100);
  ScriptKey({'\r', 28}, 100);
  EXPECT_EQ(EndStatus([] { RunVelkors(); }), 0);
  EXPECT_EQ(SelectedYear, "1996");
  // A year choice changes SelectedYear alone; the start-up year must survive it, as MonthCurrent
  // goes back to it.
  EXPECT_EQ(StartYear, "1994");
  EXPECT_EQ(CellAt(13, 41)->ch, static_cast<uint8_t>(Cp437("█")[0]));
  EXPECT_EQ(CellAt(13, 41)->attr, 0);
  EXPECT_EQ(ScriptPending(), 0);
}

}  // namespace
