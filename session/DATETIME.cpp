/*
 * Parses typed dates and times and runs the console dialogue that settles when a session ended.
 * Each parser cuts its text into numbers and digit widths, checks the ranges, and writes to the
 * caller's LocalTime only once all checks have passed. The dialogue loops on the date, then on the
 * time; the second loop gets the date as a pointer that is null when the date was kept. The clock
 * is read again for each value shown and for each check, because time passes while the user types.
 */
#include "session/DATETIME.h"

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "screen/CONSOLE.h"
#include "screen/CP437.h"
#include "booking/SESSION.h"

namespace {

// Splits at any of the separators; false when a piece is empty or no number.
bool Numbers(std::string_view text, std::string_view separators, std::vector<int>& out, std::vector<size_t>& widths) {
  // Both lists run in parallel: widths[i] is the digit count of out[i], so callers can tell "94"
  // from "1994". After false they may still hold the pieces read before the bad one.
  out.clear();
  widths.clear();
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return false;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find_first_of(separators, start);
    const std::string_view piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // At most four digits keep value below 10000, so it cannot overflow. The empty test refuses
    // leading, doubled and trailing separators: "01..1994" has an empty second piece.
    if (piece.empty() || piece.size() > 4) return false;
    int value = 0;
    for (char c : piece) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    out.push_back(value);
    widths.push_back(piece.size());
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // days[m - 1] needs m from 1 to 12; ParseDate tests the month earlier in the same condition.
  return m == 2 && LeapYear(y) ? 29 : days[m - 1];
}

std::string TwoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

std::string DateText(const LocalTime& t) {
  return WeekdayName(t) + " " + TwoDigits(t.day) + "." + TwoDigits(t.month) + "." + std::to_string(t.year);
}

std::string TimeText(const LocalTime& t) {
  return TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second) + "," + TwoDigits(t.hundredths);
}

void Say(std::string_view utf8) { ConsoleWrite(Cp437(utf8)); }

bool EarlierDay(const LocalTime& a, const LocalTime& b) {
  // The time of day is left out, so the start's own day and today are both still allowed.
  return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

std::string DayText(const LocalTime& t) {
  return TwoDigits(t.day) + "." + TwoDigits(t.month) + "." + std::to_string(t.year);
}

std::string MomentText(const LocalTime& t) {
  return DayText(t) + " " + TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second);
}

// Asks until the answer is empty (keep) or parses; true with a typed value.
bool Ask(std::string_view prompt, std::string_view invalid, int maxLength, bool (*parse)(std::string_view, LocalTime&),
         LocalTime& value) {
  for (;;) {
    Say(prompt);
    const std::string answer = ConsoleReadLine(maxLength);
    if (answer.find_first_not_of(' ') == std::string::npos) return false;
    if (parse(answer, value)) return true;
    Say(invalid);
  }
}

}  // namespace

bool ParseDate(std::string_view text, LocalTime& date) {
  std::vector<int> n;
  std::vector<size_t> w;
  // The count is tested before any w[i] is read, as fewer pieces would be indexed past the end.
  if (!Numbers(text, ".-/", n, w) || n.size() != 3 || w[0] > 2 || w[1] > 2 || (w[2] != 2 && w[2] != 4)) return false;
  int year = n[2];
  // So "79" becomes 2079 and "80" becomes 1980.
  if (w[2] == 2) year += year < 80 ? 2000 : 1900;
  if (year < 1980 || year > 2099 || n[1] < 1 || n[1] > 12 || n[0] < 1 || n[0] > DaysInMonth(year, n[1])) return false;
  date.year = year;
  date.month = n[1];
  date.day = n[0];
  return true;
}

