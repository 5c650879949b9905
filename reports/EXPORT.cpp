/*
 * Builds the lines of a month's list file and keeps track of the one export that can be running.
 * The first ExportEntry replaces the file with the header, and every call appends its entry;
 * ExportFinish adds the summary and clears both flags even if that fails, so the next build starts
 * afresh.
 */
#include "reports/EXPORT.h"

#include <string>

#include "screen/CP437.h"
#include "timedata/DOSFILE.h"
#include "timedata/RESET.h"

namespace {

constexpr int kColumnStop = 14;
constexpr const char* kLineEnd = "\r\n";

// One export lives for one build of the month list.
bool gHeaderWritten = false;
// Kept apart from gHeaderWritten: if the header succeeds but no entry could be appended, no
// summary follows.
bool gEntriesExported = false;
// ExportFinish is given no month and takes the one the last ExportEntry left here.
int gExportMonth = 0;

// The line character is a single byte in code page 437, so repeating it 80 times fills 80 columns.
char LineChar() { return Cp437("─")[0]; }

int AppendLine(const std::string& name, const std::string& line, bool sync = false) {
  return AppendFile(name, line + kLineEnd, sync);
}

}  // namespace

// In an entry line a 10-character date gets 4 blanks, so the total starts at 14; an 8-character
// total ends at 22 and gets 6, so the count starts at 28.
void NextColumnStop(std::string& line) {
  line.append(kColumnStop - line.size() % kColumnStop, ' ');
}

std::string ExportNumber(int value) {
  return CountText(value) + " ";
}

std::string ExportFileName(int month, std::string_view year) {
  return ZeroPadded(month, 2) + "_" + std::string(year) + ".lis";
}

std::string ExportHeader1(int month, std::string_view year) {
  std::string line = "  Datum         Zeit        Sitz";
  NextColumnStop(line);
  return line + MonthAbbrev(month) + "  " + std::string(year) + "               VELKOR V2.0";
}

std::string ExportHeader2() { return std::string(80, LineChar()) + "\r"; }

std::string ExportEntryLine(std::string_view entryDate, std::string_view entryTotal, int entrySessions) {
  std::string line(entryDate);
  NextColumnStop(line);
  line += entryTotal;
  NextColumnStop(line);
  return line + ExportNumber(entrySessions);
}

std::string ExportSummary1() { return std::string(32, LineChar()); }

std::string ExportSummary2(const MonthTotals& totals) {
  std::string line = ExportNumber(totals.days) + "Tage";
  NextColumnStop(line);
  line += HoursText(totals.hours, totals.minutes, totals.seconds);
  NextColumnStop(line);
  return line + ExportNumber(totals.sessions);
}

int ExportEntry(std::string_view entryDate, std::string_view entryTotal, int entrySessions, int month,
                std::string_view year) {
  gExportMonth = month;
  const std::string name = ExportFileName(month, year);
  if (!gHeaderWritten) {
    const std::string header = ExportHeader1(month, year) + kLineEnd + ExportHeader2() + kLineEnd;
    // The flag is set only after success, so a failed header is tried again with the next entry.
    if (const int rc = ReplaceFile(name, header)) return rc;
    gHeaderWritten = true;
  }
  if (const int rc = AppendLine(name, ExportEntryLine(entryDate, entryTotal, entrySessions))) return rc;
  gEntriesExported = true;
  return 0;
}

int ExportFinish(const MonthTotals& totals, std::string_view year) {
  int rc = 0;
  if (gEntriesExported) {
    const std::string name = ExportFileName(gExportMonth, year);
    // the finished file is on the disk when the view shows the month again
    rc = AppendLine(name, ExportSummary1() + kLineEnd + ExportSummary2(totals), true);
  }
  gHeaderWritten = false;
  gEntriesExported = false;
  return rc;
}

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll([] {
  gHeaderWritten = false;
  gEntriesExported = false;
  gExportMonth = 0;
});

}  // namespace
