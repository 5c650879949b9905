/*
 * Reads a period and an output form from the options into a ReportAsk, then builds the report from
 * the files. ReadReportAsk rests on ReadPeriodAsk, which with AskedDays, PeriodOptions and
 * PeriodTitle also serves other commands. Run collects the listed days, adds what the state and
 * the running session know, completes them with active time and first and last use, and gives them
 * to the report of the period's kind. The chosen form then writes the result. With two or more
 * --dir the work goes to RunSeveralReport instead.
 */
#include "cli/REPORT.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "cli/CLIREAD.h"
#include "cli/FIGOUT.h"
#include "cli/SEVERAL.h"
#include "figures/MONTHSUM.h"
#include "figures/PERIOD.h"
#include "timedata/CLOCK.h"
#include "timedata/DOSFILE.h"
#include "timedata/ERRCODES.h"
#include "timedata/TIMEFORM.h"
#include "booking/SESSLOG.h"

namespace {

// Taken from the table of forms, so the option's words and the error text follow when a form is
// added.
std::vector<std::string> FormNames() {
  std::vector<std::string> names;
  for (const ReportForm& f : ReportForms()) names.emplace_back(f.name);
  return names;
}

// ReadReportAsk compares with these same two words; a new one has to be added there as well.
std::vector<std::string> HoursNames() { return {"clock", "decimal"}; }

// The period options must stay the first five, because PeriodOptions hands out exactly that many
// from the front.
constexpr CliOption Options[] = {
    {.option = "--month", .takesValue = true, .valueKind = "month"},
    {.option = "--year", .takesValue = true, .valueKind = "year"},
    {.option = "--from", .takesValue = true, .valueKind = "date"},
    {.option = "--to", .takesValue = true, .valueKind = "date"},
    {.option = "--week", .takesValue = true, .valueOptional = true, .valueKind = "week"},
    {.option = "--format", .takesValue = true, .words = FormNames},
    {.option = "--hours", .takesValue = true, .words = HoursNames},
};

// True for an empty text too; ReadYear checks the length first.
bool AllDigits(std::string_view s) {
  for (char ch : s) {
    if (ch < '0' || ch > '9') return false;
  }
  return true;
}

// An empty text keeps the current week that w starts with. Both ends are included, so "2024-W10"
// gives Monday 04.03.2024 and, six days on, Sunday 10.03.2024. The label is written anew from w,
// not copied from the input.
bool ReadWeek(const std::string& text, ReportAsk& a, std::string& err) {
  const LocalTime now = ClockNow();
  IsoWeek w = IsoWeekOf(DayNumber(now.year, now.month, now.day));
  if (!text.empty() && !ParseIsoWeek(text, w)) {
    err = "ungültige Woche " + Quote(text) + " (erwartet: JJJJ-Www, etwa 2026-W53)";
    return false;
  }
  a.from = MondayOf(w);
  a.to = a.from + 6;
  a.week = IsoWeekText(w);
  return true;
}

bool ReadDate(const std::string& text, int64_t& day, std::string& err) {
  // ParseDate wants a place for the form it found; nothing here uses it.
  DateForm form = DateForm::German;
  if (ParseDate(text, day, form)) return true;
  err = "ungültiges Datum " + Quote(text) + " (erwartet: TT.MM.JJJJ oder JJJJ-MM-TT)";
  return false;
}

bool ReadStretch(const std::string& from, const std::string& to, ReportAsk& a, std::string& err) {
  if (!ReadDate(from, a.from, err) || !ReadDate(to, a.to, err)) return false;
  // Equal dates are fine and make a stretch of one day.
  if (a.to < a.from) {
    err = "--to " + to + " liegt vor --from " + from;
    return false;
  }
  return true;
}

bool ReadMonth(const std::string& text, ReportAsk& a, std::string& err) {
  YearMonth m;
  DateForm form = DateForm::Iso;
  if (!ParseMonth(text, m, form)) {
    err = "ungültiger Monat " + Quote(text) + " (erwartet: JJJJ-MM oder MM.JJJJ)";
    return false;
  }
  a.month = m.month;
  a.year = std::to_string(m.year);
  return true;
}

bool ReadYear(const std::string& text, ReportAsk& a, std::string& err) {
  // The year stays a text because ReadDayList matches it against the end of the entry dates; four
  // digits also make the stoi in AskedDays sure to succeed.
  if (text.size() != 4 || !AllDigits(text)) {
    err = "ungültiges Jahr " + Quote(text) + " (erwartet: JJJJ)";
    return false;
  }
  a.year = text;
  return true;
}

}  // namespace

std::span<const CliOption> PeriodOptions() { return std::span<const CliOption>(Options).first(5); }

