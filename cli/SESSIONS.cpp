/*
 * Lists the sessions of a period as text, CSV or JSON. The period is read and resolved by the
 * functions of cli/REPORT. Run takes the logged lines of those days and the open pieces of the
 * snapshot, joins them in SessionRows and gives the rows to one of three writers. CSV and JSON
 * share one field table, so their columns and keys keep the same names and order. The writers take
 * a withPc flag for rows from several PCs, which Run itself leaves false.
 */
#include "cli/SESSIONS.h"

#include "cli/CLIREAD.h"
#include "cli/FIGOUT.h"
#include "cli/REPORT.h"
#include "cli/SEVERAL.h"
#include "figures/MONTHSUM.h"
#include "figures/PERIOD.h"
#include "timedata/DOSFILE.h"
#include "timedata/ERRCODES.h"
#include "timedata/TIMEFORM.h"

namespace {

std::vector<std::string> FormNames() { return {"text", "csv", "json"}; }

constexpr CliOption FormatOption[] = {{.option = "--format", .takesValue = true, .words = FormNames}};

// A line shown: a stretch, or a figure put in place; not a count alone.
bool Shown(const LogLine& l) { return l.timed || ReplacesDay(l); }

// An open row is told as open whatever kind its line carries. This English word goes to CSV and
// JSON, the German one below to the text form.
std::string Kind(const SessionRow& r) { return r.open ? "open" : PieceKindName(r.line.kind); }
std::string KindGerman(const SessionRow& r) { return r.open ? "läuft" : PieceKindText(r.line.kind); }

// HH:MM:SS on the piece's own day's clock (24:00:00 at the next midnight).
std::string ClockOn(int64_t day, int64_t epoch, int32_t offset) {
  int64_t wday = 0;
  int32_t secs = 0;
  WallOfMoment(epoch, offset, wday, secs);
  // A piece that ends at midnight falls on the next day at 0 seconds; 86400 makes it "24:00:00"
  // instead of a misleading "00:00:00". A moment before the day is held at its start in the same
  // way.
  if (wday > day) secs = 86400;
  if (wday < day) secs = 0;
  return SecondsToClock(secs);
}

// The format is kept as a word beside the ask, whose own form pointer is for reports and stays
// null here.
struct Asked {
  ReportAsk ask;
  std::string format;
};

}  // namespace

// A year stands bare, as in "Sitzungen 2024", where PeriodTitle would give "Jahr 2024"; the other
// kinds use its heading.
std::string SessionsTitle(const ReportAsk& a) {
  return "Sitzungen " + (a.kind == PeriodKind::Year ? a.year : PeriodTitle(a));
}

// Gives members without braces or a trailing comma, as SessionsJson adds those: "month": "2024-03"
// for a month. Days always have from and to, with the week before them only if one was asked for.
std::string SessionsJsonHead(const ReportAsk& a) {
  switch (a.kind) {
    case PeriodKind::Month: return "\"month\": " + JsonString(a.year + "-" + ZeroPadded(a.month, 2));
    case PeriodKind::Year: return "\"year\": " + JsonString(a.year);
    case PeriodKind::Days: break;
  }
  return (a.week.empty() ? "" : "\"week\": " + JsonString(a.week) + ", ") + "\"from\": " + JsonString(IsoDateOfDay(a.from)) +
         ", \"to\": " + JsonString(IsoDateOfDay(a.to));
}

