#include "main/MAINLOOP.h"

#include <cstdint>
#include <string>
#include <vector>

#include "frame/ERRHAND.h"
#include "frame/SCRSAVE.h"
#include "main/TITLE.h"
#include "frame/VKGLOBAL.h"
#include "screen/CP437.h"
#include "screen/FRAMES.h"
#include "screen/KEYBOARD.h"
#include "screen/MOUSE.h"
#include "screen/OVERLAY.h"
#include "screen/TERMINAL.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"
#include "tui/PULLDNMS.h"
// The command modules; each one adds its include here with its row below.
#include "reports/MONTHVW.h"
#include "reports/STATISTK.h"
#include "tools/BIGCLOCK.h"
#include "tools/CALENDAR.h"
#include "tools/DRUCKWEC.h"
#include "tools/HILFE.h"
#include "tools/SYSINFO.h"
#include "tools/WELTZEIT.h"
#include "timedata/RESET.h"

int CurrentItem = 1;

namespace {

// Tested row by row in this order; the first row that holds the choice is
// carried out. A new command is one row here plus the include of its module.
constexpr DispatchRow kDispatch[] = {
    {.menu = 0, .firstItem = 1, .lastItem = 1, .around = Around::MonthCurrent, .command = MonthOverview},
    {.menu = 0, .firstItem = 3, .lastItem = 14, .around = Around::MonthChosen, .command = MonthOverview},
    {.menu = 0, .firstItem = 16, .lastItem = 16, .around = Around::Chart, .command = StatisticsChart},
    {.menu = 1, .firstItem = 1, .lastItem = 9, .around = Around::Year, .command = nullptr},
    {.menu = 2, .firstItem = 1, .lastItem = 1, .around = Around::SaveOnly, .command = PrinterSwap},
    {.menu = 2, .firstItem = 2, .lastItem = 2, .around = Around::Tool, .command = CalendarCommand},
    {.menu = 2, .firstItem = 3, .lastItem = 3, .around = Around::Tool, .command = SystemInfo},
    {.menu = 2, .firstItem = 4, .lastItem = 4, .around = Around::Tool, .command = BigClock},
    {.menu = 2, .firstItem = 5, .lastItem = 5, .around = Around::Tool, .command = WorldTime},
    {.menu = 2, .firstItem = 6, .lastItem = 6, .around = Around::Countdown, .command = Countdown},
    {.menu = 3, .firstItem = 1, .lastItem = 1, .around = Around::Tool, .command = HelpViewer},
    {.menu = 4, .firstItem = 2, .lastItem = 2, .around = Around::End, .command = nullptr},
};

void StopTickClock() { ClockOverlay(1, 72, 23, 0); }

}  // namespace

const DispatchRow* const DispatchTable = kDispatch;
const size_t DispatchTableSize = sizeof kDispatch / sizeof kDispatch[0];

const DispatchRow* FindDispatchRow(int menu, int item) {
  for (const auto& row : kDispatch)
    if (row.menu == menu && item >= row.firstItem && item <= row.lastItem) return &row;
  return nullptr;
}

bool Dispatch(int menu, int item) {
  const DispatchRow* row = FindDispatchRow(menu, item);
  return row && RunDispatchRow(*row, item);
}

bool RunDispatchRow(const DispatchRow& row, int item) {
  switch (row.around) {
    case Around::MonthCurrent:
      MouseHide();
      TimerEventOff();
      SelectedMonth = StartMonth;
      SelectedYear = StartYear;
      row.command();
      return true;
    case Around::MonthChosen:
      MouseHide();
      TimerEventOff();
      SelectedMonth = item - 2;
      row.command();
      return true;
    case Around::Chart:
      MouseHide();
      SaveScreen();
      TimerEventOff();
      row.command();
      RestoreScreen();
      MouseShow();
      return false;
    case Around::Year:
      SelectedYear = std::to_string(1991 + item);
      return false;
    case Around::SaveOnly:
      SaveScreen();
      row.command();
      RestoreScreen();
      return false;
    case Around::Tool:
    case Around::Countdown:
      SaveScreen();
      MouseHide();
      if (row.around == Around::Countdown) WarningGiven = 0;
      row.command();
      MouseShow();
      RestoreScreen();
      StopTickClock();
      return false;
    case Around::End:
      ProgramEnd();
  }
  return false;
}

void RunVelkors() {
  StartUp();
  for (;;) {
    TitleScreen();
    MainLoop();
  }
}

void MainLoop() {
  for (;;) {
    Locate(13, 41);
    ShowCursor(true);
    std::string key = InKey();
    int menu = MenuPoll(key, MainMenu);
    // The terminal has gone (or a test's keys ran out): nobody can choose "Ja".
    if (menu < 0 && key.empty() && InputStarved()) ProgramEnd();
    if (menu < 0) continue;
    if (!MenuRun(MainMenu, menu, CurrentItem)) continue;
    if (Dispatch(menu, CurrentItem)) return;
  }
}

void ProgramEnd() {
  TimerEventOff();
  StopTickClock();
  MouseHide();
  Locate(1, 1);
  std::string black;
  for (int i = 0; i < 2000; ++i) black += Cp437("█");
  PrintAttr(black, 0);
  // A cleared screen to its user: the terminal shows it in its own colours,
  // so that a light one does not keep black strips under the shell's output.
  ScreenLeaveCleared();
  ShowCursor(true);
  SetTextColor(7);
  EndProgram(0);
}

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll([] { CurrentItem = 1; });

}  // namespace
