#pragma once
// The forms in which `velkor` prints its figures: one German line or JSON
// for the live figures, German text, CSV or JSON for a month or a year, and
// the Prometheus text exposition format for the metrics file. Pure text
// (UTF-8, LF line ends); no file is touched here.
#include <string>

#include "reports/FIGURES.h"

enum class ReportFormat { Text, Csv, Json };

std::string StatusText(const LiveFigures& f);
std::string StatusJson(const LiveFigures& f);
/// A month's days (label YYYY-MM) or a year's months (label YYYY).
std::string ReportText(const PeriodReport& r, bool year, ReportFormat format);
std::string MetricsText(const LiveFigures& f);
