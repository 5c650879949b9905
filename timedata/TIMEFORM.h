#pragma once
// The text forms of dates and times shared by all programs and the
// conversions between them: system date MM-DD-YYYY, list date DD.MM.YYYY,
// clock text HH:MM:SS, total text H:MM:SS and counts of seconds; the rule
// for adding a session to a total; calendar days counted as numbers of
// days; the current date and time of day as the
// programs read them (through the clock seam only); and the integer item
// form of the data files.
#include <cstdint>
#include <string>
#include <string_view>

#include "timedata/CLOCK.h"

/// count characters of text from the 0-based position from, as far as they
/// exist (empty when text is shorter).
std::string_view Piece(std::string_view text, size_t from, size_t count);

/// Hours, minutes and seconds of a total text.
struct TotalTime {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
};

/// HH:MM:SS of the magnitude; no wrap at 24 hours. From 100 hours on the
/// hours take as many digits as they need (the text grows past 8 characters).
std::string SecondsToClock(int32_t seconds);
/// HH:MM:SS or HHMMSS; characters are not validated (each counts as its code
/// minus 48); missing characters count as 0.
int32_t ClockToSeconds(std::string_view clock);
/// MM-DD-YYYY to DD.MM.YYYY; missing characters are left out.
std::string ListDate(std::string_view systemDate);

/// The hour digits are told by the length: 7 -> 1, 9 -> 3, 10 -> 4, 11 -> 5,
/// any other length (the empty text included) -> 2.
TotalTime ReadTotal(std::string_view total);
/// The seconds of a total text as ReadTotal reads it.
int64_t SecondsOfTotal(std::string_view total);
/// Hours without leading zeros (at most the last five digits), MM, SS.
std::string FormatTotal(int hours, int minutes, int seconds);
std::string FormatTotal(const TotalTime& total);
/// Adds a session, given as its clock fields (hours, minutes, seconds of
/// SecondsToClock, i.e. of its magnitude): seconds first, then minutes, each
/// sum above 59 reduced by 60 with one carry into the session's next field.
TotalTime AddSessionToTotal(TotalTime total, int32_t sessionSeconds);

/// The numeric value of a text as the old programs read it: leading blanks
/// skipped, an optional sign, then digits up to the first other character;
/// 0 when there are none. Never fails.
int TextValue(std::string_view text);
/// The seconds of a day list's time: exact for H:MM:SS with 1 to 5 hour
/// digits; any other text as the month rule reads it (the hours before the
/// last six characters, at least two; each field by TextValue, seconds and
/// minutes above 59 carried once).
int64_t ListedSeconds(std::string_view total);

/// Whether a text is a total text the programs can read back: empty or "0"
/// (no time yet), or 1 to 5 hour digits, ":", two digits, ":", two digits.
bool IsTotalText(std::string_view text);
/// Whether a text has the shape of a system date (MM-DD-YYYY, digits).
bool IsSystemDate(std::string_view text);

/// A calendar day as a count of days, 1970-01-01 being 0 (Gregorian
/// calendar also before 1582, negative before 1970).
constexpr int64_t DayNumber(int year, int month, int day) {
  const int64_t y = year - (month <= 2);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
/// The calendar date of a day (the time of day is midnight).
LocalTime DateOfDay(int64_t day);

/// The day of a local time's date.
int64_t DayOf(const LocalTime& t);
/// MM-DD-YYYY, DD.MM.YYYY and YYYY-MM-DD (the reports' and the session
/// log's) of a day (the year with four digits).
std::string SystemDateOfDay(int64_t day);
std::string ListDateOfDay(int64_t day);
std::string IsoDateOfDay(int64_t day);
/// The day of a system date MM-DD-YYYY, a list date DD.MM.YYYY or an ISO
/// date YYYY-MM-DD: exactly that shape and a real date of the years 1000 to
/// 9999 (30 February is none); false for anything else.
bool ParseSystemDate(std::string_view text, int64_t& day);
bool ParseListDate(std::string_view text, int64_t& day);
bool ParseIsoDate(std::string_view text, int64_t& day);
/// The day of a list date that is none (a day list's entry, an active-time line).
constexpr int64_t NoListedDay = INT64_MIN;

/// MM-DD-YYYY of a local time.
std::string SystemDate(const LocalTime& t);
/// Seconds since midnight rounded to the whole second: hundredths of 50 or
/// more add one, so the last half second of a day gives 86400.
int32_t TimeOfDaySeconds(const LocalTime& t);

/// Today's date from the clock (MM-DD-YYYY).
std::string SystemDate();
/// The current time of day from the clock, rounded (0 .. 86400).
int32_t TimeOfDaySeconds();
/// The same as HH:MM:SS (24:00:00 in the last half second).
std::string TimeOfDayClock();

/// An integer item: sign position (blank or "-"), digits, one trailing blank.
std::string IntItem(int32_t value);
