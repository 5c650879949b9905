#pragma once
// The forms in which `velkor` prints its figures: one German line or JSON
// for the live figures, German text, CSV or JSON for a month or a year, and
// the Prometheus text exposition format for the metrics file. Pure text
// (UTF-8, LF line ends); no file is touched here.
#include <span>
#include <string>
#include <string_view>

#include "reports/FIGURES.h"

enum class ReportFormat { Text, Csv, Json };

/// One form of `velkor report --format NAME`: a month's days (label
/// YYYY-MM) or a year's months (label YYYY) written as text.
struct ReportForm {
  const char* name;
  ReportFormat format;
  std::string (*write)(const PeriodReport& r, bool year);
};

/// Every form, the default one first.
std::span<const ReportForm> ReportForms();
/// The form called name; nullptr when there is none.
const ReportForm* FindReportForm(std::string_view name);

std::string StatusText(const LiveFigures& f);
std::string StatusJson(const LiveFigures& f);
/// The report in the given form (its row of ReportForms).
std::string ReportText(const PeriodReport& r, bool year, ReportFormat format);
std::string MetricsText(const LiveFigures& f);
