/*
 * Turns the selected month of the day list into plain text lines and sends them to the printer as
 * one job. PrintMonth saves the screen, checks the printer, reads the whole day list and lets
 * PrintoutText filter and add up the entries between heading and closing. The text functions touch
 * no device or global, so the layout can be tested alone. Failures after the printer check go to
 * the error handler.
 */
#include "reports/PRINTOUT.h"

#include "frame/ERRHAND.h"
#include "frame/SCRSAVE.h"
#include "frame/VKGLOBAL.h"
#include "figures/DAYLIST.h"
#include "screen/CP437.h"
#include "screen/MOUSE.h"
#include "screen/PRINTER.h"
#include "screen/SPEAKER.h"
#include "screen/VIDEO.h"

namespace {

const std::string Rule(34, '-');

// Blanks up to column n (1-based); a tab never moves back.
void TabTo(std::string& line, int column) {
  // Column 4 on an empty line gives three blanks, so the next text starts in column 4.
  if (line.size() < static_cast<size_t>(column - 1)) line.resize(column - 1, ' ');
}

std::string Line(std::string text) { return text + "\r\n"; }

std::string RuleLine() {
  std::string line;
  TabTo(line, 2);
  return Line(line + Rule);
}

void WarnNotReady() {
  PlayToneString("L32O3EC");
  Locate(21, 5);
  PrintAttr(Cp437("  ACHTUNG! DER DRUCKER IST AUSGESCHALTET ODER KEIN PAPIER VORHANDEN !  "), 79);
  int row = 0, column = 0;
  // The key or click only acknowledges the warning; its code and position are dropped.
  WaitInput(row, column);
}

bool LaserPrinter() { return PrinterKind == "L" || PrinterKind == "l"; }

// A laser printer's page eject: its reset where control codes reach it as
// they are; through a text filter, which would print the reset as garbage,
// a form feed, which the filter turns into a new page.
std::string PageEject(int printer) {
  if (PrinterTakesControlCodes(printer)) return std::string{char(27), 'E'};
  return std::string(1, '\f');
}

}  // namespace

std::string PrintoutHeading(int month, std::string_view year) {
  std::string columns;
  TabTo(columns, 4);
  columns += "Datum";
  TabTo(columns, 16);
  columns += "Zeit";
  TabTo(columns, 26);
  columns += "Sitzungen";
  return Line("") + Line(" Gesamtueberblick: " + MonthAbbrev(month) + " " + std::string(year)) + Line("") +
         Line(columns) + RuleLine() + Line("");
}

std::string PrintoutEntry(const DayListEntry& entry) {
  std::string line;
  TabTo(line, 2);
  line += ShortDate(entry.entryDate);
  TabTo(line, 14);
  line += entry.entryTotal;
  TabTo(line, 29);
  // CountText puts a blank before the number, so the first digit stands in column 30.
  line += CountText(entry.entrySessions);
  return Line(line);
}

std::string PrintoutClosing(const MonthTotals& totals) {
  std::string sums;
  TabTo(sums, 2);
  sums += CountText(totals.days) + " Tage";
  TabTo(sums, 14);
  sums += HoursText(totals.hours, totals.minutes, totals.seconds);
  TabTo(sums, 29);
  sums += CountText(totals.sessions);
  return Line("") + RuleLine() + Line("") + Line(sums) + Line("");
}

std::string PrintoutText(const std::vector<DayListEntry>& dayList, int month, std::string_view year) {
  std::string text = PrintoutHeading(month, year);
  MonthTotals totals;
  for (const DayListEntry& entry : dayList) {
    if (!EntrySelected(entry.entryDate, month, year)) continue;
    AddToTotals(totals, entry.entryTotal, entry.entrySessions);
    text += PrintoutEntry(entry);
  }
  return text + PrintoutClosing(totals);
}

void PrintMonth() {
  // Comes before the printer check because the warning overwrites row 21, and the caller restores
  // the screen in either case.
  SaveScreen();
  if (PrinterReady(PrinterNumber) == 0) return WarnNotReady();
  if (SelectedYear.empty()) SelectedYear = StartYear;
  // A month stepped past either end wraps within the same year.
  if (SelectedMonth == 13) SelectedMonth = 1;
  if (SelectedMonth == 0) SelectedMonth = 12;
  // Stays in force to the end, so a failed print job is also reported under 4.
  ErrorFileIndex = 4;
  FailOnError(DayListReopen());
  std::vector<DayListEntry> dayList;
  while (!DayListAtEnd()) {
    DayListEntry entry;
    FailOnError(DayListNext(entry));
    dayList.push_back(entry);
  }
  // The whole month is one job, so a failure part-way prints nothing.
  std::string text = PrintoutText(dayList, SelectedMonth, SelectedYear);
  // The eject belongs to the same job, after the last line.
  if (LaserPrinter()) text += PageEject(PrinterNumber);
  // PrintText reports success as -1; any other result is a failure.
  if (PrintText(PrinterNumber, text) != -1) ErrorHandler(PrinterLastError());
}
