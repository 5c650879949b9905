#pragma once
// The month's export file, "MM_YYYY.lis" in the current directory: two
// header lines, one line per exported entry and two summary lines, in code
// page 437 with CR LF. It is written during one build of the month overview:
// the first exported entry starts a fresh file, every line is appended with
// the file opened and closed around it, so whatever was written before a
// failure is on disk. A month without selected entries writes nothing.
#include <string>
#include <string_view>

#include "figures/MONTHSUM.h"

/// Blanks up to the next position that is a multiple of 14 (counted from 0);
/// a line ending exactly on one gets 14 blanks.
void NextColumnStop(std::string& line);
/// A number as the files write it: sign position, digits, one blank.
std::string ExportNumber(int value);

/// The file name of a month: two-digit month, "_", year, ".lis".
std::string ExportFileName(int month, std::string_view year);

/// The lines without their line end. The second header line carries one
/// more carriage return of its own, so it ends 13, 13, 10 in the file.
std::string ExportHeader1(int month, std::string_view year);
std::string ExportHeader2();
std::string ExportEntryLine(std::string_view entryDate, std::string_view entryTotal, int entrySessions);
std::string ExportSummary1();
std::string ExportSummary2(const MonthTotals& totals);

/// Writes one selected entry of the build (the header first when this build
/// has not written it yet). Returns 0 or the error code of the failure.
int ExportEntry(std::string_view entryDate, std::string_view entryTotal, int entrySessions, int month,
                std::string_view year);
/// Appends the summary when this build exported entries, and ends the
/// export. Returns 0 or the error code of the failure.
int ExportFinish(const MonthTotals& totals, std::string_view year);
