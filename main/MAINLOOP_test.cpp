// The dispatcher: its rows against the menu's choices, what happens around each
// command, and whole runs of the main loop through scripted keys.
#include "main/MAINLOOP.h"
#include "frame/SCRSAVE.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/MAINTEST.h"
#include "main/TITLE.h"
#include "frame/VKGLOBAL.h"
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

// Every test gets its own copy of the data files and a state that matches the clock: the session
// start 29730 is 08:15:30, 44 minutes and 30 seconds before the 09:00:00 set here.
class Dispatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    MainTestBegin(VK_TEST_DATA, 1994, 3, 3, 9, 0, 0);
    WriteTestState("03-03-1994", 29730, 3720, "123:04:05", 2);
  }
  void TearDown() override { MainTestEnd(); }
};

// The choices of a menu as the menu bar reports them: every item but a
// separator, or item 1 for a menu without items (its title).
std::vector<int> Choices(const MenuTable& t, int menu) {
  std::vector<int> items;
  // Texts are indexed by item first, then menu, with the title at item 0. The first empty text
  // ends the menu. A separator is skipped but keeps its number, which is why the months begin at
  // item 3, after "Aktuell" and a separator.
  for (int item = 1; item <= MenuItemRows && !t.texts[item][menu].empty(); ++item)
    if (t.texts[item][menu] != "-") items.push_back(item);
  if (t.texts[1][menu].empty()) items.push_back(1);
  return items;
}

std::string ChoiceText(const MenuTable& t, int menu, int item) {
  // Converted to UTF-8 so that the result can be compared with the literals in this file, umlauts
  // included.
  return Cp437ToUtf8(t.texts[1][menu].empty() ? t.texts[0][menu] : t.texts[item][menu]);
}

// Checks both directions. Exactly one row per choice matters because the first matching row wins:
// an overlapping row further down would never run for that choice.
TEST_F(Dispatcher, EveryMenuChoiceHasOneRowAndEveryRowAChoice) {
  MenuTable t;
  FillMainMenu(t);
  for (int menu = 0; menu < MenuCount; ++menu) {
    for (int item : Choices(t, menu)) {
      const std::string text = ChoiceText(t, menu, item);
      size_t rows = 0;
      for (size_t i = 0; i < DispatchTableSize; ++i) {
        const DispatchRow& r = DispatchTable[i];
        // The condition adds 1 for a row that holds the choice and 0 otherwise.
        rows += r.menu == menu && item >= r.firstItem && item <= r.lastItem;
      }
      EXPECT_EQ(rows, text == "Nein" ? 0u : 1u) << text;  // "Nein" runs nothing
    }
  }
  for (size_t i = 0; i < DispatchTableSize; ++i) {
    const DispatchRow& r = DispatchTable[i];
    ASSERT_TRUE(r.menu >= 0 && r.menu < MenuCount) << "row " << i;
    const std::vector<int> choices = Choices(t, r.menu);
    // The whole range must consist of choices, so a range stretched over a separator or past the
    // end of the menu fails here.
    for (int item = r.firstItem; item <= r.lastItem; ++item)
      EXPECT_NE(std::find(choices.begin(), choices.end(), item), choices.end()) << "row " << i << " item " << item;
    // RunDispatchRow calls the command of the other kinds without testing it for null, so only
    // these two may lack one.
    const bool commandless = r.around == Around::Year || r.around == Around::End;
    EXPECT_EQ(r.command == nullptr, commandless) << "row " << i;
  }
}

// What each choice runs, found by the text the user sees rather than by numbers.
TEST_F(Dispatcher, EachChoiceRunsItsCommand) {
  struct Want {
    Around around;
    void (*command)();
  };
  const std::vector<std::pair<std::string, Want>> wants = {
      {"Aktuell", {Around::MonthCurrent, MonthOverview}}, {"Statistik", {Around::Chart, StatisticsChart}},
      {"Druckerwechsel", {Around::SaveOnly, PrinterSwap}}, {"Kalender", {Around::Tool, CalendarCommand}},
      {"Systeminfo", {Around::Tool, SystemInfo}},          {"Uhrzeit (groß)", {Around::Tool, BigClock}},
      {"Weltzeit", {Around::Tool, WorldTime}},             {"Zeitzähler", {Around::Countdown, Countdown}},
      {"HILFE", {Around::Tool, HelpViewer}},               {"Ja", {Around::End, nullptr}},
  };
  const char* const months[] = {"Januar", "Februar", "März",     "April",    "Mai",     "Juni",
                                "Juli",   "August",  "September", "Oktober", "Novemver", "Dezember"};
  MenuTable t;
  FillMainMenu(t);
  size_t found = 0, monthsFound = 0, yearsFound = 0;
  for (int menu = 0; menu < MenuCount; ++menu) {
    for (int item : Choices(t, menu)) {
      const std::string text = ChoiceText(t, menu, item);
      SCOPED_TRACE(text);
      const DispatchRow* row = FindDispatchRow(menu, item);
      const auto want = std::find_if(wants.begin(), wants.end(), [&](const auto& w) { return w.first == text; });
      const auto month = std::find(std::begin(months), std::end(months), text);
      // A text is first looked up among the commands, then among the months, then taken as a year
      // if it has that form; a choice that fits none, such as "Nein", is passed over.
      if (want != wants.end()) {
        ++found;
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->around, want->second.around);
        EXPECT_EQ(row->command, want->second.command);
      } else if (month != std::end(months)) {
        ++monthsFound;
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->around, Around::MonthChosen);
        EXPECT_EQ(row->command, MonthOverview);
        // For "März" the index is 2, so the month is 3, and its item 5 gives 5 - 2 = 3 as well.
        EXPECT_EQ(item - 2, month - std::begin(months) + 1);  // the month it shows
      } else if (text.size() == 7 && text[1] == ')') {  // "1) 1992"
        ++yearsFound;
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->around, Around::Year);
        Dispatch(menu, item);
        // The year starts at the fourth character: "1) 1992" is item 1, and 1991 + 1 is 1992.
        EXPECT_EQ(SelectedYear, text.substr(3));
      }
    }
  }
  // The loop only checks texts it comes across, so these counts catch a choice that has
  // disappeared from the menu or been renamed.
  EXPECT_EQ(found, wants.size());
  EXPECT_EQ(monthsFound, std::size(months));
  EXPECT_EQ(yearsFound, 9u);
}

