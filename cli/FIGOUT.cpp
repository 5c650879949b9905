/*
 * Turns finished figures into output: a PeriodReport into text, CSV or JSON, and LiveFigures into
 * a status line, JSON or metrics. FindReportForm picks a ReportForm, whose write function returns
 * the whole text as one string. CSV, JSON and metrics walk constant tables that pair a name with a
 * function fetching the value, and the functions that list field names walk the same tables, so a
 * new entry reaches output and lists together. The text forms set their columns by hand, so
 * heading and rows must add them in the same order. No state is kept between calls.
 */
#include "cli/FIGOUT.h"

#include <optional>

#include "figures/MONTHSUM.h"
#include "figures/PICTURE.h"
#include "timedata/TIMEFORM.h"

namespace {

// The number of characters (not UTF-8 bytes) of a text.
size_t Characters(const std::string& text) {
  size_t chars = 0;
  // A UTF-8 continuation byte has the top bits 10, so masking with 0xC0 gives 0x80 and it adds
  // nothing. The ä of "März" is two bytes, of which the second is skipped: five bytes count as 4.
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  return chars;
}

std::string Bool(bool b) { return b ? "true" : "false"; }
std::string Num(int64_t n) { return std::to_string(n); }

// Reads the two digits after the dash, so "1994-03" gives the name for 3. A number without a name
// falls back to the label itself. The label must have at least five characters, or substr throws
// std::out_of_range.
std::string MonthName(std::string_view label) {  // YYYY-MM
  const std::string name = GermanMonthName(TextValue(label.substr(5, 2)));
  return name.empty() ? std::string(label) : name;
}

// Cuts by fixed positions: "1994-03-02" becomes "02.03.1994", ten characters, just the LabelWidth
// of the first column. A label shorter than eight characters makes substr throw.
std::string GermanDate(std::string_view iso) {  // YYYY-MM-DD
  return std::string(iso.substr(8, 2)) + "." + std::string(iso.substr(5, 2)) + "." + std::string(iso.substr(0, 4));
}

// Blank where the active time is not known.
std::string ActiveNum(const std::optional<int64_t>& seconds) { return seconds ? Num(*seconds) : ""; }
std::string ActiveJson(const std::optional<int64_t>& seconds) { return seconds ? Num(*seconds) : "null"; }

// Hours with two decimals, rounded: 26100 s are 7,25 h (the German comma) or 7.25.
std::string DecimalHours(int64_t seconds, char point) {
  // Adding 1800, half the divisor, before the integer division rounds to the nearest hundredth: 18
  // s give (1800 + 1800) / 3600 = 1, so 0.01 h, while 17 s give 0.
  const int64_t hundredths = (seconds * 100 + 1800) / 3600;
  std::string out = Num(hundredths / 100);
  out += point;
  // Both decimals are set digit by digit so that a leading zero survives: 725 gives 7, then 2 and
  // 5, and 705 gives 7, then 0 and 5.
  out += static_cast<char>('0' + hundredths % 100 / 10);
  out += static_cast<char>('0' + hundredths % 10);
  return out;
}

// A time in the text forms: H:MM:SS, or hours with the German comma.
std::string TimeText(const PeriodReport& r, int64_t seconds) { return r.decimalHours ? DecimalHours(seconds, ',') : HmsText(seconds); }
// A time standing alone in a sentence: decimal hours say so.
std::string TimeWord(const PeriodReport& r, int64_t seconds) { return TimeText(r, seconds) + (r.decimalHours ? " h" : ""); }

// HH:MM:SS of a day's clock; 86400 is 24:00:00.
std::string ClockOfDay(int32_t seconds) { return SecondsToClock(seconds); }

// The singular stands for exactly 1, so 0 takes the plural as well: "Summe: 0 Tage, 0:00:00, 0
// Sitzungen". The active time is left out, label included, where the total does not know it.
std::string SumLine(const PeriodReport& r) {
  const PeriodRow& t = r.total;
  std::string out = "Summe: " + Num(t.days) + (t.days == 1 ? " Tag, " : " Tage, ") + TimeWord(r, t.seconds) + ", " +
                    Num(t.sessions) + (t.sessions == 1 ? " Sitzung" : " Sitzungen");
  if (t.activeSeconds) out.append(", aktiv ").append(TimeWord(r, *t.activeSeconds));
  return out + "\n";
}

// Monday first: the position here is the index into perWeekday, for the text as for the JSON keys,
// so the order must match the one the averages are filled in.
const char* const WeekdayNames[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};

// The averages, where the period has days the record knew.
std::string AverageLines(const PeriodReport& r) {
  if (!r.average || r.average->daysKnown == 0) return "";
  const PeriodAverages& a = *r.average;
  std::string out = "Durchschnitt: ";
  // Without a day of use there is no average per such day, and words take its place; the week's
  // average still follows, as 0 where it is missing.
  out += a.perDayUsed ? TimeWord(r, *a.perDayUsed) + " je Tag mit Nutzung (" + Num(a.daysUsed) +
                            (a.daysUsed == 1 ? " Tag), " : " Tage), ")
                      : std::string("keine Nutzung, ");
  out += TimeWord(r, a.perWeek.value_or(0)) + " je Woche\nJe Wochentag:";
  // A weekday without a value shows "-", which differs from a known average of zero, shown as a
  // time.
  for (int w = 0; w < 7; ++w)
    out += std::string(w ? ", " : " ") + WeekdayNames[w] + " " + (a.perWeekday[w] ? TimeText(r, *a.perWeekday[w]) : "-");
  return out + "\n";
}

// The columns of the text forms; a heading is set as its figures are.
constexpr size_t LabelWidth = 10, TimeWidth = 12, SessionsWidth = 11, DaysWidth = 6, ActiveWidth = 12, ClockWidth = 10;

// The day or month still open: its time grows while a session runs.
std::string Marker(const PeriodReport& r, const PeriodRow& row) {
  // The marker brings the line end with it, so a row must not add another. EndRow also tells by
  // the bare newline that the row is not open.
  if (!row.open) return "\n";
  return r.running ? "  (läuft)\n" : "  (offen)\n";
}

// A row ends without the blanks of an empty last column.
std::string EndRow(std::string line, const PeriodReport& r, const PeriodRow& row) {
  const std::string marker = Marker(r, row);
  // For a line of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // line is erased. An open row keeps its blanks, which hold the marker behind the last column.
  if (marker == "\n") line.erase(line.find_last_not_of(' ') + 1);
  return line + marker;
}

// The active time's column, only where a row of the report knows it (then
// blank in a row that does not).
std::string ActiveColumn(const PeriodReport& r, const std::optional<int64_t>& seconds) {
  // The total decides for the whole report, here as in ActiveHeading; testing the row instead
  // would shift the columns after it wherever a row lacks the value.
  if (!r.total.activeSeconds) return "";
  return RightAligned(seconds ? TimeText(r, *seconds) : "", ActiveWidth);
}

// The first and last use, only where a day of the report has them.
bool AnyFirst(const PeriodReport& r) {
  // Looks through the rows anew for the heading and for each row, so that they agree on whether
  // the two columns exist. The test is on first alone: a last use without any first does not open
  // the columns.
  for (const PeriodRow& row : r.rows)
    if (row.first) return true;
  return false;
}
std::string FirstLastColumns(const PeriodReport& r, const PeriodRow& row) {
  if (!AnyFirst(r)) return "";
  // Each side is blank on its own, so a row with just one of the two values still keeps its width.
  return RightAligned(row.first ? ClockOfDay(*row.first) : "", ClockWidth) + RightAligned(row.last ? ClockOfDay(*row.last) : "", ClockWidth);
}
std::string FirstLastHeading(const PeriodReport& r) {
  return AnyFirst(r) ? RightAligned("Beginn", ClockWidth) + RightAligned("Ende", ClockWidth) : "";
}
std::string TimeHeading(const PeriodReport& r) { return RightAligned(r.decimalHours ? "Stunden" : "Zeit", TimeWidth); }
std::string ActiveHeading(const PeriodReport& r) { return r.total.activeSeconds ? RightAligned("aktiv", ActiveWidth) : ""; }

// Used for a month and for a stretch of days. The active column sits before the first and last
// use, and both may be missing, so EndRow must come after the final column to trim whatever ends
// up last.
std::string DayRowsAsText(const PeriodReport& r) {
  std::string out = LeftAligned("Datum", LabelWidth) + TimeHeading(r) + RightAligned("Sitzungen", SessionsWidth) +
                    ActiveHeading(r) + FirstLastHeading(r) + "\n";
  for (const PeriodRow& row : r.rows) {
    out += EndRow(LeftAligned(GermanDate(row.label), LabelWidth) + RightAligned(TimeText(r, row.seconds), TimeWidth) +
                      RightAligned(Num(row.sessions), SessionsWidth) + ActiveColumn(r, row.activeSeconds) +
                      FirstLastColumns(r, row),
                  r, row);
  }
  return out + SumLine(r) + AverageLines(r);
}

// As DayRowsAsText, but with the number of days in place of the first and last use, which belong
// to a single day.
std::string YearRowsAsText(const PeriodReport& r) {
  std::string out = LeftAligned("Monat", LabelWidth) + TimeHeading(r) + RightAligned("Sitzungen", SessionsWidth) +
                    RightAligned("Tage", DaysWidth) + ActiveHeading(r) + "\n";
  for (const PeriodRow& row : r.rows) {
    out += EndRow(LeftAligned(MonthName(row.label), LabelWidth) + RightAligned(TimeText(r, row.seconds), TimeWidth) +
                      RightAligned(Num(row.sessions), SessionsWidth) + RightAligned(Num(row.days), DaysWidth) +
                      ActiveColumn(r, row.activeSeconds),
                  r, row);
  }
  return out + SumLine(r) + AverageLines(r);
}

std::string AsText(const PeriodReport& r) {
  return PeriodHeading(r) + "\n" + (r.kind == PeriodKind::Year ? YearRowsAsText(r) : DayRowsAsText(r));
}

// ---- the fields of CSV and JSON ------------------------------------------

// Where a field of a report's row is written.
enum FieldPlace : unsigned { DayRow = 1, MonthRow = 2, Total = 4 };

// One field of the report's rows and total: its name (CSV's header, JSON's
// key) and its value as CSV and as JSON write it.
struct RowField {
  const char* name;
  // FieldPlace bits joined with |; a field is written where its bits and the asked place overlap.
  // For a year's rows the place is 2, so "date" (1) drops out and "days" (2 | 4) stays.
  unsigned places;
  // Plain function pointers: lambdas without captures convert to them, which lets the table be
  // constexpr. A value that needs more than the row itself cannot be fetched this way.
  std::string (*csv)(const PeriodRow& row);
  std::string (*json)(const PeriodRow& row);
  bool decimalOnly = false;  // written with --hours decimal only
};

std::string Label(const PeriodRow& row) { return row.label; }
std::string LabelJson(const PeriodRow& row) { return JsonString(row.label); }

// open: the day or month still running (after the figures, so that readers
// of the columns before it were not disturbed when it came); the active
// time is blank in CSV and null in JSON where it is not known, and so are
// a day's first and last use; hours come with --hours decimal.
constexpr RowField RowFields[] = {
    {"date", DayRow, Label, LabelJson},
    {"month", MonthRow, Label, LabelJson},
    {"seconds", DayRow | MonthRow | Total, [](const PeriodRow& r) { return Num(r.seconds); },
     [](const PeriodRow& r) { return Num(r.seconds); }},
    {"sessions", DayRow | MonthRow | Total, [](const PeriodRow& r) { return Num(r.sessions); },
     [](const PeriodRow& r) { return Num(r.sessions); }},
    {"days", MonthRow | Total, [](const PeriodRow& r) { return Num(r.days); },
     [](const PeriodRow& r) { return Num(r.days); }},
    {"open", DayRow | MonthRow | Total, [](const PeriodRow& r) { return Bool(r.open); },
     [](const PeriodRow& r) { return Bool(r.open); }},
    {"active_seconds", DayRow | MonthRow | Total, [](const PeriodRow& r) { return ActiveNum(r.activeSeconds); },
     [](const PeriodRow& r) { return ActiveJson(r.activeSeconds); }},
    {"first", DayRow, [](const PeriodRow& r) { return r.first ? ClockOfDay(*r.first) : ""; },
     [](const PeriodRow& r) { return r.first ? JsonString(ClockOfDay(*r.first)) : "null"; }},
    {"last", DayRow, [](const PeriodRow& r) { return r.last ? ClockOfDay(*r.last) : ""; },
     [](const PeriodRow& r) { return r.last ? JsonString(ClockOfDay(*r.last)) : "null"; }},
    {"hours", DayRow | MonthRow | Total, [](const PeriodRow& r) { return DecimalHours(r.seconds, '.'); },
     [](const PeriodRow& r) { return DecimalHours(r.seconds, '.'); }, true},
};

// The place test comes first, then the decimal one, so a field marked decimalOnly needs both.
// Header, rows and JSON go through here, which keeps their choice of fields the same.
bool Written(const RowField& f, unsigned place, bool decimal) { return (f.places & place) && (!f.decimalOnly || decimal); }

unsigned RowPlace(PeriodKind kind) { return kind == PeriodKind::Year ? MonthRow : DayRow; }

// Header and rows filter the same table in the same order, so the columns line up. The total is
// not written, and a report without rows gives the header alone.
std::string AsCsv(const PeriodReport& r) {
  const unsigned place = RowPlace(r.kind);
  std::string head, out;
  for (const RowField& f : RowFields) {
    if (Written(f, place, r.decimalHours)) head.append(head.empty() ? "" : ",").append(f.name);
  }
  for (const PeriodRow& row : r.rows) {
    std::string line;
    for (const RowField& f : RowFields) {
      // The empty line marks the first field, which works because that field is the row's label;
      // an empty label would lose its comma. Later blanks keep theirs: a day of 60 s in one
      // session with nothing else known is "1994-03-03,60,1,false,,,".
      if (Written(f, place, r.decimalHours)) line.append(line.empty() ? "" : ",").append(f.csv(row));
    }
    out += line + "\n";
  }
  return head + "\n" + out;
}

std::string RowJson(const PeriodRow& row, unsigned place, bool decimal) {
  std::string out;
  for (const RowField& f : RowFields) {
    // The first field written opens the object, so a place must have at least one field. In the
    // total that is "seconds", as date and month are not marked for it.
    if (Written(f, place, decimal)) out.append(out.empty() ? "{\"" : ", \"").append(f.name).append("\": ").append(f.json(row));
  }
  return out + "}";
}

std::string OptionalJson(const std::optional<int64_t>& n) { return n ? Num(*n) : "null"; }

// The members of "average", after the total.
struct AverageMember {
  const char* name;
  std::string (*value)(const PeriodAverages& a);
};
constexpr AverageMember AverageMembers[] = {
    {"per_day_used_seconds", [](const PeriodAverages& a) { return OptionalJson(a.perDayUsed); }},
    {"per_week_seconds", [](const PeriodAverages& a) { return OptionalJson(a.perWeek); }},
    {"per_weekday_seconds",
     [](const PeriodAverages& a) {
       std::string out = "{";
       // The weekday names serve as keys, and a day without an average stays in the object as
       // null, so the seven keys are present in any case.
       for (int w = 0; w < 7; ++w) out += std::string(w ? ", " : "") + JsonString(WeekdayNames[w]) + ": " + OptionalJson(a.perWeekday[w]);
       return out + "}";
     }},
};
constexpr const char* AverageKey = "average";

// Begins with the comma that parts it from the total, so AsJson can append the result
// unconditionally: without averages the empty string leaves valid JSON. Unlike the text form,
// averages over zero known days are written here too.
std::string AverageJson(const PeriodReport& r) {
  if (!r.average) return "";
  std::string out = ",\n \"" + std::string(AverageKey) + "\": ";
  for (const AverageMember& m : AverageMembers)
    out.append(&m == AverageMembers ? "{\"" : ", \"").append(m.name).append("\": ").append(m.value(*r.average));
  return out + "}";
}

// The members of a report's JSON object before its rows; the rows' key.
struct JsonMember {
  const char* name;
  // Decides from the report whether the member appears. ReportJsonMembers asks it of a report with
  // just kind and label filled in, so a test on anything else would make that list wrong.
  bool (*has)(const PeriodReport& r);
  std::string (*value)(const PeriodReport& r);
};
bool IsMonth(const PeriodReport& r) { return r.kind == PeriodKind::Month; }
bool IsYear(const PeriodReport& r) { return r.kind == PeriodKind::Year; }
bool IsDays(const PeriodReport& r) { return r.kind == PeriodKind::Days; }
// The order is the order of output. A stretch of days with a label counts as a week and gets
// "week" before "from" and "to"; without a label it gets the two dates alone.
constexpr JsonMember HeadMembers[] = {
    {"month", IsMonth, [](const PeriodReport& r) { return JsonString(r.label); }},
    {"year", IsYear, [](const PeriodReport& r) { return JsonString(r.label); }},
    {"week", [](const PeriodReport& r) { return IsDays(r) && !r.label.empty(); },
     [](const PeriodReport& r) { return JsonString(r.label); }},
    {"from", IsDays, [](const PeriodReport& r) { return JsonString(IsoDateOfDay(r.fromDay)); }},
    {"to", IsDays, [](const PeriodReport& r) { return JsonString(IsoDateOfDay(r.toDay)); }},
};
const char* RowsKey(PeriodKind kind) { return kind == PeriodKind::Year ? "months" : "days"; }
constexpr const char* TotalKey = "total";

std::string AsJson(const PeriodReport& r) {
  std::string out = "{";
  for (const JsonMember& m : HeadMembers) {
    // The trailing comma is right for the last member as well, because the rows' key follows
    // whatever came before.
    if (m.has(r)) out.append("\"").append(m.name).append("\": ").append(m.value(r)).append(", ");
  }
  out.append("\"").append(RowsKey(r.kind)).append("\": [");
  for (size_t i = 0; i < r.rows.size(); ++i) {
    out += i ? ",\n  " : "\n  ";
    out += RowJson(r.rows[i], RowPlace(r.kind), r.decimalHours);
  }
  // With rows, the closing bracket goes on its own line; without any, it follows the opening one
  // directly and gives "[]".
  out += r.rows.empty() ? "],\n" : "\n],\n";
  return out.append(" \"").append(TotalKey).append("\": ").append(RowJson(r.total, Total, r.decimalHours)) +
         AverageJson(r) + "}\n";
}

// ---- the live figures ------------------------------------------------------

struct StatusField {
  const char* name;
  std::string (*json)(const LiveFigures& f);
};
constexpr StatusField StatusFieldTable[] = {
    {"date", [](const LiveFigures& f) { return JsonString(f.date); }},
    {"running", [](const LiveFigures& f) { return Bool(f.running); }},
    {"session_seconds", [](const LiveFigures& f) { return Num(f.sessionSeconds); }},
    {"today_seconds", [](const LiveFigures& f) { return Num(f.todaySeconds); }},
    {"sessions_today", [](const LiveFigures& f) { return Num(f.sessionsToday); }},
    {"total_seconds", [](const LiveFigures& f) { return Num(f.totalSeconds); }},
    {"active_seconds", [](const LiveFigures& f) { return ActiveJson(f.activeSeconds); }},
};

// A gauge of the metrics; a value that is not known has no sample at all,
// never a zero that was not measured.
struct Metric {
  const char* name;
  const char* help;
  // An optional even for figures that are known at any time, so that MetricsText can treat the
  // entries alike; an empty one drops the gauge.
  std::optional<int64_t> (*value)(const LiveFigures& f);
};
constexpr Metric Metrics[] = {
    {"velkor_session_running", "1, solange eine Sitzung läuft, sonst 0.",
     [](const LiveFigures& f) { return std::optional<int64_t>(f.running ? 1 : 0); }},
    {"velkor_session_seconds", "Dauer der laufenden Sitzung in Sekunden.",
     [](const LiveFigures& f) { return std::optional<int64_t>(f.sessionSeconds); }},
    {"velkor_session_start_time_seconds", "Beginn der laufenden Sitzung als Unix-Zeit in Sekunden, 0 ohne Sitzung.",
     [](const LiveFigures& f) { return std::optional<int64_t>(f.sessionStart); }},
    {"velkor_today_seconds", "Betriebszeit von heute in Sekunden, die laufende Sitzung eingeschlossen.",
     [](const LiveFigures& f) { return std::optional<int64_t>(f.todaySeconds); }},
    {"velkor_today_sessions", "Zahl der heute begonnenen Sitzungen.",
     [](const LiveFigures& f) { return std::optional<int64_t>(f.sessionsToday); }},
    {"velkor_today_date_seconds",
     "Beginn (Mitternacht) des Tages, zu dem die heutigen Werte gehören, als Unix-Zeit in Sekunden.",
     [](const LiveFigures& f) { return std::optional<int64_t>(f.todayMidnight); }},
    {"velkor_total_seconds", "Gesamte Betriebszeit in Sekunden, die laufende Sitzung eingeschlossen.",
     [](const LiveFigures& f) { return std::optional<int64_t>(f.totalSeconds); }},
    {"velkor_today_active_seconds", "Aktive Zeit von heute in Sekunden (nicht gesperrt, Eingaben in den Ruheminuten).",
     [](const LiveFigures& f) { return f.activeSeconds; }},
};
// Kept out of the Metrics table because its sample carries a label and a fixed value. MetricsText
// and MetricNames both put it last.
constexpr const char* BuildInfo = "velkor_build_info";

// The order counts: the first entry is the default form. The names are what FindReportForm
// compares with.
constexpr ReportForm Forms[] = {
    {.name = "text", .write = AsText},
    {.name = "csv", .write = AsCsv},
    {.name = "json", .write = AsJson},
    {.name = "svg", .write = ReportPicture},
};

// Three lines for one metric: help, type and sample, such as "velkor_session_running 1". The help
// text goes in as it is, so it must stay on one line.
std::string Gauge(const char* name, const char* help, int64_t value) {
  return std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " gauge\n" + name + " " + Num(value) + "\n";
}

std::vector<std::string> NamesAt(unsigned place, bool decimal = false) {
  std::vector<std::string> names;
  for (const RowField& f : RowFields) {
    // Unlike Written, this compares decimalOnly for equality: false gives the ordinary fields
    // without "hours", true gives "hours" alone. Joined one after the other, the two lists match
    // the written order as long as the decimal fields end the table.
    if ((f.places & place) && f.decimalOnly == decimal) names.emplace_back(f.name);
  }
  return names;
}

}  // namespace

