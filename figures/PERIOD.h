#pragma once
// Stretches of calendar days for the reports: a date as the user types it
// (German TT.MM.JJJJ or ISO YYYY-MM-DD, as the reports write it), a month
// (JJJJ-MM or MM.JJJJ) or an ISO week JJJJ-Www read into day numbers
// (timedata/TIMEFORM's DayNumber), the ISO week a day belongs to, and the
// texts for them. ISO
// weeks begin on Monday; week 1 is the one that holds the year's first
// Thursday, so the days around New Year may belong to the other year's week.
// Pure functions; no clock or file is read here.
#include <cstdint>
#include <string>
#include <string_view>

/// The day of a German date TT.MM.JJJJ (exactly that shape, a real date of
/// the years 1000 to 9999); false for anything else.
bool ParseGermanDate(std::string_view text, int64_t& day);

/// An ISO week of a year.
struct IsoWeek {
  int year = 0;
  int week = 0;  // 1-53
};

/// The ISO week of a day.
IsoWeek IsoWeekOf(int64_t day);
/// The Monday of a week; the week must exist (see ParseIsoWeek).
int64_t MondayOf(const IsoWeek& w);
/// A week JJJJ-Www (W upper or lower case), years 1000 to 9999; week 53
/// only in a year that has one. false for anything else.
bool ParseIsoWeek(std::string_view text, IsoWeek& w);
/// JJJJ-Www, e.g. "2026-W53".
std::string IsoWeekText(const IsoWeek& w);

/// TT.MM.JJJJ of a day (YYYY-MM-DD: timedata/TIMEFORM's IsoDateOfDay).
std::string GermanDateOfDay(int64_t day);

/// Monday 1 ... Sunday 7.
int IsoWeekday(int64_t day);

/// The form a date or a month was typed in, so that a message can show it
/// back the same way: German TT.MM.JJJJ and MM.JJJJ, or ISO YYYY-MM-DD and
/// JJJJ-MM.
enum class DateForm { German, Iso };
/// A date in either form (exactly that shape, a real date of the years
/// 1000 to 9999); false for anything else.
bool ParseDate(std::string_view text, int64_t& day, DateForm& form);
/// The day written in the form.
std::string DateText(int64_t day, DateForm form);

struct YearMonth {
  int year = 0;
  int month = 0;  // 1-12
};
/// A month JJJJ-MM or MM.JJJJ (years 1000 to 9999); false for anything else.
bool ParseMonth(std::string_view text, YearMonth& m, DateForm& form);
/// The month written in the form.
std::string YearMonthText(const YearMonth& m, DateForm form);
