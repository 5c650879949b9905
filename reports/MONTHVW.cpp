/*
 * Shows the recorded days of one month in two lists and obeys keys and mouse buttons until the
 * user leaves. MonthOverview enters the view, which draws the screen and builds the list, then
 * waits in AwaitCommand. Stepping rebuilds the list in place, while an export enters the view anew
 * with ExportRequested set, so the file is written during that build. SelectedMonth and
 * SelectedYear carry the choice between the functions, and ErrorFileIndex is set ahead of the
 * steps whose failure FailOnError handles.
 */
#include "reports/MONTHVW.h"

#include <string>
#include <string_view>

#include "frame/ERRHAND.h"
#include "frame/SCRSAVE.h"
#include "frame/VKGLOBAL.h"
#include "figures/DAYLIST.h"
#include "reports/EXPORT.h"
#include "reports/PRINTOUT.h"
#include "screen/CP437.h"
#include "screen/MOUSE.h"
#include "screen/OVERLAY.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"
#include "timedata/TIMEFORM.h"
#include "timedata/RESET.h"

// Good for one build: BuildMonthList clears it at its end, so stepping to another month afterwards
// exports nothing.
bool ExportRequested = false;

namespace {

// Rows 6 to 21 give 16 places in each list, 32 together, one more than the longest month has days.
constexpr int kFirstListRow = 6;
constexpr int kLastListRow = 21;
constexpr int kLeftList = 7;
constexpr int kRightList = 46;
constexpr int kEntryAttr = 112;

// Tested in this order. Rows whose conditions cannot overlap (a key and a
// button, the two buttons) are merged; the order among overlapping ones
// (an area before "anywhere") is kept.
constexpr ViewCommand kCommands[] = {
    {.keys = {-77}, .step = ViewStep::NextMonth},
    {.keys = {-75}, .step = ViewStep::PreviousMonth},
    {.keys = {'D', 'd'}, .buttons = LeftButton | RightButton, .row = 25, .firstCol = 50, .lastCol = 66,
     .step = ViewStep::Print, .command = PrintMonth},
    {.keys = {'F', 'f'}, .buttons = LeftButton | RightButton, .row = 25, .firstCol = 69, .lastCol = 80,
     .step = ViewStep::Export},
    {.buttons = LeftButton, .step = ViewStep::PreviousMonth},
    {.buttons = RightButton, .step = ViewStep::NextMonth},
    {.keys = {27}, .buttons = MiddleButton, .step = ViewStep::Leave},
};

std::string Blocks(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += Cp437("█");
  return s;
}

void FillEmptyYear() {
  if (SelectedYear.empty()) SelectedYear = StartYear;
}

void WriteCaptions() {
  PrintAttrAt(1, 2, TodayText + Cp437(" │"), 23);
  PrintAttrAt(1, 70, Cp437("│ ") + TimeOfDayClock(), 23);
  PrintAttrAt(2, 31, Cp437("│ Monatsüberblick │"), 32);
  PrintAttrAt(24, 18, Cp437("  ABBRUCH MIT [ESC] ODER MITTLEREN MAUSTASTE  "), 79);
  PrintAttrAt(25, 1, Cp437(" Mit ←→ Cursortasten wählen  │"), 31);
  PrintAttrAt(25, 49, Cp437("│   D → DRUCKEN   │   F → FILE "), 31);
}

void EnterView() {
  ErrorFileIndex = 20;
  FailOnError(LoadScreenImage("vkbuch.scr", false));
  ClockOverlay(1, 72, 23, 1);
  MouseShow();
  FillEmptyYear();
  WriteCaptions();
  BuildMonthList();
}

// Covers both lists before a build, so a shorter month leaves no entries of the previous one
// standing.
void PaintFields() {
  static const struct { int column, width; } kFields[] = {{7, 8}, {18, 8}, {31, 5}, {46, 8}, {57, 8}, {67, 5}};
  for (int row = kFirstListRow; row <= kLastListRow; ++row)
    for (const auto& f : kFields) PrintAttrAt(row, f.column, Blocks(f.width), 7);
}

void ShowEntry(const DayListEntry& e, int row, int column) {
  PrintAttrAt(row, column, ShortDate(e.entryDate), kEntryAttr);
  PrintAttrAt(row, column + 11, e.entryTotal, kEntryAttr);
  PrintAttrAt(row, column + 23, CountText(e.entrySessions), kEntryAttr);
}

void DrawSummary(const MonthTotals& t, const std::string& abbrev) {
  PrintAttrAt(22, 8, Blocks(20), 2);
  PrintAttrAt(22, 45, Blocks(30), 2);
  PrintAttrAt(22, 6, Cp437("  Gesamtüberblick: ") + abbrev + " " + SelectedYear + "   ", 47);
  PrintAttrAt(22, 46, CountText(t.days) + " Tage" + "   ", 47);
  PrintAttrAt(22, 57, HoursText(t.hours, t.minutes, t.seconds), 47);
  PrintAttrAt(22, 68, CountText(t.sessions), 47);
  // The separators come last because the texts before them run over their columns: " 31 Tage" with
  // three more blanks, written at 46, reaches column 56 and covers 55.
  PrintAttrAt(22, 66, Cp437("│"), 32);
  PrintAttrAt(22, 55, Cp437("│"), 32);
}

// Unused places in keys are 0 and are skipped; otherwise a row with buttons only would answer to
// code 0.
bool HasKey(const ViewCommand& c, int code) {
  for (int key : c.keys)
    if (key != 0 && key == code) return true;
  return false;
}

// Codes 1000, 1001 and 1002 become the masks 1, 2 and 4. The range is tested first, since a key
// code would give an invalid shift. A row of 0 means the button counts anywhere on the screen.
bool HasButton(const ViewCommand& c, int code, int row, int column) {
  if (code < 1000 || code > 1002) return false;
  const int mask = 1 << (code - 1000);
  if ((c.buttons & mask) == 0) return false;
  return c.row == 0 || (row == c.row && column >= c.firstCol && column <= c.lastCol);
}

// May leave 0 or 13 in SelectedMonth; BuildMonthList turns these into 12 and 1 before using them.
// The year stays as it is, so stepping goes round within one year.
void StepMonth(int delta) {
  SelectedMonth += delta;
  BuildMonthList();
}

// Waits for commands until one leaves the view or asks for it anew.
ViewStep AwaitCommand() {
  for (;;) {
    int row = 0, column = 0;
    const int code = WaitInput(row, column);
    const ViewCommand* c = FindViewCommand(code, row, column);
    if (!c) continue;
    switch (c->step) {
      case ViewStep::NextMonth:
        StepMonth(1);
        break;
      case ViewStep::PreviousMonth:
        StepMonth(-1);
        break;
      case ViewStep::Print:
        // The table's only row with the Print step also sets command, so the pointer is not null
        // here. Another Print row would have to set it too.
        c->command();
        RestoreScreen();
        break;
      case ViewStep::Export:
      case ViewStep::Leave:
        return c->step;
    }
  }
}

// Switches off the clock that EnterView put at the same place.
void LeaveView() {
  MouseHide();
  ClockOverlay(1, 72, 23, 0);
  TimerEventOn();
}

}  // namespace