// The session's and the day's times are narrowed to the int32_t that SecondsToClock takes; the
// total goes through HmsText in full, since its hours can outgrow a day's clock by far.
std::string StatusText(const LiveFigures& f) {
  std::string out = f.running ? "Aktuell: " + SecondsToClock(static_cast<int32_t>(f.sessionSeconds)) : "Keine Sitzung";
  out += "  Heute: " + SecondsToClock(static_cast<int32_t>(f.todaySeconds));
  out += "  aktiv: ";
  out += f.activeSeconds ? SecondsToClock(static_cast<int32_t>(*f.activeSeconds)) : std::string("unbekannt");
  out += "  Sitzungen heute: " + Num(f.sessionsToday);
  return out + "  Gesamtzeit: " + HmsText(f.totalSeconds) + "\n";
}

std::string StatusJson(const LiveFigures& f) {
  std::string out;
  for (const StatusField& field : StatusFieldTable) {
    out.append(out.empty() ? "{\"" : ", \"").append(field.name).append("\": ").append(field.json(f));
  }
  return out + "}\n";
}

std::span<const ReportForm> ReportForms() { return Forms; }

// Compares exactly, case included, so "CSV" finds nothing. The result points into the constant
// table: it stays valid for the whole run and must not be deleted.
const ReportForm* FindReportForm(std::string_view name) {
  for (const ReportForm& f : Forms) {
    if (name == f.name) return &f;
  }
  return nullptr;
}

