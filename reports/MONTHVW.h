#pragma once
// The month overview: every entry of the day list that belongs to
// SelectedMonth of SelectedYear, in file order, in two lists of 16 rows with
// the month's summary beneath, and the view's commands (month steps, export,
// print, leave). It owns the screen while it runs; the tick clock keeps the
// time in the top line and the status line is off.
#include "figures/MONTHSUM.h"

/// Entered by the dispatcher after it hid the pointer, switched the status
/// line off and set the month (and year). Returns when the user leaves,
/// with the pointer hidden, the tick clock stopped and the status line on;
/// the caller then draws the main screen. An export enters the view again
/// inside this call, never by a deeper call.
void MonthOverview();

/// One build of the month list over the screen already drawn: reopens the
/// day list, paints the fields, shows (and exports) the selected entries
/// and draws the summary line. Failures end in the error handler.
void BuildMonthList();

/// Set by the export command: the next build also writes the export file;
/// every build clears it.
extern bool ExportRequested;

/// What a command of the view does.
enum class ViewStep { NextMonth, PreviousMonth, Print, Export, Leave };

constexpr int LeftButton = 1;
constexpr int RightButton = 2;
constexpr int MiddleButton = 4;

/// One row of the view's command table. A row matches one of its keys (an
/// input code; 0 ends the list), or one of its buttons when the pointer is
/// inside the area (row 0: anywhere). The print row calls its command (the
/// printout, which saves the screen first); the view then restores the
/// screen and waits again.
struct ViewCommand {
  int keys[3] = {};
  int buttons = 0;
  int row = 0;
  int firstCol = 1;
  int lastCol = 80;
  ViewStep step = ViewStep::Leave;
  void (*command)() = nullptr;
};

/// The row for an input code of WaitInput at the pointer's row and column,
/// tested in table order; nullptr when none matches (wait again).
const ViewCommand* FindViewCommand(int code, int row, int column);
