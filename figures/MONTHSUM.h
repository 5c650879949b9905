#pragma once
// The month rule shared by the month overview, its export, the printout and
// the statistics chart: which day-list entries belong to a month of a year,
// how they add up to the month's totals, and the texts shown for them. Pure
// functions over texts; no file, screen or program-wide value is touched.
#include <string>
#include <string_view>

#include "timedata/TIMEFORM.h"

/// A month's sums. Zero before every build of a list or chart pass. Wider
/// than the 16 bits of old so that a garbage day list cannot wrap them.
struct MonthTotals {
  int days = 0;
  int sessions = 0;
  int hours = 0;    // no upper bound
  int minutes = 0;  // 0-59 for well-formed entries
  int seconds = 0;  // 0-59 for well-formed entries
};

/// Characters 4-5 of the date (DD.MM.YYYY), as far as they exist.
std::string MonthText(std::string_view entryDate);
/// DD.MM.YY: characters 1-2, ".", the month text, ".", the last two characters.
std::string ShortDate(std::string_view entryDate);

/// Selected: the month number equals month and the year text equals year
/// character for character.
bool EntrySelected(std::string_view entryDate, int month, std::string_view year);

/// Adds one selected entry: hours, minutes and seconds are the values of
/// characters 1-2, 4-5 and 7-8 of the total (of a total longer than 8
/// characters, a day of 100 hours and more: all but the last six, then the
/// two pairs after them); each carry is applied once.
void AddToTotals(MonthTotals& totals, std::string_view entryTotal, int entrySessions);

/// "Jan" ... "Dec" for 1-12, "" for any other number.
std::string MonthAbbrev(int month);
/// "Januar" ... "Dezember" (UTF-8) for 1-12, "" for any other number.
std::string GermanMonthName(int month);

/// The decimal text of value with zeros in front, cut to its last `width`
/// characters: (7, 2) gives "07", (1234, 3) gives "234".
std::string ZeroPadded(int value, int width);

/// Hours without leading zeros, ":", minutes and seconds with two digits.
std::string HoursText(int hours, int minutes, int seconds);

/// A count with its sign position: " 12", "-3".
std::string CountText(int count);