std::string MetricsText(const LiveFigures& f) {
  std::string out;
  for (const Metric& m : Metrics) {
    // Without a value the help and type lines are left out together with the sample.
    if (const std::optional<int64_t> v = m.value(f)) out += Gauge(m.name, m.help, *v);
  }
  return out + "# HELP " + BuildInfo + " Version der Programme, als Kennzeichen; der Wert ist immer 1.\n# TYPE " +
         BuildInfo + " gauge\n" + BuildInfo + "{version=\"" VK_VERSION "\"} 1\n";
}

std::vector<std::string> StatusFields() {
  std::vector<std::string> names;
  for (const StatusField& f : StatusFieldTable) names.emplace_back(f.name);
  return names;
}

std::vector<std::string> ReportRowFields(PeriodKind kind) { return NamesAt(RowPlace(kind)); }

std::vector<std::string> ReportTotalFields() { return NamesAt(Total); }

// Asks for the three places at once; an overlap with any of them is enough, so a field that fits
// several is still listed once.
std::vector<std::string> ReportDecimalFields() { return NamesAt(DayRow | MonthRow | Total, true); }

std::vector<std::string> ReportJsonMembers(PeriodKind kind, bool week) {
  PeriodReport r;
  r.kind = kind;
  // Any text would do, as the member table just tests whether the label is empty. It matters for a
  // stretch of days: with week set that gives week, from, to, days, total, average.
  r.label = week ? "week" : "";
  std::vector<std::string> names;
  for (const JsonMember& m : HeadMembers) {
    if (m.has(r)) names.emplace_back(m.name);
  }
  names.emplace_back(RowsKey(kind));
  names.emplace_back(TotalKey);
  // Listed in any case, while AsJson writes it just for a report that has averages.
  names.emplace_back(AverageKey);
  return names;
}

