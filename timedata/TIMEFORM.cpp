/*
 * Converts between seconds, clock texts, running totals, day numbers and the three written date
 * forms. Day numbers are the common ground for dates: parsers check a text and produce one, and
 * formatters go back through DateOfDay. Totals are texts whose hour part varies from one to five
 * digits, so their readers work out the field positions from the length. The functions keep no
 * state; those without a time argument read the current clock on each call.
 */
#include "timedata/TIMEFORM.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

std::string TwoDigits(int64_t value) {
  // the status line formats a dozen of these a second; printf was a fifth of its work
  if (value >= 0 && value < 100) return {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(value));
  return buf;
}

// The numeric value of a piece: leading blanks skipped, digits up to the
// first other character, 0 when there are none.
int LeadingNumber(std::string_view piece) {
  size_t i = 0;
  while (i < piece.size() && piece[i] == ' ') ++i;
  int value = 0;
  for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) value = value * 10 + (piece[i] - '0');
  return value;
}

// The value of count digits from text[at]; -1 when one is no digit.
int DigitsAt(std::string_view text, size_t at, size_t count) {
  // Doesn't check the length: the caller must make sure that at + count lies within the text.
  int n = 0;
  for (size_t i = at; i < at + count; ++i) {
    // A character below '0' wraps round to a huge unsigned number, so one comparison catches both
    // sides.
    const unsigned d = static_cast<unsigned char>(text[i]) - static_cast<unsigned>('0');
    if (d > 9) return -1;
    n = n * 10 + static_cast<int>(d);
  }
  return n;
}

bool AllDigits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string_view Piece(std::string_view text, size_t from, size_t count) {
  // substr throws when the start lies past the end; this returns an empty piece instead, which the
  // number readers take as 0.
  if (from >= text.size()) return {};
  return text.substr(from, count);
}

LocalTime DateOfDay(int64_t day) {
  // Counts from 1 March of year 0, so that the leap day comes last in its year. Day 0 gives z
  // 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, which is 1 January 1970.
  const int64_t z = day + 719468;
  // Division truncates towards zero; the offset makes it round down for days before the era start.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  LocalTime t;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the year that began the March before, hence the added one.
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
  return t;
}

std::string SecondsToClock(int32_t seconds) {
  // The sign is dropped: -3661 gives 01:01:01. Widening first keeps the smallest int32_t from
  // overflowing.
  const int64_t value = std::llabs(static_cast<int64_t>(seconds));
  const int64_t rest = value % 3600;
  return TwoDigits(value / 3600) + ":" + TwoDigits(rest / 60) + ":" + TwoDigits(rest % 60);
}

int32_t ClockToSeconds(std::string_view clock) {
  size_t pos = 0;
  int field[3] = {0, 0, 0};
  // Takes two characters per field and skips one colon before either. Missing characters count as
  // 0, so "12:30" gives 45000.
  for (int& f : field) {
    for (int digit = 0; digit < 2; ++digit) {
      if (pos < clock.size() && clock[pos] == ':') ++pos;
      const int d = pos < clock.size() ? static_cast<unsigned char>(clock[pos]) - 48 : 0;
      if (pos < clock.size()) ++pos;
      f = f * 10 + d;
    }
  }
  return field[0] * 3600 + field[1] * 60 + field[2];
}

std::string ListDate(std::string_view systemDate) {
  return std::string(Piece(systemDate, 3, 2)) + "." + std::string(Piece(systemDate, 0, 2)) + "." +
         std::string(Piece(systemDate, 6, 4));
}

TotalTime ReadTotal(std::string_view total) {
  // The length fixes the hour width: "123:45:06" has 9 characters, so 3 are hours. Any length not
  // listed is read with two.
  size_t hourDigits = 2;
  switch (total.size()) {
    case 7: hourDigits = 1; break;
    case 9: hourDigits = 3; break;
    case 10: hourDigits = 4; break;
    case 11: hourDigits = 5; break;
    default: break;
  }
  TotalTime t;
  t.hours = LeadingNumber(Piece(total, 0, hourDigits));
  t.minutes = LeadingNumber(Piece(total, hourDigits + 1, 2));
  t.seconds = LeadingNumber(total.size() >= 2 ? total.substr(total.size() - 2) : total);
  return t;
}

