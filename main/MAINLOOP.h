#pragma once
// The idle state of VELKORS: the main screen is shown, the status line runs,
// and every pass polls keyboard and mouse through the menu bar; a choice is
// looked up in the dispatch table and its command run with what the table
// says must happen around it. Commands are plain functions of the reports
// and tools folders.
#include <cstddef>

/// What the dispatcher does around a row's command.
enum class Around {
  /// Hide the pointer, timer event off, month and year = the start-up
  /// ones, run the month overview, then the main screen is drawn anew.
  MonthCurrent,
  /// As MonthCurrent, but the month is item - 2 and the year stays.
  MonthChosen,
  /// Hide the pointer, save the screen, timer event off, command, restore
  /// the screen, show the pointer.
  Chart,
  /// SelectedYear = 1991 + item; no command.
  Year,
  /// Save the screen, command, restore the screen (pointer, overlay and
  /// timer event stay as the command left them).
  SaveOnly,
  /// Save the screen, hide the pointer, command, show the pointer, restore
  /// the screen, stop the tick clock.
  Tool,
  /// As Tool, with WarningGiven cleared before the command.
  Countdown,
  /// ProgramEnd.
  End,
};

struct DispatchRow {
  int menu;
  int firstItem;
  int lastItem;
  Around around;
  void (*command)();  // nullptr for Year and End
};

/// The rows in the order they are tested; the first row whose menu and item
/// range hold the choice is carried out.
extern const DispatchRow* const DispatchTable;
extern const size_t DispatchTableSize;

/// The row for a choice, or nullptr (e.g. "Nein").
const DispatchRow* FindDispatchRow(int menu, int item);

/// Carries out the row for the choice; true when the main screen must be
/// drawn anew (a month overview has been left).
bool Dispatch(int menu, int item);
/// Carries out one row for the item chosen (what Dispatch does once found).
bool RunDispatchRow(const DispatchRow& row, int item);

/// StartUp, then main screen and main loop for ever; ends in ProgramEnd or
/// the error handler. The one loop at the top: main screen, main loop, and
/// again after every month overview.
[[noreturn]] void RunVelkors();

/// Polls and dispatches until a month overview has been left; then returns
/// so that the caller draws the main screen again (no deeper calls).
void MainLoop();

/// "Ja" in "ENDE": timer event off, tick clock off, pointer hidden, the
/// whole screen black, text colour light grey, exit status 0.
[[noreturn]] void ProgramEnd();

/// The current item of the menu interaction, kept from one to the next.
extern int CurrentItem;
