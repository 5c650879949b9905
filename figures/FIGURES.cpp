/*
 * Turns the state record, the day list and a running session into the figures and period reports.
 * TakeSnapshot comes first: the other steps read the days it would list, those it takes back and
 * the session's pieces. AddActiveTime and AddFirstAndLast then complete the ReportDays, which must
 * happen before a report is built, because DayRowOf copies these values into the rows. AveragesOf
 * works last, on finished day rows.
 */
#include "figures/FIGURES.h"

#include <algorithm>

#include "figures/MONTHSUM.h"
#include "figures/PERIOD.h"
#include "booking/BOOKING.h"
#include "booking/SESSION.h"
#include "timedata/TIMEFORM.h"

namespace {

int64_t SecondsOf(const MonthTotals& t) { return int64_t{t.hours} * 3600 + t.minutes * 60 + t.seconds; }

DayListEntry DayOfRecord(const StateRecord& record) {
  return ListEntry(record.recordDay, record.dayTotal, record.sessionCount);
}

// A day the record closes is left out when the list already ends with it
// (a session program that failed after its append).
void AddUnlisted(Snapshot& s, const std::string& lastListed, const DayListEntry& entry, bool open) {
  if (!open && entry.entryDate == lastListed) return;
  s.unlisted.push_back(ReportDay{entry, open, std::nullopt});
}

// As the booking reads it: in the repeated autumn hour the later meaning,
// unless that lies after now.
int64_t SessionStartEpoch(const StateRecord& record, const LocalTime& now) {
  // Example: a start at 02:50 read at 02:10 of the second pass. The later 02:50 is still 40
  // minutes ahead, so the earlier one counts and the session is 20 minutes old.
  const WallMeanings m = WallToEpoch(record.recordDay, record.sessionStart);
  return m.later <= EpochOfReading(now) ? m.later : m.earlier;
}

// Works out the stop with EndStep and takes the totals from the record it would leave (c.record);
// only the session's start comes from the record as it is now.
void AddStopNow(Snapshot& s, const StateRecord& record, const std::string& listedLast, const SessionNow& now) {
  const SessionChange c = EndStep(record, now);
  const size_t listed = now.listedTail.size();
  // The last takesListed entries of the tail, oldest first: with 5 in the tail and 2 taken,
  // indices 3 and 4. The min keeps the index from running below zero when the tail is shorter than
  // what is taken.
  for (size_t i = listed - std::min(c.takesListed, listed); i < listed; ++i)
    s.takenListed.push_back(now.listedTail[i].entryDay);
  // those entries are then among the days the stop lists
  const std::string lastListed = c.takesListed ? "" : listedLast;
  s.live.running = true;
  s.live.sessionStart = SessionStartEpoch(record, now.local);
  s.live.totalSeconds = SecondsOfTotal(c.record.grandTotal);
  // A stop that would write nothing books nothing, so the session then shows 0 seconds.
  s.live.sessionSeconds = c.writes ? c.booked : 0;
  s.live.todaySeconds = c.record.dayTotal;
  s.live.sessionsToday = c.record.sessionCount;
  s.activeKnown = c.activeKnown;
  // the session's own pieces: a stop that cuts earlier days anew logs their pieces too
  for (const LogLine& l : c.logLines) {
    if (l.timed && l.from >= c.counted.from) s.open.push_back(l);
    else s.recut.push_back(l);
  }
  for (const ActiveDay& d : c.activeDays) s.active[d.day] += d.seconds;
  // as the append does: the days up to one the list ends with are listed
  size_t first = 0;
  // The last match wins. With closed days 3, 4 and 5 and a list ending with day 4, first becomes 2
  // and only day 5 is added; without a match all of them are.
  for (size_t i = 0; i < c.closedDays.size(); ++i)
    if (c.closedDays[i].entryDate == lastListed) first = i + 1;
  for (size_t i = first; i < c.closedDays.size(); ++i) AddUnlisted(s, lastListed, c.closedDays[i], false);
  AddUnlisted(s, lastListed, DayOfRecord(c.record), true);
}

// Without a session the record stands as it is. If its day is over, today's time and sessions stay
// 0 and that day is added as a closed one, unless the list already ends with it.
void AddIdle(Snapshot& s, const StateRecord& record, const std::string& lastListed, const LocalTime& now) {
  const bool today = record.recordDay == DayOf(now);
  s.live.totalSeconds = SecondsOfTotal(record.grandTotal);
  if (today) {
    s.live.todaySeconds = record.dayTotal;
    s.live.sessionsToday = record.sessionCount;
  }
  // A record with neither sessions nor time gives no row, so an unused day does not appear.
  if (record.sessionCount > 0 || record.dayTotal > 0) AddUnlisted(s, lastListed, DayOfRecord(record), today);
}

PeriodRow RowOf(std::string label, const MonthTotals& t, bool open) {
  return PeriodRow{std::move(label), SecondsOf(t), t.sessions, t.days, open, std::nullopt, std::nullopt, std::nullopt};
}

// Puts the single day through AddToTotals from empty totals, so that a day's row follows the same
// rule as the sums over many days.
PeriodRow DayRowOf(std::string label, const ReportDay& d) {
  MonthTotals one;
  AddToTotals(one, d.entry.entryTotal, d.entry.entrySessions);
  PeriodRow row = RowOf(std::move(label), one, d.open);
  row.activeSeconds = d.activeSeconds;
  row.first = d.first;
  row.last = d.last;
  return row;
}

// Half a second and more up.
int64_t RoundedShare(int64_t seconds, int64_t days, int64_t per) {
  // Adding half the divisor before the division does the rounding: 5 seconds over 2 days give (10
  // + 2) / 4 = 3. No days give 0 instead of a division by zero.
  return days > 0 ? (seconds * per * 2 + days) / (days * 2) : 0;
}

// Keeps "not known" apart from zero: the sum stays none until a first known value arrives, and
// unknown days leave it as it is.
void AddActive(std::optional<int64_t>& sum, const std::optional<int64_t>& seconds) {
  if (seconds) sum = sum.value_or(0) + *seconds;
}

std::string DayLabel(const DayListEntry& e, int month, const std::string& year) {
  return year + "-" + ZeroPadded(month, 2) + "-" + ZeroPadded(TextValue(e.entryDate.substr(0, 2)), 2);
}

}  // namespace