std::string FormatTotal(int hours, int minutes, int seconds) {
  std::string h = std::to_string(std::llabs(static_cast<long long>(hours)));
  // Keeps the last five digits, so 123456 hours are written as 23456 and the text stays within the
  // 11 characters ReadTotal knows.
  if (h.size() > 5) h = h.substr(h.size() - 5);
  return h + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

std::string FormatTotal(const TotalTime& total) { return FormatTotal(total.hours, total.minutes, total.seconds); }

int64_t SecondsOfTotal(std::string_view total) {
  const TotalTime t = ReadTotal(total);
  return int64_t{t.hours} * 3600 + t.minutes * 60 + t.seconds;
}

// One carry per field is enough as long as the total comes in with minutes and seconds below 60.
// 0:59:30 plus 45 seconds: 75 seconds become 15, the carried minute makes 60, and the result is
// 1:00:15.
TotalTime AddSessionToTotal(TotalTime total, int32_t sessionSeconds) {
  const int64_t magnitude = std::llabs(static_cast<int64_t>(sessionSeconds));
  int sessionHours = static_cast<int>(magnitude / 3600);
  int sessionMinutes = static_cast<int>(magnitude % 3600 / 60);
  const int sessionSecs = static_cast<int>(magnitude % 60);
  total.seconds += sessionSecs;
  if (total.seconds > 59) {
    total.seconds -= 60;
    ++sessionMinutes;
  }
  total.minutes += sessionMinutes;
  if (total.minutes > 59) {
    total.minutes -= 60;
    ++sessionHours;
  }
  total.hours += sessionHours;
  return total;
}

int TextValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Clamping at each digit also keeps the product in range however long the digit string is.
    if (value > INT_MAX) value = INT_MAX;  // garbage stays a number
  }
  return static_cast<int>(negative ? -value : value);
}

int64_t ListedSeconds(std::string_view total) {
  // These lengths leave one to five hour digits before the six characters of ":MM:SS", so the
  // reads below stay inside the text.
  if (total.size() >= 7 && total.size() <= 11) {
    const size_t h = total.size() - 6;
    const int hours = DigitsAt(total, 0, h), minutes = DigitsAt(total, h + 1, 2), seconds = DigitsAt(total, h + 4, 2);
    if (total[h] == ':' && total[h + 3] == ':' && hours >= 0 && minutes >= 0 && minutes <= 59 && seconds >= 0 &&
        seconds <= 59)
      return int64_t{hours} * 3600 + minutes * 60 + seconds;
  }
  // Texts that aren't well formed are read leniently, carrying at most one minute and one hour:
  // "10:75:00" counts as 11:15:00, or 40500 seconds.
  const size_t hourDigits = total.size() > 8 ? total.size() - 6 : 2;
  int64_t seconds = TextValue(Piece(total, hourDigits + 4, 2)), minutes = 0, hours = 0;
  if (seconds > 59) {
    seconds -= 60;
    minutes = 1;
  }
  minutes += TextValue(Piece(total, hourDigits + 1, 2));
  if (minutes > 59) {
    minutes -= 60;
    hours = 1;
  }
  hours += TextValue(Piece(total, 0, hourDigits));
  return hours * 3600 + minutes * 60 + seconds;
}

bool IsTotalText(std::string_view text) {
  // An empty text and a bare "0" also pass as totals. Otherwise only the form is checked, not
  // whether minutes and seconds are below 60.
  if (text.empty() || text == "0") return true;
  if (text.size() < 7 || text.size() > 11) return false;
  const size_t h = text.size() - 6;
  return AllDigits(text.substr(0, h)) && text[h] == ':' && AllDigits(text.substr(h + 1, 2)) &&
         text[h + 3] == ':' && AllDigits(text.substr(h + 4, 2));
}

