/*
 * Decides which day-list entries count for a month, adds them up and formats the results. A caller
 * filters with EntrySelected and passes the accepted entries to AddToTotals, which keeps a running
 * sum in the caller's MonthTotals. Dates and times are read by character position.
 */
#include "figures/MONTHSUM.h"

#include <string>

#include "timedata/TIMEFORM.h"

// A text shorter than count comes back whole, which keeps the subtraction from going below zero.
static std::string_view Last(std::string_view text, size_t count) {
  return text.size() <= count ? text : text.substr(text.size() - count);
}

std::string MonthText(std::string_view entryDate) { return std::string(Piece(entryDate, 3, 2)); }

std::string ShortDate(std::string_view entryDate) {
  std::string s(Piece(entryDate, 0, 2));
  s += '.';
  s += Piece(entryDate, 3, 2);
  s += '.';
  s += Last(entryDate, 2);
  return s;
}

bool EntrySelected(std::string_view entryDate, int month, std::string_view year) {
  return TextValue(Piece(entryDate, 3, 2)) == month && Last(entryDate, 4) == year;
}

void AddToTotals(MonthTotals& totals, std::string_view entryTotal, int entrySessions) {
  // a day of 100 hours and more has its hours before the last six characters, ":MM:SS"
  const size_t hourDigits = entryTotal.size() > 8 ? entryTotal.size() - 6 : 2;
  totals.days += 1;
  totals.sessions += entrySessions;
  totals.seconds += TextValue(Piece(entryTotal, hourDigits + 4, 2));
  // Seconds go first so that their carry is in the minutes before those are checked. One
  // subtraction is enough, since two values of at most 59 add up to 118.
  if (totals.seconds > 59) {
    totals.seconds -= 60;
    totals.minutes += 1;
  }
  totals.minutes += TextValue(Piece(entryTotal, hourDigits + 1, 2));
  if (totals.minutes > 59) {
    totals.minutes -= 60;
    totals.hours += 1;
  }
  totals.hours += TextValue(Piece(entryTotal, 0, hourDigits));
}

std::string MonthAbbrev(int month) {
  static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return month >= 1 && month <= 12 ? names[month - 1] : "";
}

std::string GermanMonthName(int month) {
  static const char* const names[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                      "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  return month >= 1 && month <= 12 ? names[month - 1] : "";
}

std::string ZeroPadded(int value, int width) {
  // Putting width zeros in front makes the text at least width long, so the cut below cannot start
  // before its beginning: 7 with width 2 becomes 007, then 07.
  std::string digits = std::string(width, '0') + std::to_string(value);
  return digits.substr(digits.size() - width);
}

std::string HoursText(int hours, int minutes, int seconds) {
  return std::to_string(hours) + ":" + ZeroPadded(minutes, 2) + ":" + ZeroPadded(seconds, 2);
}

std::string CountText(int count) {
  std::string text(count < 0 ? "" : " ");  // the sign position
  return text += std::to_string(count);
}