std::vector<std::string> ReportAverageMembers() {
  std::vector<std::string> names;
  for (const AverageMember& m : AverageMembers) names.emplace_back(m.name);
  return names;
}

std::vector<std::string> MetricNames() {
  std::vector<std::string> names;
  for (const Metric& m : Metrics) names.emplace_back(m.name);
  names.emplace_back(BuildInfo);
  return names;
}

std::string RightAligned(const std::string& text, size_t width) {
  const size_t chars = Characters(text);
  // The comparison also guards the subtraction: width - chars is unsigned and would wrap to a huge
  // count for a longer text.
  return chars >= width ? text : std::string(width - chars, ' ') + text;
}

std::string LeftAligned(const std::string& text, size_t width) {
  const size_t chars = Characters(text);
  return chars >= width ? text : text + std::string(width - chars, ' ');
}

std::string JsonString(std::string_view text) {
  std::string out(1, '"');
  for (char c : text) {
    // The backslash goes in before the character it escapes, so a"b becomes "a\"b" with its outer
    // quotes.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out += '"';
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  // Both branches must be strings for the conditional to have one type; a quote yields two, so say
  // "hi" becomes "say ""hi""".
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string HmsText(int64_t seconds) {
  // The minutes are taken modulo 60 after the division: 360061 s are 100 hours, 6001 % 60 = 1
  // minute and 1 second, hence 100:01:01.
  return HoursText(static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
}