bool IsSystemDate(std::string_view text) {
  // Checks the form alone, so 99-99-9999 passes; ParseSystemDate also demands a real date.
  return text.size() == 10 && AllDigits(text.substr(0, 2)) && text[2] == '-' && AllDigits(text.substr(3, 2)) &&
         text[5] == '-' && AllDigits(text.substr(6, 4));
}

int64_t DayOf(const LocalTime& t) { return DayNumber(t.year, t.month, t.day); }

namespace {

// "%02d", "%04d": the day list is written day by day in these.
std::string Padded(int value, size_t width) {
  std::string s = std::to_string(value);
  return s.size() >= width ? s : std::string(width - s.size(), '0') + s;
}

bool LeapYear(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

// A day when year-month-day is a real date of the years 1000 to 9999. The
// reports read every entry of a list of decades: no round trip through
// DateOfDay here.
bool RealDay(int y, int m, int d, int64_t& out) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The lower bounds also turn away the -1 that DigitsAt gives for a non-digit. On failure out
  // keeps its old value.
  if (y < 1000 || m < 1 || m > 12 || d < 1) return false;
  if (d > kDays[m - 1] + (m == 2 && LeapYear(y))) return false;
  out = DayNumber(y, m, d);
  return true;
}

}  // namespace

std::string SystemDateOfDay(int64_t day) {
  const LocalTime t = DateOfDay(day);
  return Padded(t.month, 2) + "-" + Padded(t.day, 2) + "-" + Padded(t.year, 4);
}

std::string ListDateOfDay(int64_t day) {
  const LocalTime t = DateOfDay(day);
  return Padded(t.day, 2) + "." + Padded(t.month, 2) + "." + Padded(t.year, 4);
}

bool ParseSystemDate(std::string_view text, int64_t& day) {
  // The length must be tested first, since the separators and digits are then read by position.
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return false;
  return RealDay(DigitsAt(text, 6, 4), DigitsAt(text, 0, 2), DigitsAt(text, 3, 2), day);
}

bool ParseListDate(std::string_view text, int64_t& day) {
  if (text.size() != 10 || text[2] != '.' || text[5] != '.') return false;
  return RealDay(DigitsAt(text, 6, 4), DigitsAt(text, 3, 2), DigitsAt(text, 0, 2), day);
}

std::string IsoDateOfDay(int64_t day) {
  const LocalTime t = DateOfDay(day);
  return Padded(t.year, 4) + "-" + Padded(t.month, 2) + "-" + Padded(t.day, 2);
}

bool ParseIsoDate(std::string_view text, int64_t& day) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  return RealDay(DigitsAt(text, 0, 4), DigitsAt(text, 5, 2), DigitsAt(text, 8, 2), day);
}

std::string SystemDate(const LocalTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month, t.day, t.year);
  return buf;
}

int32_t TimeOfDaySeconds(const LocalTime& t) {
  // Rounds to the nearest second, so 23:59:59.50 gives 86400, one more than the last second of the
  // day.
  return (t.hour * 60 + t.minute) * 60 + t.second + (t.hundredths >= 50 ? 1 : 0);
}

std::string SystemDate() { return SystemDate(ClockNow()); }
int32_t TimeOfDaySeconds() { return TimeOfDaySeconds(ClockNow()); }
std::string TimeOfDayClock() { return SecondsToClock(TimeOfDaySeconds()); }

std::string IntItem(int32_t value) {
  const std::string digits = std::to_string(std::llabs(static_cast<long long>(value)));
  // The sign place is always filled and a blank follows: 5 becomes " 5 " and -5 becomes "-5 ".
  return (value < 0 ? "-" : " ") + digits + " ";
}