bool SessionRunning(const SessionNow& now) { return now.journal != nullptr; }

void LeaveOutTaken(const Snapshot& s, std::vector<ReportDay>& days) {
  // Compares from the end backwards, so days may hold fewer entries than were taken: with 10 and
  // 11 taken and days ending at 10, 11 matches nothing and 10 is removed. It must run before the
  // unlisted days are appended, since only the back of days is looked at.
  for (auto day = s.takenListed.rbegin(); day != s.takenListed.rend(); ++day)
    if (!days.empty() && days.back().entry.entryDay == *day) days.pop_back();
}

Snapshot TakeSnapshot(const StateRecord& record, const std::string& lastListed, const SessionNow& now) {
  Snapshot s;
  s.live.date = IsoDateOfDay(DayOf(now.local));
  s.today = DayOf(now.local);
  s.live.todayMidnight = MidnightOf(s.today);
  if (SessionRunning(now)) {
    AddStopNow(s, record, lastListed, now);
  } else {
    AddIdle(s, record, lastListed, now.local);
  }
  return s;
}

std::optional<int64_t> ActiveOfDay(const Snapshot& s, const ActiveSums& booked, int64_t day) {
  std::optional<int64_t> seconds;
  if (const auto b = booked.find(day); b != booked.end()) seconds = b->second;
  // the running session knows only the days it gives time to
  if (const auto r = s.active.find(day); s.activeKnown && r != s.active.end())
    seconds = seconds.value_or(0) + r->second;
  // Booked 3600 and running 600 give 4200; one source alone gives its own value, even a 0.
  return seconds;
}

void AddActiveTime(Snapshot& s, const ActiveSums& booked, std::vector<ReportDay>& days) {
  // Set from the snapshot's own day, so it is filled even when days has no entry for today.
  s.live.activeSeconds = ActiveOfDay(s, booked, s.today);
  for (ReportDay& d : days) d.activeSeconds = ActiveOfDay(s, booked, d.entry.entryDay);
}

PeriodReport MonthReport(const std::vector<ReportDay>& days, int month, const std::string& year) {
  PeriodReport r;
  r.kind = PeriodKind::Month;
  r.label = year + "-" + ZeroPadded(month, 2);
  MonthTotals sum;
  std::optional<int64_t> active;
  for (const ReportDay& d : days) {
    if (!EntrySelected(d.entry.entryDate, month, year)) continue;
    AddToTotals(sum, d.entry.entryTotal, d.entry.entrySessions);
    r.rows.push_back(DayRowOf(DayLabel(d.entry, month, year), d));
    AddActive(active, d.activeSeconds);
    r.total.open = r.total.open || d.open;
  }
  // The open flag gathered in r.total is read as an argument before the assignment replaces the
  // whole row. The active time has to follow, because RowOf leaves it none.
  r.total = RowOf(r.label, sum, r.total.open);
  r.total.activeSeconds = active;
  return r;
}

PeriodReport YearReport(const std::vector<ReportDay>& days, const std::string& year) {
  MonthTotals months[12];
  bool open[12] = {};
  std::optional<int64_t> active[12];
  MonthTotals sum;
  std::optional<int64_t> activeSum;
  std::vector<PeriodRow> dayRows;
  for (const ReportDay& d : days) {
    const int m = TextValue(MonthText(d.entry.entryDate));
    // The range check comes first because m - 1 indexes the arrays below.
    if (m < 1 || m > 12 || !EntrySelected(d.entry.entryDate, m, year)) continue;
    dayRows.push_back(DayRowOf(DayLabel(d.entry, m, year), d));
    AddToTotals(months[m - 1], d.entry.entryTotal, d.entry.entrySessions);
    // The year is summed from the days themselves, not from the twelve month totals.
    AddToTotals(sum, d.entry.entryTotal, d.entry.entrySessions);
    open[m - 1] = open[m - 1] || d.open;
    AddActive(active[m - 1], d.activeSeconds);
    AddActive(activeSum, d.activeSeconds);
  }
  PeriodReport r;
  r.kind = PeriodKind::Year;
  r.label = year;
  bool anyOpen = false;
  // All twelve months get a row, those without days with zeros and no active time.
  for (int m = 1; m <= 12; ++m) {
    r.rows.push_back(RowOf(year + "-" + ZeroPadded(m, 2), months[m - 1], open[m - 1]));
    r.rows.back().activeSeconds = active[m - 1];
    anyOpen = anyOpen || open[m - 1];
  }
  r.total = RowOf(year, sum, anyOpen);
  r.total.activeSeconds = activeSum;
  r.days = std::move(dayRows);
  return r;
}