TEST_F(Dispatcher, PairsWithoutARowRunNothing) {
  // The pair 4,1 is "Nein"; 0,2 and 0,15 lie in the gaps between the ranges 1, 3 to 14 and 16; the
  // others are beyond the last item or menu that has a row.
  for (auto [menu, item] : {std::pair{4, 1}, {0, 2}, {0, 15}, {1, 10}, {3, 2}, {5, 1}}) {
    EXPECT_EQ(FindDispatchRow(menu, item), nullptr) << menu << "," << item;
    EXPECT_FALSE(Dispatch(menu, item));
  }
}

TEST_F(Dispatcher, YearRowSetsTheSelectedYear) {
  SelectedYear = "1994";
  for (int item = 1; item <= 9; ++item) {
    // False because a new year does not leave the main loop: the main screen stays as it is.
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
// Commands are plain function pointers without arguments or result, so FakeCommand can hand over
// what it saw only through a global.
Seen gSeen;
void FakeCommand() {
  gSeen = {MouseVisibility(), TimerEventEnabled(), ScreenSaved(), WarningGiven, SelectedMonth, SelectedYear};
  // Text on the screen and a running overlay are left behind on purpose, to show which kinds of
  // row undo them.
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
  // The month rows neither save the screen nor show the pointer again, since their true result has
  // the main screen drawn anew. SaveOnly is the one kind here whose command still sees the
  // pointer. Chart switches the timer event off, while Tool and Countdown leave it on.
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
  // Each pass sets its surroundings up again, because the previous row leaves changes behind:
  // after a month row, for example, the pointer counter stands at -1.
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.around));
    while (MouseVisibility() < 0) MouseShow();
    // An empty handler lets the timer event be enabled without anything being drawn into the
    // screen under test.
    TimerEventSet(1, [] {});
    TimerEventOn();
    ClockOverlay(1, 72, 23, 0);
    StartMonth = 3;
    StartYear = "1994";
    // Chosen to differ from the start month and year, so that it shows who changes them:
    // MonthCurrent must give 3 and "1994", MonthChosen with item 7 gives 5 and keeps "1996", and
    // the rest touch neither.
    SelectedMonth = 1;
    SelectedYear = "1996";
    WarningGiven = 1;
    ClearScreen();
    // The menu number and item range are arbitrary: RunDispatchRow does not look at them, only at
    // the kind, the command and the item passed.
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
    EXPECT_FALSE(ScreenSaved());
  }
  ClockOverlay(1, 72, 23, 0);
}

TEST_F(Dispatcher, SaveAndRestoreTheWholeScreen) {
  // Character and colour together identify a cell: row 1 column 4 and row 2 column 1 both hold
  // character 7, but colours 5 and 3. The largest values, 155 and 105, fit into a byte.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) *CellAt(r, c) = Cell{static_cast<uint8_t>(r * 3 + c), static_cast<uint8_t>(r + c)};
  // A copy, since the screen itself is cleared next. Its cells count from 0, whereas CellAt counts
  // from 1.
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

TEST_F(Dispatcher, ProgramEndLeavesABlackScreen) {
  // Timer event and overlay are switched on first, so that the checks at the end prove ProgramEnd
  // stops them.
  TimerEventSet(1, [] {});
  TimerEventOn();
  ClockOverlay(1, 72, 23, 1);
  EXPECT_EQ(EndStatus([] { ProgramEnd(); }), 0);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      // The cast is needed because the block character lies above 127 and would be negative where
      // char is signed.
      EXPECT_EQ(CellAt(r, c)->ch, static_cast<uint8_t>(Cp437("█")[0]));
      EXPECT_EQ(CellAt(r, c)->attr, 0);
    }
  EXPECT_EQ(Video().cursorRow, 1);
  EXPECT_EQ(Video().cursorCol, 1);
  EXPECT_EQ(Video().textColor, 7);
  EXPECT_FALSE(TimerEventEnabled());
  EXPECT_FALSE(ClockOverlayRunning());
}

// Second byte of a scripted key; the first is 0 for these keys, which have no character of their
// own.
constexpr uint8_t kAltJ = 36, kAltE = 18, kDown = 80;

TEST_F(Dispatcher, WholeRunChoosesAYearAndEnds) {
  // The menu keeps its state and the current item from one interaction to the next. Starting from
  // item 1, Enter picks "Nein", and Down followed by Enter picks "Ja".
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
  // RunVelkors has no way back to its caller; the run ends when ProgramEnd's exit is thrown as an
  // exception and caught by EndStatus.
  EXPECT_EQ(EndStatus([] { RunVelkors(); }), 0);
  EXPECT_EQ(SelectedYear, "1996");
  EXPECT_EQ(StartYear, "1994");
  EXPECT_EQ(CellAt(13, 41)->ch, static_cast<uint8_t>(Cp437("█")[0]));
  EXPECT_EQ(CellAt(13, 41)->attr, 0);
  // A run that ended before the last Enter was read would leave keys pending.
  EXPECT_EQ(ScriptPending(), 0);
}

}  // namespace