namespace {

int Run(const Asked& a, std::string& out, std::string& err) {
  if (!a.ask.dirs.empty()) return RunSeveralSessions(a.ask, a.format, out, err);
  StateRecord record;
  if (const int rc = ReadRecordFor(record, err)) return rc;
  int64_t from = 0, to = 0;
  AskedDays(a.ask, from, to);
  std::vector<LogLine> logged;
  if (const int rc = ReadLogFor(from, to, logged, err)) return rc;
  Journal journal;
  SessionNow now;
  if (const int rc = NowHere(record, journal, now, err)) return rc;
  // Only the open pieces of the snapshot are used here.
  const Snapshot s = TakeSnapshot(record, "", now);
  // The snapshot knows nothing of the period, so its pieces are held against it here, both ends
  // included; the logged lines were already read for these days.
  std::vector<LogLine> open;
  for (const LogLine& l : s.open)
    if (l.day >= from && l.day <= to) open.push_back(l);
  const std::vector<SessionRow> rows = SessionRows(logged, open);
  if (a.format == "csv") out = SessionsCsv(rows, false);
  else if (a.format == "json") out = SessionsJson(SessionsJsonHead(a.ask), rows, false);
  else out = SessionsText(SessionsTitle(a.ask), rows, false);
  return VelkorOk;
}

bool Prepare(const CliCall& call, CliJob& job, std::string& err) {
  Asked a;
  // The period, with its rule for several --dir, is thus read just as report reads it.
  if (!ReadPeriodAsk(call, a.ask, err)) return false;
  a.format = CliHas(call, "--format") ? CliValue(call, "--format") : "text";
  if (a.format != "text" && a.format != "csv" && a.format != "json") {
    err = "ungültiges Format " + Quote(a.format) + " (text, csv oder json)";
    return false;
  }
  job = [a](std::string& out, std::string& err) { return Run(a, out, err); };
  return true;
}

std::vector<CliOption> AllOptions() {
  // The two calls may be paired as begin and end because both spans look at the same static array.
  std::vector<CliOption> all(PeriodOptions().begin(), PeriodOptions().end());
  all.push_back(FormatOption[0]);
  return all;
}

// Must stay above SessionsCommand, which is built from it: objects in one file are initialized in
// the order of their definition. The arrays it copies are constexpr and so are ready before any of
// this runs.
const std::vector<CliOption> Options = AllOptions();

}  // namespace

// Keeps the order given, with the open rows after the logged ones. Logged lines that are a mere
// count are dropped, open ones are taken unfiltered. pc stays empty.
std::vector<SessionRow> SessionRows(const std::vector<LogLine>& logged, const std::vector<LogLine>& open) {
  std::vector<SessionRow> rows;
  for (const LogLine& l : logged)
    if (Shown(l)) rows.push_back(SessionRow{l, false, ""});
  for (const LogLine& l : open) rows.push_back(SessionRow{l, true, ""});
  return rows;
}

std::string SessionsText(const std::string& title, const std::vector<SessionRow>& rows, bool withPc) {
  // Room for the longest name and a gap of 2. A name of 5 characters gives 7; with the two leading
  // blanks the rows use 9, which is the header's pcWidth + 2.
  size_t pcWidth = 2;
  for (const SessionRow& r : rows) pcWidth = std::max(pcWidth, r.pc.size() + 2);
  // The active column appears as soon as one row has a value; rows without one then show a blank,
  // which keeps unknown apart from zero.
  bool anyActive = false;
  for (const SessionRow& r : rows) anyActive = anyActive || r.line.activeSeconds.has_value();
  std::string out = title + "\n" + LeftAligned("Datum", 10) + (withPc ? LeftAligned("  PC", pcWidth + 2) : "") + RightAligned("Beginn", 10) +
                    RightAligned("Ende", 10) + RightAligned("Zeit", 10) + (anyActive ? RightAligned("aktiv", 10) : "") + "  Art\n";
  for (const SessionRow& r : rows) {
    const LogLine& l = r.line;
    const std::string active = l.activeSeconds ? HmsText(*l.activeSeconds) : "";
    // A line without times, such as a figure put in place, leaves Beginn and Ende blank but still
    // shows its seconds.
    out += LeftAligned(GermanDateOfDay(l.day), 10) + (withPc ? "  " + LeftAligned(r.pc, pcWidth) : "") +
           RightAligned(l.timed ? ClockOn(l.day, l.from, l.fromOffset) : "", 10) +
           RightAligned(l.timed ? ClockOn(l.day, l.to, l.toOffset) : "", 10) + RightAligned(HmsText(l.seconds), 10) +
           (anyActive ? RightAligned(active, 10) : "") + "  " + KindGerman(r) + "\n";
  }
  if (rows.empty()) out += "keine Sitzungen\n";
  return out;
}

