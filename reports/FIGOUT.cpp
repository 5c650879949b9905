/*
 * Turns finished figures into text and keeps no state. Reports go through the Forms table, which
 * ties a form's name and format to the function that writes it; ReportText and FindReportForm both
 * search it. Live figures have their own writers for the status line, JSON and metrics. An active
 * time may be unknown, and each output shows that in its own way instead of printing a zero.
 */
#include "reports/FIGOUT.h"

#include <optional>

#include "reports/MONTHSUM.h"
#include "timedata/TIMEFORM.h"

namespace {

const char* const MonthNames[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                  "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

// Hours are not wrapped at 24: 90000 seconds give 25, 0, 0, and 3725 give 1, 2, 5. The division is
// done in 64 bits before the result is narrowed.
std::string Hms(int64_t seconds) {
  return HoursText(static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
}

// Right-aligned in width columns (counted in characters, not UTF-8 bytes).
std::string Right(const std::string& text, size_t width) {
  // A UTF-8 continuation byte has the top bits 10 and is not counted. Text that is already wide
  // enough comes back uncut, so a large figure pushes the line out but loses no digits.
  size_t chars = 0;
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  return chars >= width ? text : std::string(width - chars, ' ') + text;
}
// "März" is 5 bytes but 4 characters, so at width 10 it gets 6 blanks; counting bytes would shift
// the rest of that row by one column.
std::string Left(const std::string& text, size_t width) {
  size_t chars = 0;
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  return chars >= width ? text : text + std::string(width - chars, ' ');
}

std::string Bool(bool b) { return b ? "true" : "false"; }
std::string Num(int64_t n) { return std::to_string(n); }

// Labels are built from digits only, so they need no escaping.
std::string Quoted(std::string_view text) {
  std::string out(1, '"');
  out.append(text);
  return out += '"';
}

// "1994-03" gives 3 and so "März". A number outside 1 to 12 returns the label itself, but the
// label needs at least 5 characters, or substr throws.
std::string MonthName(std::string_view label) {  // YYYY-MM
  const int m = TextValue(label.substr(5, 2));
  return m >= 1 && m <= 12 ? MonthNames[m - 1] : std::string(label);
}

// "1994-12-31" becomes "31.12.1994". The label must have at least 8 characters, or the first
// substr throws.
std::string GermanDate(std::string_view iso) {  // YYYY-MM-DD
  return std::string(iso.substr(8, 2)) + "." + std::string(iso.substr(5, 2)) + "." + std::string(iso.substr(0, 4));
}

// Blank where the active time is not known.
std::string ActiveText(const std::optional<int64_t>& seconds) { return seconds ? Hms(*seconds) : ""; }
// An empty CSV field keeps the column count the same in every row.
std::string ActiveNum(const std::optional<int64_t>& seconds) { return seconds ? Num(*seconds) : ""; }
std::string ActiveJson(const std::optional<int64_t>& seconds) { return seconds ? Num(*seconds) : "null"; }

// Singular and plural are chosen by exactly 1, so 0 takes the plural. The active part is dropped
// as a whole when the time is not known.
std::string SumLine(const PeriodRow& t) {
  std::string out = "Summe: " + Num(t.days) + (t.days == 1 ? " Tag, " : " Tage, ") + Hms(t.seconds) + ", " +
                    Num(t.sessions) + (t.sessions == 1 ? " Sitzung" : " Sitzungen");
  if (t.activeSeconds) out.append(", aktiv ").append(Hms(*t.activeSeconds));
  return out + "\n";
}

// The report's label is YYYY-MM and its rows are YYYY-MM-DD, so the heading takes both the month
// name and the year from the one label.
std::string MonthAsText(const PeriodReport& r) {
  std::string out = MonthName(r.label) + " " + r.label.substr(0, 4) + "\n";
  out += "Datum              Zeit  Sitzungen     aktiv\n";
  for (const PeriodRow& row : r.rows) {
    out += Left(GermanDate(row.label), 10) + Right(Hms(row.seconds), 10) + Right(Num(row.sessions), 11) +
           Right(ActiveText(row.activeSeconds), 10);
    out += row.open ? "  (läuft)\n" : "\n";
  }
  return out + SumLine(r.total);
}

// Here the report's label is the year alone and the rows are YYYY-MM; the days column exists only
// in this form.
std::string YearAsText(const PeriodReport& r) {
  std::string out = "Jahr " + r.label + "\n";
  out += "Monat              Zeit  Sitzungen  Tage      aktiv\n";
  for (const PeriodRow& row : r.rows) {
    out += Left(MonthName(row.label), 10) + Right(Hms(row.seconds), 10) + Right(Num(row.sessions), 11) +
           Right(Num(row.days), 6) + Right(ActiveText(row.activeSeconds), 11);
    out += row.open ? "  (läuft)\n" : "\n";
  }
  return out + SumLine(r.total);
}

std::string AsText(const PeriodReport& r, bool year) { return year ? YearAsText(r) : MonthAsText(r); }

// The heading and the rows both depend on year and must change together: days stands before
// active_seconds in each. Neither the total nor the open mark is written.
std::string AsCsv(const PeriodReport& r, bool year) {
  std::string out = year ? "month,seconds,sessions,days,active_seconds\n" : "date,seconds,sessions,active_seconds\n";
  for (const PeriodRow& row : r.rows) {
    out += row.label + "," + Num(row.seconds) + "," + Num(row.sessions);
    if (year) out.append(",").append(Num(row.days));
    // append returns out itself, so the line feed is added to out and not to a copy.
    out.append(",").append(ActiveNum(row.activeSeconds)) += '\n';
  }
  return out;
}

// labelKey and the label are written without escaping, so neither may hold a quote or a backslash.
std::string RowJson(const PeriodRow& row, const char* labelKey, bool withDays) {
  std::string out = "{\"" + std::string(labelKey) + "\": " + Quoted(row.label) + ", \"seconds\": " + Num(row.seconds) +
                    ", \"sessions\": " + Num(row.sessions);
  if (withDays) out += ", \"days\": " + Num(row.days);
  return out + ", \"open\": " + Bool(row.open) + ", \"active_seconds\": " + ActiveJson(row.activeSeconds) + "}";
}

// The separator goes before each row, so no comma follows the last one. An empty report gives "[]"
// on one line. The total carries days in both kinds of report, while the rows have them only for a
// year.
std::string AsJson(const PeriodReport& r, bool year) {
  std::string out = year ? "{\"year\": " + Quoted(r.label) + ", \"months\": [" : "{\"month\": " + Quoted(r.label) + ", \"days\": [";
  for (size_t i = 0; i < r.rows.size(); ++i) {
    out += i ? ",\n  " : "\n  ";
    out += RowJson(r.rows[i], year ? "month" : "date", year);
  }
  out += r.rows.empty() ? "],\n" : "\n],\n";
  out += " \"total\": {\"seconds\": " + Num(r.total.seconds) + ", \"sessions\": " + Num(r.total.sessions) +
         ", \"days\": " + Num(r.total.days) + ", \"open\": " + Bool(r.total.open) +
         ", \"active_seconds\": " + ActiveJson(r.total.activeSeconds) + "}}\n";
  return out;
}

// A new form needs only a row here. The text form must stay first, since callers take the first
// row as the default.
constexpr ReportForm Forms[] = {
    {.name = "text", .format = ReportFormat::Text, .write = AsText},
    {.name = "csv", .format = ReportFormat::Csv, .write = AsCsv},
    {.name = "json", .format = ReportFormat::Json, .write = AsJson},
};

// Three lines per metric, each closed by a line feed, as the exposition format asks. The help text
// is not escaped and must hold no line feed or backslash.
std::string Gauge(const char* name, const char* help, int64_t value) {
  return std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " gauge\n" + name + " " + Num(value) + "\n";
}

}  // namespace

// The session's length is shown only while one is running. The total goes through Hms and its
// 64-bit seconds, while the shorter times are narrowed to 32 bits for SecondsToClock.
std::string StatusText(const LiveFigures& f) {
  std::string out = f.running ? "Aktuell: " + SecondsToClock(static_cast<int32_t>(f.sessionSeconds)) : "Keine Sitzung";
  out += "  Heute: " + SecondsToClock(static_cast<int32_t>(f.todaySeconds));
  out += "  aktiv: ";
  out += f.activeSeconds ? SecondsToClock(static_cast<int32_t>(*f.activeSeconds)) : std::string("unbekannt");
  out += "  Sitzungen heute: " + Num(f.sessionsToday);
  return out + "  Gesamtzeit: " + Hms(f.totalSeconds) + "\n";
}

// Unlike the text line, this writes session_seconds even when nothing is running; readers tell the
// cases apart by "running".
std::string StatusJson(const LiveFigures& f) {
  return "{\"date\": " + Quoted(f.date) + ", \"running\": " + Bool(f.running) +
         ", \"session_seconds\": " + Num(f.sessionSeconds) + ", \"today_seconds\": " + Num(f.todaySeconds) +
         ", \"sessions_today\": " + Num(f.sessionsToday) + ", \"total_seconds\": " + Num(f.totalSeconds) +
         ", \"active_seconds\": " + ActiveJson(f.activeSeconds) + "}\n";
}

std::span<const ReportForm> ReportForms() { return Forms; }

// The comparison is exact, so "JSON" is not found. The pointer leads into the constant table and
// stays valid for the whole run.
const ReportForm* FindReportForm(std::string_view name) {
  for (const ReportForm& f : Forms) {
    if (name == f.name) return &f;
  }
  return nullptr;
}

std::string ReportText(const PeriodReport& r, bool year, ReportFormat format) {
  for (const ReportForm& f : Forms) {
    if (f.format == format) return f.write(r, year);
  }
  // Reached only by a format without a row in Forms; it falls back to text.
  return AsText(r, year);
}

// Each gauge ends with its own line feed, so the blocks join without a separator and the text
// still ends properly when the last one is left out.
std::string MetricsText(const LiveFigures& f) {
  return Gauge("velkor_session_running", "1, solange eine Sitzung läuft, sonst 0.", f.running ? 1 : 0) +
         Gauge("velkor_session_seconds", "Dauer der laufenden Sitzung in Sekunden.", f.sessionSeconds) +
         Gauge("velkor_today_seconds", "Betriebszeit von heute in Sekunden, die laufende Sitzung eingeschlossen.",
               f.todaySeconds) +
         Gauge("velkor_today_sessions", "Zahl der heute begonnenen Sitzungen.", f.sessionsToday) +
         Gauge("velkor_total_seconds", "Gesamte Betriebszeit in Sekunden, die laufende Sitzung eingeschlossen.",
               f.totalSeconds) +
         // an unknown active time has no sample: never a zero that was not measured
         (f.activeSeconds ? Gauge("velkor_today_active_seconds",
                                  "Aktive Zeit von heute in Sekunden (nicht gesperrt, Eingaben in den Ruheminuten).",
                                  *f.activeSeconds)
                          : "");
}