bool ReadPeriodAsk(const CliCall& call, ReportAsk& a, std::string& err) {
  const std::string month = CliValue(call, "--month"), year = CliValue(call, "--year");
  const std::string from = CliValue(call, "--from"), to = CliValue(call, "--to");
  const bool week = CliHas(call, "--week");
  // Adds the bools up as 0 or 1. --from and --to count as one period even if just one is given, so
  // a lone --from passes here and gets its own message below; --month with --week makes 2 and is
  // refused. --week is asked for by presence, since its value may be left out.
  const int periods = !month.empty() + !year.empty() + (!from.empty() || !to.empty()) + week;
  if (periods != 1) {
    err = call.command + " braucht entweder --month JJJJ-MM, --year JJJJ, --from TT.MM.JJJJ --to TT.MM.JJJJ oder --week [JJJJ-Www]";
    return false;
  }
  if (from.empty() != to.empty()) {
    err = from.empty() ? "--to braucht --from TT.MM.JJJJ" : "--from braucht --to TT.MM.JJJJ";
    return false;
  }
  bool read = true;
  if (week || !from.empty()) {
    a.kind = PeriodKind::Days;
    read = week ? ReadWeek(CliValue(call, "--week"), a, err) : ReadStretch(from, to, a, err);
  } else if (!month.empty()) {
    // The kind isn't set here: it stays at Month, the default of a fresh ReportAsk, so the caller
    // must not pass in a used one.
    read = ReadMonth(month, a, err);
  } else {
    a.kind = PeriodKind::Year;
    read = ReadYear(year, a, err);
  }
  if (!read) return false;
  for (const auto& [name, value] : call.options)
    if (name == "--dir") a.dirs.push_back(value);
  // dirs is filled only for several PCs. A single --dir is dropped from it, and the job then reads
  // the working directory as usual.
  if (a.dirs.size() < 2) a.dirs.clear();
  return true;
}

bool ReadReportAsk(const CliCall& call, ReportAsk& a, std::string& err) {
  if (!ReadPeriodAsk(call, a, err)) return false;
  // The default applies only when the option is absent; a value that is given but unknown is an
  // error.
  const std::string format = CliHas(call, "--format") ? CliValue(call, "--format") : "text";
  // The ask only points to the form and doesn't own it.
  a.form = FindReportForm(format);
  if (!a.form) {
    err = "ungültiges Format " + Quote(format) + " (" + NameList(FormNames()) + ")";
    return false;
  }
  const std::string hours = CliHas(call, "--hours") ? CliValue(call, "--hours") : "clock";
  if (hours != "clock" && hours != "decimal") {
    err = "ungültige Stundenform " + Quote(hours) + " (clock oder decimal)";
    return false;
  }
  a.decimalHours = hours == "decimal";
  // Checked last, as it needs the directories, the form and the hours together.
  if (!a.dirs.empty() && (a.decimalHours || std::string_view(a.form->name) == "svg")) {
    err = std::string(a.decimalHours ? "--hours decimal" : "--format svg") + " gibt es nicht über mehrere PCs";
    return false;
  }
  return true;
}

void AskedDays(const ReportAsk& a, int64_t& from, int64_t& to) {
  // For Days the year is empty and stoi would throw on it, so it isn't converted.
  const int year = a.kind == PeriodKind::Days ? 0 : std::stoi(a.year);
  switch (a.kind) {
    case PeriodKind::Days: from = a.from, to = a.to; break;
    case PeriodKind::Year: from = DayNumber(year, 1, 1), to = DayNumber(year, 12, 31); break;
    case PeriodKind::Month:
      // The last day is the day before the first of the next month, which spares a table of month
      // lengths: for February 2024 it is 1 March less one, the 29th; for December the next month
      // is January of year + 1.
      from = DayNumber(year, a.month, 1);
      to = DayNumber(a.month == 12 ? year + 1 : year, a.month == 12 ? 1 : a.month + 1, 1) - 1;
      break;
  }
}

// Fills only the heading's fields of an otherwise empty report, so that PeriodHeading words every
// title alike. A month's label has the form "2024-03".
std::string PeriodTitle(const ReportAsk& a) {
  PeriodReport head;  // what the heading reads of a report
  head.kind = a.kind;
  head.label = a.kind == PeriodKind::Month ? a.year + "-" + ZeroPadded(a.month, 2) : a.kind == PeriodKind::Year ? a.year : a.week;
  head.fromDay = a.from, head.toDay = a.to;
  return PeriodHeading(head);
}