PeriodReport DaysReport(const std::vector<ReportDay>& days, int64_t fromDay, int64_t toDay, const std::string& label) {
  PeriodReport r;
  r.kind = PeriodKind::Days;
  r.label = label;
  r.fromDay = fromDay;
  r.toDay = toDay;
  MonthTotals sum;
  bool open = false;
  std::optional<int64_t> active;
  for (const ReportDay& d : days) {
    const int64_t day = d.entry.entryDay;
    // Selects by day number, not by date text; an entry without a day number cannot be placed in
    // the stretch and is left out.
    if (day == NoListedDay || day < fromDay || day > toDay) continue;
    AddToTotals(sum, d.entry.entryTotal, d.entry.entrySessions);
    r.rows.push_back(DayRowOf(IsoDateOfDay(day), d));
    AddActive(active, d.activeSeconds);
    open = open || d.open;
  }
  r.total = RowOf(IsoDateOfDay(fromDay) + ".." + IsoDateOfDay(toDay), sum, open);
  r.total.activeSeconds = active;
  return r;
}

std::string PeriodHeading(const PeriodReport& r) {
  switch (r.kind) {
    case PeriodKind::Year: return "Jahr " + r.label;
    case PeriodKind::Month: {
      // Relies on the label's form YYYY-MM: of "2024-03" the characters from 5 on give the month,
      // the first four the year. substr throws for a label shorter than five characters.
      const std::string name = GermanMonthName(TextValue(r.label.substr(5, 2)));
      return (name.empty() ? r.label : name) + " " + r.label.substr(0, 4);
    }
    case PeriodKind::Days: break;
  }
  const std::string stretch = GermanDateOfDay(r.fromDay) + " bis " + GermanDateOfDay(r.toDay);
  return r.label.empty() ? stretch : "Woche " + r.label + ": " + stretch;
}

void AddFirstAndLast(const std::vector<LogLine>& logged, const Snapshot& s, std::vector<ReportDay>& days) {
  LoggedDays byDay = ReplayLog(logged);
  // The recut lines go in before the session's own pieces, as Snapshot orders them. The index
  // operator starts an empty day where the log has none.
  for (const LogLine& l : s.recut) ReplayLine(byDay[l.day], l);
  for (const LogLine& l : s.open) ReplayLine(byDay[l.day], l);
  for (ReportDay& d : days) {
    const auto it = byDay.find(d.entry.entryDay);
    int32_t first = 0, last = 0;
    // Both values are set together or not at all: a day without a use found keeps none for each.
    if (it != byDay.end() && FirstAndLast(it->second, first, last)) {
      d.first = first;
      d.last = last;
    }
  }
}

PeriodAverages AveragesOf(const std::vector<PeriodRow>& dayRows, int64_t fromDay, int64_t toDay, int64_t firstKnown,
                          int64_t today) {
  PeriodAverages a;
  // Cuts the period to the known days: the 1st to the 31st, known from the 10th, with today the
  // 20th, leaves the 10th to the 20th, so daysKnown is 11.
  const int64_t from = std::max(fromDay, firstKnown), to = std::min(toDay, today);
  int64_t total = 0, weekday[7] = {}, count[7] = {};
  for (const PeriodRow& row : dayRows) {
    int64_t day = 0;
    DateForm form;
    if (!ParseDate(row.label, day, form) || day < from || day > to) continue;
    total += row.seconds;
    weekday[IsoWeekday(day) - 1] += row.seconds;
    if (row.seconds > 0) ++a.daysUsed;
  }
  // Counts every calendar day of the stretch, with or without a row, so that unused days lower a
  // weekday's average. Eleven days from a Monday count Monday to Thursday twice and the rest once.
  for (int64_t day = from; day <= to; ++day) ++count[IsoWeekday(day) - 1];
  a.daysKnown = to >= from ? static_cast<int>(to - from + 1) : 0;
  if (a.daysUsed > 0) a.perDayUsed = RoundedShare(total, a.daysUsed, 1);
  // 72000 seconds over 10 known days make 50400 a week. With no known day the averages stay none,
  // not 0.
  if (a.daysKnown > 0) a.perWeek = RoundedShare(total, a.daysKnown, 7);
  for (int w = 0; w < 7; ++w)
    if (count[w] > 0) a.perWeekday[w] = RoundedShare(weekday[w], count[w], 1);
  return a;
}