// The first match wins: a left click at row 25, column 55 finds Print, although the later row for
// the left button anywhere would also fit.
const ViewCommand* FindViewCommand(int code, int row, int column) {
  for (const auto& c : kCommands)
    if (HasKey(c, code) || HasButton(c, code, row, column)) return &c;
  return nullptr;
}

void BuildMonthList() {
  FillEmptyYear();
  if (SelectedMonth == 13) SelectedMonth = 1;
  if (SelectedMonth == 0) SelectedMonth = 12;
  ErrorFileIndex = 4;
  FailOnError(DayListReopen());
  int listRow = kFirstListRow;
  int listColumn = kLeftList;
  PaintFields();
  const std::string abbrev = MonthAbbrev(SelectedMonth);
  MonthTotals totals;
  DayListEntry entry;
  while (!DayListAtEnd()) {
    FailOnError(DayListNext(entry));
    // The 17th shown entry finds listRow at 22 and moves to row 6 of the right list.
    if (listRow > kLastListRow) {
      listRow = kFirstListRow;
      listColumn = kRightList;
    }
    // Entries of other months are passed over before listRow moves, so they leave no gaps and do
    // not enter the totals.
    if (!EntrySelected(entry.entryDate, SelectedMonth, SelectedYear)) continue;
    AddToTotals(totals, entry.entryTotal, entry.entrySessions);
    ErrorFileIndex = 5;
    ShowEntry(entry, listRow, listColumn);
    if (ExportRequested)
      FailOnError(ExportEntry(entry.entryDate, entry.entryTotal, entry.entrySessions, SelectedMonth, SelectedYear));
    ++listRow;
  }
  // Called for every build; when no entry was exported it writes nothing.
  FailOnError(ExportFinish(totals, SelectedYear));
  DrawSummary(totals, abbrev);
  ExportRequested = false;
}

void MonthOverview() {
  ViewStep step;
  do {
    EnterView();
    step = AwaitCommand();
    // Must be set before the loop enters the view again, because the build inside EnterView reads
    // it.
    if (step == ViewStep::Export) ExportRequested = true;
  } while (step == ViewStep::Export);
  LeaveView();
}

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll([] { ExportRequested = false; });

}  // namespace
