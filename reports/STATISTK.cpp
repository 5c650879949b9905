/*
 * Draws the yearly chart over its screen image and keeps it until a key or button comes. For each
 * month the whole day list is read again, summed and drawn at once, so the bars appear in turn.
 * The clock overlay runs and the timer event is off during this time; both are switched back after
 * the wait.
 */
#include "reports/STATISTK.h"

#include <string>
#include <string_view>

#include "frame/ERRHAND.h"
#include "frame/VKGLOBAL.h"
#include "figures/DAYLIST.h"
#include "screen/CP437.h"
#include "screen/MOUSE.h"
#include "screen/OVERLAY.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"

namespace {

// The longest bar fills columns 16 to 65 and stays clear of the total at column 69.
constexpr int kMaxCells = 50;
constexpr int kBarAttr = 112;

void WriteFrame() {
  PrintAttrAt(1, 2, TodayText + Cp437(" │"), 23);
  PrintAttrAt(1, 29, Cp437(" │ *** STATISTIK *** │ "), 31);
  PrintAttrAt(1, 70, Cp437("│"), 23);
  // The full bar is painted first, then the caption over its middle.
  PrintAttrAt(25, 1, RepeatCp437("█", 80), 1);
  PrintAttrAt(25, 24, Cp437("   ABBRUCH MIT JEDER (MAUS)TASTE    "), 79);
}

// One pass over the whole day list for one month.
MonthTotals SumMonth(int month) {
  FailOnError(DayListReopen());
  MonthTotals totals;
  DayListEntry entry;
  while (!DayListAtEnd()) {
    FailOnError(DayListNext(entry));
    if (EntrySelected(entry.entryDate, month, SelectedYear))
      AddToTotals(totals, entry.entryTotal, entry.entrySessions);
  }
  return totals;
}

void DrawBar(int month, const MonthTotals& totals) {
  // Months 1 to 12 take the even rows 2 to 24, between the top line and the caption in row 25.
  const int row = 2 * month;
  const std::string cell = Cp437("▐");
  const int cells = BarCells(totals.hours);
  for (int i = 1; i <= cells; ++i) PrintAttrAt(row, 15 + i, cell, kBarAttr);
  PrintAttrAt(row, 69, ChartHoursText(totals), kBarAttr);
}

}  // namespace

int BarCells(int hours) {
  int cells = hours / 10;
  const int rest = hours % 10;
  // A half goes to the even neighbour: 15 hours give 1 and become 2, while 25 hours give 2 and
  // stay 2.
  if (rest > 5 || (rest == 5 && cells % 2 != 0)) ++cells;
  if (cells < 0) return 0;
  return cells > kMaxCells ? kMaxCells : cells;
}

std::string ChartHoursText(const MonthTotals& t) {
  // With more than three digits the front is cut: 1234 hours show as 234.
  return ZeroPadded(t.hours, 3) + ":" + ZeroPadded(t.minutes, 2) + ":" + ZeroPadded(t.seconds, 2);
}

void DrawChart() {
  FailOnError(LoadScreenImage("VKSTATSK.SCR", false));
  WriteFrame();
  for (int month = 1; month <= 12; ++month) {
    DrawBar(month, SumMonth(month));
    SafePoint();  // the bars appear one after another, the tick clock keeps going
  }
  DayListClose();
}

void StatisticsChart() {
  ErrorFileIndex = 13;
  ClockOverlay(1, 72, 23, 1);
  TimerEventOff();
  DrawChart();
  int row = 0, column = 0;
  WaitInput(row, column);
  ClockOverlay(1, 72, 23, 0);
  TimerEventOn();
}
