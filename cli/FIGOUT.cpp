#include "cli/FIGOUT.h"

#include <optional>

#include "figures/MONTHSUM.h"
#include "figures/PICTURE.h"
#include "timedata/TIMEFORM.h"

namespace {

const char* const MonthNames[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                  "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

std::string Hms(int64_t seconds) {
  return HoursText(static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
}

// Right-aligned in width columns (counted in characters, not UTF-8 bytes).
std::string Right(const std::string& text, size_t width) {
  size_t chars = 0;
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  return chars >= width ? text : std::string(width - chars, ' ') + text;
}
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

std::string MonthName(std::string_view label) {  // YYYY-MM
  const int m = TextValue(label.substr(5, 2));
  return m >= 1 && m <= 12 ? MonthNames[m - 1] : std::string(label);
}

std::string GermanDate(std::string_view iso) {  // YYYY-MM-DD
  return std::string(iso.substr(8, 2)) + "." + std::string(iso.substr(5, 2)) + "." + std::string(iso.substr(0, 4));
}

// Blank where the active time is not known.
std::string ActiveNum(const std::optional<int64_t>& seconds) { return seconds ? Num(*seconds) : ""; }
std::string ActiveJson(const std::optional<int64_t>& seconds) { return seconds ? Num(*seconds) : "null"; }

// Hours with two decimals, rounded: 26100 s are 7,25 h (the German comma) or 7.25.
std::string DecimalHours(int64_t seconds, char point) {
  const int64_t hundredths = (seconds * 100 + 1800) / 3600;
  std::string out = Num(hundredths / 100);
  out += point;
  out += static_cast<char>('0' + hundredths % 100 / 10);
  out += static_cast<char>('0' + hundredths % 10);
  return out;
}

// A time in the text forms: H:MM:SS, or hours with the German comma.
std::string TimeText(const PeriodReport& r, int64_t seconds) { return r.decimalHours ? DecimalHours(seconds, ',') : Hms(seconds); }

// HH:MM:SS of a day's clock; 86400 is 24:00:00.
std::string ClockOfDay(int32_t seconds) { return SecondsToClock(seconds); }

// A time standing alone in a sentence: decimal hours say so.
std::string TimeWord(const PeriodReport& r, int64_t seconds) { return TimeText(r, seconds) + (r.decimalHours ? " h" : ""); }

std::string SumLine(const PeriodReport& r) {
  const PeriodRow& t = r.total;
  std::string out = "Summe: " + Num(t.days) + (t.days == 1 ? " Tag, " : " Tage, ") + TimeWord(r, t.seconds) + ", " +
                    Num(t.sessions) + (t.sessions == 1 ? " Sitzung" : " Sitzungen");
  if (t.activeSeconds) out.append(", aktiv ").append(TimeWord(r, *t.activeSeconds));
  return out + "\n";
}

const char* const WeekdayNames[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};

// The averages, where the period has days the record knew.
std::string AverageLines(const PeriodReport& r) {
  if (!r.average || r.average->daysKnown == 0) return "";
  const PeriodAverages& a = *r.average;
  std::string out = "Durchschnitt: ";
  out += a.perDayUsed ? TimeWord(r, *a.perDayUsed) + " je Tag mit Nutzung (" + Num(a.daysUsed) +
                            (a.daysUsed == 1 ? " Tag), " : " Tage), ")
                      : std::string("keine Nutzung, ");
  out += TimeWord(r, a.perWeek.value_or(0)) + " je Woche\nJe Wochentag:";
  for (int w = 0; w < 7; ++w)
    out += std::string(w ? ", " : " ") + WeekdayNames[w] + " " + (a.perWeekday[w] ? TimeText(r, *a.perWeekday[w]) : "-");
  return out + "\n";
}

// The columns of the text forms; a heading is set as its figures are.
constexpr size_t LabelWidth = 10, TimeWidth = 12, SessionsWidth = 11, DaysWidth = 6, ActiveWidth = 12, ClockWidth = 10;

// The day or month still open: its time grows while a session runs.
std::string Marker(const PeriodReport& r, const PeriodRow& row) {
  if (!row.open) return "\n";
  return r.running ? "  (läuft)\n" : "  (offen)\n";
}

// A row ends without the blanks of an empty last column.
std::string EndRow(std::string line, const PeriodReport& r, const PeriodRow& row) {
  const std::string marker = Marker(r, row);
  if (marker == "\n") line.erase(line.find_last_not_of(' ') + 1);
  return line + marker;
}

// The active time's column, only where a row of the report knows it (then
// blank in a row that does not).
std::string ActiveColumn(const PeriodReport& r, const std::optional<int64_t>& seconds) {
  if (!r.total.activeSeconds) return "";
  return Right(seconds ? TimeText(r, *seconds) : "", ActiveWidth);
}

// The first and last use, only where a day of the report has them.
bool AnyFirst(const PeriodReport& r) {
  for (const PeriodRow& row : r.rows)
    if (row.first) return true;
  return false;
}
std::string FirstLastColumns(const PeriodReport& r, const PeriodRow& row) {
  if (!AnyFirst(r)) return "";
  return Right(row.first ? ClockOfDay(*row.first) : "", ClockWidth) + Right(row.last ? ClockOfDay(*row.last) : "", ClockWidth);
}
std::string FirstLastHeading(const PeriodReport& r) {
  return AnyFirst(r) ? Right("Beginn", ClockWidth) + Right("Ende", ClockWidth) : "";
}
std::string TimeHeading(const PeriodReport& r) { return Right(r.decimalHours ? "Stunden" : "Zeit", TimeWidth); }
std::string ActiveHeading(const PeriodReport& r) { return r.total.activeSeconds ? Right("aktiv", ActiveWidth) : ""; }

std::string DayRowsAsText(const PeriodReport& r) {
  std::string out = Left("Datum", LabelWidth) + TimeHeading(r) + Right("Sitzungen", SessionsWidth) +
                    ActiveHeading(r) + FirstLastHeading(r) + "\n";
  for (const PeriodRow& row : r.rows) {
    out += EndRow(Left(GermanDate(row.label), LabelWidth) + Right(TimeText(r, row.seconds), TimeWidth) +
                      Right(Num(row.sessions), SessionsWidth) + ActiveColumn(r, row.activeSeconds) +
                      FirstLastColumns(r, row),
                  r, row);
  }
  return out + SumLine(r) + AverageLines(r);
}

std::string YearRowsAsText(const PeriodReport& r) {
  std::string out = Left("Monat", LabelWidth) + TimeHeading(r) + Right("Sitzungen", SessionsWidth) +
                    Right("Tage", DaysWidth) + ActiveHeading(r) + "\n";
  for (const PeriodRow& row : r.rows) {
    out += EndRow(Left(MonthName(row.label), LabelWidth) + Right(TimeText(r, row.seconds), TimeWidth) +
                      Right(Num(row.sessions), SessionsWidth) + Right(Num(row.days), DaysWidth) +
                      ActiveColumn(r, row.activeSeconds),
                  r, row);
  }
  return out + SumLine(r) + AverageLines(r);
}

std::string Stretch(const PeriodReport& r) { return GermanDate(r.from) + " bis " + GermanDate(r.to); }

std::string AsText(const PeriodReport& r) {
  switch (r.kind) {
    case PeriodKind::Year: return "Jahr " + r.label + "\n" + YearRowsAsText(r);
    case PeriodKind::Days:
      return (r.label.empty() ? Stretch(r) : "Woche " + r.label + ": " + Stretch(r)) + "\n" + DayRowsAsText(r);
    case PeriodKind::Month: break;
  }
  return MonthName(r.label) + " " + r.label.substr(0, 4) + "\n" + DayRowsAsText(r);
}

// open: the day or month still running, as in JSON (last, so that readers of
// the columns before it are not disturbed)
// first, last: empty for a day without them; hours only when asked for
std::string AsCsv(const PeriodReport& r) {
  const bool year = r.kind == PeriodKind::Year;
  std::string out = year ? "month,seconds,sessions,days,open,active_seconds" : "date,seconds,sessions,open,active_seconds,first,last";
  out += r.decimalHours ? ",hours\n" : "\n";
  for (const PeriodRow& row : r.rows) {
    out += row.label + "," + Num(row.seconds) + "," + Num(row.sessions);
    if (year) out.append(",").append(Num(row.days));
    out.append(",").append(Bool(row.open)).append(",").append(ActiveNum(row.activeSeconds));
    if (!year)
      out.append(",").append(row.first ? ClockOfDay(*row.first) : "").append(",").append(row.last ? ClockOfDay(*row.last) : "");
    if (r.decimalHours) out.append(",").append(DecimalHours(row.seconds, '.'));
    out += '\n';
  }
  return out;
}

std::string ClockJson(const std::optional<int32_t>& seconds) { return seconds ? Quoted(ClockOfDay(*seconds)) : "null"; }
std::string HoursJson(const PeriodReport& r, int64_t seconds) {
  return r.decimalHours ? ", \"hours\": " + DecimalHours(seconds, '.') : "";
}

// A day's row has its first and last use; a month's (of a year) has days instead.
std::string RowJson(const PeriodReport& r, const PeriodRow& row, const char* labelKey, bool withDays) {
  std::string out = "{\"" + std::string(labelKey) + "\": " + Quoted(row.label) + ", \"seconds\": " + Num(row.seconds) +
                    ", \"sessions\": " + Num(row.sessions);
  if (withDays) out += ", \"days\": " + Num(row.days);
  out += ", \"open\": " + Bool(row.open) + ", \"active_seconds\": " + ActiveJson(row.activeSeconds);
  if (!withDays) out += ", \"first\": " + ClockJson(row.first) + ", \"last\": " + ClockJson(row.last);
  return out + HoursJson(r, row.seconds) + "}";
}

std::string OptionalJson(const std::optional<int64_t>& n) { return n ? Num(*n) : "null"; }

std::string AverageJson(const PeriodReport& r) {
  if (!r.average) return "";
  const PeriodAverages& a = *r.average;
  std::string out = ",\n \"average\": {\"per_day_used_seconds\": " + OptionalJson(a.perDayUsed) +
                    ", \"per_week_seconds\": " + OptionalJson(a.perWeek) + ", \"per_weekday_seconds\": {";
  for (int w = 0; w < 7; ++w) out += std::string(w ? ", " : "") + Quoted(WeekdayNames[w]) + ": " + OptionalJson(a.perWeekday[w]);
  return out + "}}";
}

std::string JsonHead(const PeriodReport& r) {
  switch (r.kind) {
    case PeriodKind::Year: return "{\"year\": " + Quoted(r.label) + ", \"months\": [";
    case PeriodKind::Days:
      return std::string("{") + (r.label.empty() ? "" : "\"week\": " + Quoted(r.label) + ", ") +
             "\"from\": " + Quoted(r.from) + ", \"to\": " + Quoted(r.to) + ", \"days\": [";
    case PeriodKind::Month: break;
  }
  return "{\"month\": " + Quoted(r.label) + ", \"days\": [";
}

std::string AsJson(const PeriodReport& r) {
  const bool year = r.kind == PeriodKind::Year;
  std::string out = JsonHead(r);
  for (size_t i = 0; i < r.rows.size(); ++i) {
    out += i ? ",\n  " : "\n  ";
    out += RowJson(r, r.rows[i], year ? "month" : "date", year);
  }
  out += r.rows.empty() ? "],\n" : "\n],\n";
  out += " \"total\": {\"seconds\": " + Num(r.total.seconds) + ", \"sessions\": " + Num(r.total.sessions) +
         ", \"days\": " + Num(r.total.days) + ", \"open\": " + Bool(r.total.open) +
         ", \"active_seconds\": " + ActiveJson(r.total.activeSeconds) + HoursJson(r, r.total.seconds) + "}" +
         AverageJson(r) + "}\n";
  return out;
}

constexpr ReportForm Forms[] = {
    {.name = "text", .write = AsText},
    {.name = "csv", .write = AsCsv},
    {.name = "json", .write = AsJson},
    {.name = "svg", .write = ReportPicture},
};

std::string Gauge(const char* name, const char* help, int64_t value) {
  return std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " gauge\n" + name + " " + Num(value) + "\n";
}

}  // namespace

std::string StatusText(const LiveFigures& f) {
  std::string out = f.running ? "Aktuell: " + SecondsToClock(static_cast<int32_t>(f.sessionSeconds)) : "Keine Sitzung";
  out += "  Heute: " + SecondsToClock(static_cast<int32_t>(f.todaySeconds));
  out += "  aktiv: ";
  out += f.activeSeconds ? SecondsToClock(static_cast<int32_t>(*f.activeSeconds)) : std::string("unbekannt");
  out += "  Sitzungen heute: " + Num(f.sessionsToday);
  return out + "  Gesamtzeit: " + Hms(f.totalSeconds) + "\n";
}

std::string StatusJson(const LiveFigures& f) {
  return "{\"date\": " + Quoted(f.date) + ", \"running\": " + Bool(f.running) +
         ", \"session_seconds\": " + Num(f.sessionSeconds) + ", \"today_seconds\": " + Num(f.todaySeconds) +
         ", \"sessions_today\": " + Num(f.sessionsToday) + ", \"total_seconds\": " + Num(f.totalSeconds) +
         ", \"active_seconds\": " + ActiveJson(f.activeSeconds) + "}\n";
}

std::span<const ReportForm> ReportForms() { return Forms; }

const ReportForm* FindReportForm(std::string_view name) {
  for (const ReportForm& f : Forms) {
    if (name == f.name) return &f;
  }
  return nullptr;
}

std::string MetricsText(const LiveFigures& f) {
  return Gauge("velkor_session_running", "1, solange eine Sitzung läuft, sonst 0.", f.running ? 1 : 0) +
         Gauge("velkor_session_seconds", "Dauer der laufenden Sitzung in Sekunden.", f.sessionSeconds) +
         Gauge("velkor_session_start_time_seconds",
               "Beginn der laufenden Sitzung als Unix-Zeit in Sekunden, 0 ohne Sitzung.", f.sessionStart) +
         Gauge("velkor_today_seconds", "Betriebszeit von heute in Sekunden, die laufende Sitzung eingeschlossen.",
               f.todaySeconds) +
         Gauge("velkor_today_sessions", "Zahl der heute begonnenen Sitzungen.", f.sessionsToday) +
         Gauge("velkor_today_date_seconds",
               "Beginn (Mitternacht) des Tages, zu dem die heutigen Werte gehören, als Unix-Zeit in Sekunden.",
               f.todayMidnight) +
         Gauge("velkor_total_seconds", "Gesamte Betriebszeit in Sekunden, die laufende Sitzung eingeschlossen.",
               f.totalSeconds) +
         // an unknown active time has no sample: never a zero that was not measured
         (f.activeSeconds ? Gauge("velkor_today_active_seconds",
                                  "Aktive Zeit von heute in Sekunden (nicht gesperrt, Eingaben in den Ruheminuten).",
                                  *f.activeSeconds)
                          : std::string()) +
         "# HELP velkor_build_info Version der Programme, als Kennzeichen; der Wert ist immer 1.\n"
         "# TYPE velkor_build_info gauge\n"
         "velkor_build_info{version=\"" VK_VERSION "\"} 1\n";
}
