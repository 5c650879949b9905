#pragma once
// The printout of the month overview's month ("D"): the heading, one line
// per selected day-list entry and the month's summary, sent to the first
// printer as one job, with the reset code of a laser printer where the
// printer takes control codes. A printer that is not ready gets a beep and
// a warning instead. The screen is saved first (SaveScreen); the month
// overview restores it afterwards.
#include <string>
#include <string_view>
#include <vector>

#include "figures/MONTHSUM.h"
#include "timedata/VKFILES.h"

/// Prints SelectedMonth of SelectedYear on PrinterNumber; a failure of the
/// day list or of the job ends in the error handler with ErrorFileIndex 4.
void PrintMonth();

/// The printed lines, each ending in CR LF.
std::string PrintoutHeading(int month, std::string_view year);
std::string PrintoutEntry(const DayListEntry& entry);
std::string PrintoutClosing(const MonthTotals& totals);
/// The whole printout of the month from the day list's entries in file
/// order, without the reset code.
std::string PrintoutText(const std::vector<DayListEntry>& dayList, int month, std::string_view year);
