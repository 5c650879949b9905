#include "session/DATETIME.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "screen/CONSOLE.h"
#include "screen/CP437.h"

namespace {

// Splits at any of the separators; false when a piece is empty or no number.
bool Numbers(std::string_view text, std::string_view separators, std::vector<int>& out, std::vector<size_t>& widths) {
  out.clear();
  widths.clear();
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return false;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find_first_of(separators, start);
    const std::string_view piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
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

// Sets the clock to t; says so when it may not, and the clock stays.
void SetClock(const LocalTime& t, std::string_view what) {
  const int err = ClockSet(t);
  if (err == 0) return;
  const std::string why = err == EPERM ? "keine Berechtigung" : "Fehler " + std::to_string(err);
  Say("Die Systemuhr konnte nicht gestellt werden (" + why + ").\n");
  Say(std::string(what) + " bleibt unverändert.\n");
}

// Asks until the answer is empty (keep) or parses; true with a value to set.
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
  if (!Numbers(text, ".-/", n, w) || n.size() != 3 || w[0] > 2 || w[1] > 2 || (w[2] != 2 && w[2] != 4)) return false;
  int year = n[2];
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
  n.resize(4, 0);
  if (n[0] > 23 || n[1] > 59 || n[2] > 59) return false;
  time.hour = n[0];
  time.minute = n[1];
  time.second = n[2];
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
  const int h = (d.day + 13 * (m + 1) / 5 + y + y / 4 - y / 100 + y / 400) % 7;  // 0 = Saturday
  return names[(h + 6) % 7];
}

void DateCommand() {
  Say("Aktuelles Datum: " + DateText(ClockNow()) + "\n");
  LocalTime typed;
  if (!Ask("Neues Datum (TT.MM.JJJJ): ", "Ungültiges Datum\n", 10, ParseDate, typed)) return;
  LocalTime t = ClockNow();  // the time of day goes on while the user types
  t.year = typed.year;
  t.month = typed.month;
  t.day = typed.day;
  SetClock(t, "Das Datum");
}

void TimeCommand() {
  Say("Aktuelle Uhrzeit: " + TimeText(ClockNow()) + "\n");
  LocalTime typed;
  if (!Ask("Neue Uhrzeit (HH:MM:SS): ", "Ungültige Uhrzeit\n", 11, ParseTime, typed)) return;
  LocalTime t = ClockNow();
  t.hour = typed.hour;
  t.minute = typed.minute;
  t.second = typed.second;
  t.hundredths = typed.hundredths;
  SetClock(t, "Die Uhrzeit");
}