bool ParseTime(std::string_view text, LocalTime& time) {
  std::vector<int> n;
  std::vector<size_t> w;
  if (!Numbers(text, ":.,", n, w) || n.size() > 4) return false;
  for (size_t w1 : w)
    if (w1 > 2) return false;
  // Parts left out become zero, so "7" is 07:00:00,00; w keeps the typed count for the hundredths
  // below.
  n.resize(4, 0);
  if (n[0] > 23 || n[1] > 59 || n[2] > 59) return false;
  time.hour = n[0];
  time.minute = n[1];
  time.second = n[2];
  // A single last digit means tenths: ",4" gives 40, ",04" gives 4. Two digits cannot exceed 99,
  // so the range test above leaves them out.
  time.hundredths = w.size() == 4 && w[3] == 1 ? n[3] * 10 : n[3];
  return true;
}

std::string WeekdayName(const LocalTime& d) {
  static const char* const names[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
  // Zeller's rule for the Gregorian calendar, Sunday first
  int y = d.year, m = d.month;
  if (m < 3) {
    m += 12;
    --y;
  }
  // For 3 March 1994: 3 + 10 + 1994 + 498 - 19 + 4 = 2490, and 2490 % 7 = 5; the shift below turns
  // that into names[4], "Do".
  const int h = (d.day + 13 * (m + 1) / 5 + y + y / 4 - y / 100 + y / 400) % 7;  // 0 = Saturday
  return names[(h + 6) % 7];
}

namespace {

// False when the date is kept with RETURN; a typed one lies between the
// start's day and today.
bool AskDate(const LocalTime& start, LocalTime& date) {
  for (;;) {
    // A refused date stays in date, but RETURN on the next round still gives false, and
    // AskSessionEnd then passes no date on.
    if (!Ask("Neues Datum für die Buchung (TT.MM.JJJJ): ", "Ungültiges Datum\n", 10, ParseDate, date)) return false;
    const LocalTime now = ClockNow();
    if (EarlierDay(date, start))
      Say("Das Datum liegt vor dem Beginn der Sitzung (" + DayText(start) + ").\n");
    else if (EarlierDay(now, date))
      Say("Das Datum liegt in der Zukunft (heute: " + DayText(now) + ").\n");
    else
      return true;
  }
}

// The end from the typed date (if any) and a typed or kept time; false when
// both were kept. The unchanged now is always accepted, even where the
// clock went back below the start.
bool AskTime(const LocalTime& start, const LocalTime* date, LocalTime& end) {
  for (;;) {
    LocalTime typed;
    const bool timeTyped =
        Ask("Neue Uhrzeit für die Buchung (HH:MM:SS): ", "Ungültige Uhrzeit\n", 11, ParseTime, typed);
    if (!timeTyped && !date) return false;
    const LocalTime now = ClockNow();
    // A kept time means the clock's time on the typed day: at 00:30 on 4 March, a typed 3 March
    // gives 3 March 00:30. A refused value stays in end, so end counts only after true.
    end = now;
    if (date) {
      end.year = date->year;
      end.month = date->month;
      end.day = date->day;
    }
    if (timeTyped) {
      end.hour = typed.hour;
      end.minute = typed.minute;
      end.second = typed.second;
      end.hundredths = typed.hundredths;
    }
    if (LocalTimeBefore(now, end))
      Say("Das Ende liegt in der Zukunft (jetzt: " + MomentText(now) + ").\n");
    else if (LocalTimeBefore(end, now) && LocalTimeBefore(end, start))
      Say("Das Ende liegt vor dem Beginn der Sitzung (" + MomentText(start) + ").\n");
    else
      return true;
  }
}

}  // namespace

bool AskSessionEnd(const LocalTime& start, LocalTime& end) {
  Say("Aktuelles Datum: " + DateText(ClockNow()) + "\n");
  LocalTime date;
  const bool dateTyped = AskDate(start, date);
  ConsoleWrite("\n");
  Say("Aktuelle Uhrzeit: " + TimeText(ClockNow()) + "\n");
  return AskTime(start, dateTyped ? &date : nullptr, end);
}
