#pragma once
// The recorded time as figures for scripts: what a session end now would
// book (the running session, today, the overall total) and the days and
// months of the day list summed by the month rule, with today's time so far
// as an open day. Pure functions of the state record, the session's journal
// and the clocks, and the list's entries; the caller reads the files and
// never writes them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "booking/ACTDAYS.h"
#include "booking/SESSION.h"
#include "timedata/VKFILES.h"

struct LiveFigures {
  std::string date;            // today, YYYY-MM-DD
  bool running = false;
  int64_t sessionSeconds = 0;  // the running session so far
  int64_t todaySeconds = 0;    // today's time, the running session's share included
  int sessionsToday = 0;
  int64_t totalSeconds = 0;    // the overall total, the running session included
  int64_t sessionStart = 0;    // the running session's start, Unix time; 0 when none runs
  int64_t todayMidnight = 0;   // the local midnight that began today, Unix time
  std::optional<int64_t> activeSeconds;  // today's active time; none when not known
};

/// A day of the reports: a list entry, a day the state record holds that is
/// not listed yet, or today (open: its time still grows).
struct ReportDay {
  DayListEntry entry;
  bool open = false;
  std::optional<int64_t> activeSeconds;
  /// The day's first use and last use on its clock (seconds since its
  /// midnight, 86400 for a use up to the next one), from the session log;
  /// none for a day the log has no piece of (before it began, or set since).
  std::optional<int32_t> first = {}, last = {};
};

struct Snapshot {
  LiveFigures live;
  std::vector<ReportDay> unlisted;  // the days a stop now would list, then today
  bool activeKnown = false;         // the running session's watcher noted its active time
  ActiveSums active;                // the running session's active time by day
  int64_t today = 0;                // the day of now
  std::vector<int64_t> takenListed;  // the days of the list's last entries a stop now takes back into its days
  std::vector<LogLine> open;        // the running session's pieces, as a stop now would log them
  std::vector<LogLine> recut;       // its other lines: what it gives the days it takes back (before open)
};

/// The entries a stop now takes back left out of days read from the list
/// (the list's last ones, as far as days holds them).
void LeaveOutTaken(const Snapshot& s, std::vector<ReportDay>& days);

/// Whether a session runs: its journal is there (a session's start writes
/// it, its end removes it). The state record alone cannot tell a running
/// session from the last one that ended.
bool SessionRunning(const SessionNow& now);

/// The figures at now from the record, as a session end now would leave them
/// when a session runs (slept time left out). lastListed is the date of the
/// day list's last entry ("" for none): a day the list already ends with is
/// not added again.
Snapshot TakeSnapshot(const StateRecord& record, const std::string& lastListed, const SessionNow& now);

/// The active seconds of a day: the booked ones and the running session's
/// share; none when neither is known (also for NoListedDay).
std::optional<int64_t> ActiveOfDay(const Snapshot& s, const ActiveSums& booked, int64_t day);
/// Today's active time into s.live, and each day's into days.
void AddActiveTime(Snapshot& s, const ActiveSums& booked, std::vector<ReportDay>& days);

/// Each day's first and last use from the session log's lines of those
/// days (in file order) and the running session's pieces.
void AddFirstAndLast(const std::vector<LogLine>& logged, const Snapshot& s, std::vector<ReportDay>& days);

/// Sums of one month or one year, by the month rule.
struct PeriodRow {
  std::string label;  // YYYY-MM-DD for a day, YYYY-MM for a month
  int64_t seconds = 0;
  int sessions = 0;
  int days = 0;
  bool open = false;
  std::optional<int64_t> activeSeconds;  // of the days whose active time is known
  std::optional<int32_t> first = {}, last = {};  // a day's first and last use (ReportDay)
};

/// The averages of a period over the days of it the record knew: from the
/// first day it knows (the day list's first, else the state file's) to
/// today. A weekday's average is over all those days of that weekday, used
/// or not, so that the seven add up to the week's; none where no such day
/// was known (a period still to come).
struct PeriodAverages {
  std::optional<int64_t> perDayUsed;  // over the days with time
  std::optional<int64_t> perWeek;
  std::optional<int64_t> perWeekday[7];  // Monday first
  int daysUsed = 0;
  int daysKnown = 0;
};

enum class PeriodKind { Month, Year, Days };

struct PeriodReport {
  PeriodKind kind = PeriodKind::Month;
  std::string label;          // YYYY-MM, YYYY, or for days the ISO week JJJJ-Www ("" for none)
  int64_t fromDay = 0, toDay = 0;  // days: the first and the last day
  std::vector<PeriodRow> rows;  // the selected days, or the twelve months
  std::vector<PeriodRow> days;  // a year: its selected days as well (for its picture)
  PeriodRow total;
  bool running = false;       // a session runs: the open day's time still grows
  std::optional<PeriodAverages> average;
  bool decimalHours = false;  // times as hours with two decimals
};

/// The period's German heading: "März 2024", "Jahr 2024", "04.03.2024 bis
/// 10.03.2024", "Woche 2024-W10: 04.03.2024 bis 10.03.2024" (of its kind,
/// label and days alone).
std::string PeriodHeading(const PeriodReport& r);

/// The averages of the day rows (labels YYYY-MM-DD) of the days fromDay to
/// toDay, known from firstKnown to today.
PeriodAverages AveragesOf(const std::vector<PeriodRow>& dayRows, int64_t fromDay, int64_t toDay, int64_t firstKnown,
                          int64_t today);

/// The days of month (1-12) of year (four digits) in the order given (the
/// list's entries, then the unlisted days).
PeriodReport MonthReport(const std::vector<ReportDay>& days, int month, const std::string& year);
/// The twelve months of year (four digits).
PeriodReport YearReport(const std::vector<ReportDay>& days, const std::string& year);
/// The days from the day fromDay to toDay (day numbers, both included) in
/// the order given, summed by the month rule; label as PeriodReport says.
PeriodReport DaysReport(const std::vector<ReportDay>& days, int64_t fromDay, int64_t toDay, const std::string& label);