namespace {

// The entries of one year (all when year is empty), the last entry's date
// and the first day listed, looked for only while it could be after from:
// the averages begin at the later of the two.
int ReadDayList(const std::string& year, int64_t from, std::vector<ReportDay>& days, std::string& lastDate,
                int64_t& firstDay, std::string& err) {
  ItemReader list;
  const int rc = OpenItems(DayListLower, list);
  if (rc == ErrFileNotFound) return 0;  // no day closed yet
  if (rc) {
    err = FileMessage(rc, ResolveName(DayListLower));
    return VelkorFileError;
  }
  ReportDay d;
  while (!ItemsAtEnd(list)) {
    if (const int next = ReadListedTexts(list, d.entry)) {
      err = FileMessage(next, ResolveName(DayListLower));
      return VelkorFileError;
    }
    // Taken before the year filter, since the snapshot needs the last date of the whole list, not
    // of the year asked for.
    lastDate = d.entry.entryDate;
    int64_t day = 0;
    // Once firstDay is at or before from, no earlier entry can change where the averages begin,
    // and the dates are no longer parsed. With from 100 and firstDay 120, an entry of day 95 sets
    // 95 and ends the search.
    if (firstDay > from && ParseListDate(d.entry.entryDate, day)) firstDay = std::min(firstDay, day);
    if (!year.empty() && !d.entry.entryDate.ends_with(year)) continue;
    // The figures are read only for entries that are kept.
    ReadListedFigures(d.entry);
    days.push_back(d);
  }
  return 0;
}

int Run(const ReportAsk& a, std::string& out, std::string& err) {
  if (!a.dirs.empty()) return RunSeveralReport(a, out, err);
  StateRecord record;
  if (const int rc = ReadRecordFor(record, err)) return rc;
  // a stretch may reach into other years: then every entry is read
  const std::string yearText = a.kind == PeriodKind::Days ? "" : a.year;
  std::vector<ReportDay> days;
  std::string lastDate;
  int64_t from = 0, to = 0;
  AskedDays(a, from, to);
  // Starts at the state file's day, which therefore stands when the list is missing; ReadDayList
  // can only move it back.
  int64_t firstDay = record.recordDay;
  if (const int rc = ReadDayList(yearText, from, days, lastDate, firstDay, err)) return rc;
  ActiveSums booked;
  if (const int rc = ReadBookedActiveFor(booked, err)) return rc;
  std::vector<LogLine> logged;
  if (const int rc = ReadLogFor(from, to, logged, err)) return rc;
  Journal journal;
  SessionNow now;
  if (const int rc = NowHere(record, journal, now, err)) return rc;
  Snapshot s = TakeSnapshot(record, lastDate, now);
  LeaveOutTaken(s, days);
  // The unlisted days have to join before the two calls below, or they would go without active
  // time and first and last use. LeaveOutTaken comes earlier still, so it works on the listed
  // entries alone.
  days.insert(days.end(), s.unlisted.begin(), s.unlisted.end());
  AddActiveTime(s, booked, days);
  AddFirstAndLast(logged, s, days);
  PeriodReport r;
  switch (a.kind) {
    case PeriodKind::Days: r = DaysReport(days, a.from, a.to, a.week); break;
    case PeriodKind::Year: r = YearReport(days, a.year); break;
    case PeriodKind::Month: r = MonthReport(days, a.month, a.year); break;
  }
  r.running = s.live.running;
  r.decimalHours = a.decimalHours;
  // Uses the same moment as the snapshot, so that midnight passing during the run can't make the
  // two disagree.
  const int64_t today = DayNumber(now.local.year, now.local.month, now.local.day);
  // The rows of a year are months, so its averages are taken from the single days; in the other
  // kinds the rows are the days.
  r.average = AveragesOf(a.kind == PeriodKind::Year ? r.days : r.rows, from, to, firstDay, today);
  out = a.form->write(r);
  return VelkorOk;
}

bool Prepare(const CliCall& call, CliJob& job, std::string& err) {
  ReportAsk a;
  if (!ReadReportAsk(call, a, err)) return false;
  // The ask is copied into the job, which outlives this call.
  job = [a](std::string& out, std::string& err) { return Run(a, out, err); };
  return true;
}

}  // namespace

const CliCommand ReportCommand = {
    .name = "report",
    .usage = "  report --month JJJJ-MM | --year JJJJ | --from DATUM --to DATUM |\n"
             "         --week [JJJJ-Www] [--format {--format}] [--hours {--hours}]\n"
             "                           ein Monat Tag für Tag, ein Jahr Monat für Monat,\n"
             "                           beliebige Tage oder eine ISO-Woche (ohne Wert\n"
             "                           die laufende) Tag für Tag, mit erster und letzter\n"
             "                           Nutzung jedes Tages und den Durchschnitten;\n"
             "                           decimal: Stunden mit zwei Nachkommastellen\n",
    .options = Options,
    .prepare = Prepare,
    .severalDirs = true,
};