namespace {

std::string Start(const SessionRow& r) { return r.line.timed ? IsoMoment(r.line.from, r.line.fromOffset) : ""; }
std::string End(const SessionRow& r) { return r.line.timed ? IsoMoment(r.line.to, r.line.toOffset) : ""; }
std::string Active(const SessionRow& r) { return r.line.activeSeconds ? std::to_string(*r.line.activeSeconds) : ""; }
// An unknown value must become a bare null, not a quoted empty string.
std::string OrNull(const std::string& quoted, bool known) { return known ? quoted : "null"; }

// One field of a row: its name (CSV's header, JSON's key) and its value in
// each form; start and end are blank or null for a set or removed day, the
// active time where it is not known.
struct SessionField {
  const char* name;
  std::string (*csv)(const SessionRow& r);
  std::string (*json)(const SessionRow& r);
  bool pcOnly = false;  // several PCs
};
// The order here is the order of the CSV columns and the JSON keys, and a new entry reaches both.
// Seconds go into JSON as numbers, without quotes.
const SessionField SessionFieldTable[] = {
    {"date", [](const SessionRow& r) { return IsoDateOfDay(r.line.day); },
     [](const SessionRow& r) { return JsonString(IsoDateOfDay(r.line.day)); }},
    {"start", Start, [](const SessionRow& r) { return OrNull(JsonString(Start(r)), r.line.timed); }},
    {"end", End, [](const SessionRow& r) { return OrNull(JsonString(End(r)), r.line.timed); }},
    {"seconds", [](const SessionRow& r) { return std::to_string(r.line.seconds); },
     [](const SessionRow& r) { return std::to_string(r.line.seconds); }},
    {"active_seconds", Active, [](const SessionRow& r) { return OrNull(Active(r), r.line.activeSeconds.has_value()); }},
    {"kind", Kind, [](const SessionRow& r) { return JsonString(Kind(r)); }},
    {"pc", [](const SessionRow& r) { return CsvField(r.pc); }, [](const SessionRow& r) { return JsonString(r.pc); }, true},
};

bool Written(const SessionField& f, bool withPc) { return withPc || !f.pcOnly; }

}  // namespace

// Uses the same table and filter as the CSV header, so the names match it for the same withPc.
std::vector<std::string> SessionFields(bool withPc) {
  std::vector<std::string> names;
  for (const SessionField& f : SessionFieldTable)
    if (Written(f, withPc)) names.emplace_back(f.name);
  return names;
}

std::string SessionsCsv(const std::vector<SessionRow>& rows, bool withPc) {
  std::string out;
  for (const SessionField& f : SessionFieldTable)
    if (Written(f, withPc)) out.append(out.empty() ? "" : ",").append(f.name);
  out += '\n';
  // An empty line marks the first field, which works because date comes first and is never blank.
  // Later blanks still get their comma: a day without times and active seconds but with 3600
  // seconds begins "2024-03-04,,,3600,,".
  for (const SessionRow& r : rows) {
    std::string line;
    for (const SessionField& f : SessionFieldTable)
      if (Written(f, withPc)) line.append(line.empty() ? "" : ",").append(f.csv(r));
    out.append(line) += '\n';
  }
  return out;
}

// Expects head to hold at least one member, since a comma follows it at once.
std::string SessionsJson(const std::string& head, const std::vector<SessionRow>& rows, bool withPc) {
  std::string out = "{" + head + ", \"sessions\": [";
  for (size_t i = 0; i < rows.size(); ++i) {
    // The separator goes before each row but the first, so no comma is left after the last.
    out += i ? ",\n  " : "\n  ";
    std::string row;
    for (const SessionField& f : SessionFieldTable)
      if (Written(f, withPc)) row.append(row.empty() ? "{\"" : ", \"").append(f.name).append("\": ").append(f.json(rows[i]));
    out += row + "}";
  }
  // Without rows the bracket closes on the same line, as "[]}"; otherwise it gets a line of its
  // own.
  return out + (rows.empty() ? "]}\n" : "\n]}\n");
}

const CliCommand SessionsCommand = {
    .name = "sessions",
    .usage = "  sessions --month JJJJ-MM | --year JJJJ | --from DATUM --to DATUM |\n"
             "           --week [JJJJ-Www] [--format {--format}]\n"
             "                           die Sitzungen des Zeitraums aus VKSITZ.DAX, je Tag\n"
             "                           eine Zeile mit Beginn und Ende; die laufende zuletzt\n",
    .options = Options,
    .prepare = Prepare,
    .severalDirs = true,
};
