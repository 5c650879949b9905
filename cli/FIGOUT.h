#pragma once
// The forms in which `velkor` prints its figures: one German line or JSON
// for the live figures, German text, CSV or JSON for a month, a year or a
// stretch of days, and
// the Prometheus text exposition format for the metrics file. Pure text
// (UTF-8, LF line ends); no file is touched here.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figures/FIGURES.h"

/// One form of `velkor report --format NAME`: a month's or a stretch's
/// days, or a year's months, written as text.
struct ReportForm {
  const char* name;
  std::string (*write)(const PeriodReport& r);
};

/// Every form, the default one first.
std::span<const ReportForm> ReportForms();
/// The form called name; nullptr when there is none.
const ReportForm* FindReportForm(std::string_view name);

std::string StatusText(const LiveFigures& f);
std::string StatusJson(const LiveFigures& f);
std::string MetricsText(const LiveFigures& f);

// The names of the fields, in the order the forms write them, from the same
// tables the writers use: the manual's lists are made from these.
/// The members of `status --json`.
std::vector<std::string> StatusFields();
/// A row of the report in CSV (the header) and in JSON: a day's (Month,
/// Days) or a month's (Year).
std::vector<std::string> ReportRowFields(PeriodKind kind);
/// The members of the report's total in JSON.
std::vector<std::string> ReportTotalFields();
/// The members of the report's JSON object; week: of an ISO week.
std::vector<std::string> ReportJsonMembers(PeriodKind kind, bool week);
/// What --hours decimal adds to every row and the total (last).
std::vector<std::string> ReportDecimalFields();
/// The members of its "average".
std::vector<std::string> ReportAverageMembers();
/// The metrics, in the order of `velkor metrics`.
std::vector<std::string> MetricNames();

// The pieces every form of velkor's output is written with.
/// text padded with blanks to width columns, counted in characters (UTF-8),
/// not in bytes; a longer text stays as it is.
std::string RightAligned(const std::string& text, size_t width);
std::string LeftAligned(const std::string& text, size_t width);
/// A JSON string: quoted, its quotes and backslashes escaped.
std::string JsonString(std::string_view text);
/// A CSV field: quoted (its quotes doubled) where it holds a comma, a quote
/// or a line end.
std::string CsvField(const std::string& text);
/// H:MM:SS of seconds, the hours with as many digits as they need.
std::string HmsText(int64_t seconds);
