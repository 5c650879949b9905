/*
 * Converts between typed dates, months or ISO weeks and day numbers. The week functions rest on
 * one another: IsoWeekday finds a week's Thursday or Monday, and ParseIsoWeek sends a candidate
 * through MondayOf and IsoWeekOf to see whether it exists. The parsers check shape and digits
 * before they compute a number.
 */
#include "figures/PERIOD.h"

#include "timedata/TIMEFORM.h"

namespace {

bool Digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The text must have passed Digits. The callers here give it at most four characters, so the int
// cannot overflow.
int Number(std::string_view s) {
  int n = 0;
  for (char c : s) n = n * 10 + (c - '0');
  return n;
}

// Pads but never cuts: a value wider than width keeps all its digits.
std::string Padded(int value, int width) {
  std::string s = std::to_string(value);
  return s.size() >= static_cast<size_t>(width) ? s : std::string(width - s.size(), '0') + s;
}

}  // namespace

int IsoWeekday(int64_t day) {  // day 0 was a Thursday
  // The remainder of a negative day is negative or zero in C++, hence the correction: day -4 gives
  // -1, then 6, and so 7, a Sunday.
  const int64_t r = (day + 3) % 7;
  return static_cast<int>(r < 0 ? r + 7 : r) + 1;
}

bool ParseGermanDate(std::string_view text, int64_t& day) { return ParseListDate(text, day); }

IsoWeek IsoWeekOf(int64_t day) {
  // the week belongs to the year of its Thursday
  const int64_t thursday = day - IsoWeekday(day) + 4;
  const int year = DateOfDay(thursday).year;
  const int64_t first = DayNumber(year, 1, 1);
  return IsoWeek{year, static_cast<int>((thursday - first) / 7 + 1)};
}

int64_t MondayOf(const IsoWeek& w) {
  const int64_t jan4 = DayNumber(w.year, 1, 4);  // always in week 1
  // In 2025, 4 January is a Saturday, so week 1 starts five days earlier, on 2024-12-30.
  return jan4 - IsoWeekday(jan4) + 1 + int64_t{w.week - 1} * 7;
}

bool ParseIsoWeek(std::string_view text, IsoWeek& w) {
  // The length is tested first, which makes the fixed positions below valid.
  if (text.size() != 8 || text[4] != '-' || (text[5] != 'W' && text[5] != 'w')) return false;
  if (!Digits(text.substr(0, 4)) || !Digits(text.substr(6, 2))) return false;
  const IsoWeek got{Number(text.substr(0, 4)), Number(text.substr(6, 2))};
  if (got.year < 1000 || got.week < 1 || got.week > 53) return false;
  // week 53 exists when its Thursday still lies in the year
  if (got.week == 53 && IsoWeekOf(MondayOf(got)).year != got.year) return false;
  w = got;
  return true;
}

std::string IsoWeekText(const IsoWeek& w) { return Padded(w.year, 4) + "-W" + Padded(w.week, 2); }

std::string GermanDateOfDay(int64_t day) { return ListDateOfDay(day); }

namespace {

// JJJJ-MM, or MM.JJJJ: the year's and the month's digits.
bool MonthShape(std::string_view text, std::string_view& y, std::string_view& m, DateForm& form) {
  if (text.size() != 7) return false;
  if (text[4] == '-') {
    y = text.substr(0, 4), m = text.substr(5, 2), form = DateForm::Iso;
  } else if (text[2] == '.') {
    m = text.substr(0, 2), y = text.substr(3, 4), form = DateForm::German;
  } else {
    return false;
  }
  return Digits(y) && Digits(m);
}

}  // namespace

bool ParseDate(std::string_view text, int64_t& day, DateForm& form) {
  // The two shapes exclude each other, so the order of the attempts does not change the result. On
  // failure form keeps its old value.
  if (ParseGermanDate(text, day))
    form = DateForm::German;
  else if (ParseIsoDate(text, day))
    form = DateForm::Iso;
  else
    return false;
  return true;
}

std::string DateText(int64_t day, DateForm form) {
  return form == DateForm::Iso ? IsoDateOfDay(day) : GermanDateOfDay(day);
}

bool ParseMonth(std::string_view text, YearMonth& m, DateForm& form) {
  std::string_view y, mm;
  DateForm f = DateForm::Iso;
  if (!MonthShape(text, y, mm, f)) return false;
  const YearMonth got{Number(y), Number(mm)};
  if (got.year < 1000 || got.month < 1 || got.month > 12) return false;
  // Both results are written after the last check, so a refused text leaves them as they were.
  m = got;
  form = f;
  return true;
}

std::string YearMonthText(const YearMonth& m, DateForm form) {
  return form == DateForm::Iso ? Padded(m.year, 4) + "-" + Padded(m.month, 2)
                               : Padded(m.month, 2) + "." + Padded(m.year, 4);
}
