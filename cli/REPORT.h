#pragma once
// `velkor report`: a month day by day, a year month by month, any stretch
// of days or an ISO week, in one of the forms of cli/FIGOUT. The period is
// read from the options once, before anything is read from the files.
#include <cstdint>
#include <span>
#include <string>

#include "cli/CLICMD.h"
#include "cli/FIGOUT.h"

extern const CliCommand ReportCommand;

/// The period and the form asked for, as read from the options.
struct ReportAsk {
  PeriodKind kind = PeriodKind::Month;
  std::string year;        // Month, Year: YYYY
  int month = 0;           // Month: 1-12
  int64_t from = 0, to = 0;  // Days: the first and the last day
  std::string week;        // Days: the ISO week's label, "" for a stretch
  const ReportForm* form = nullptr;
  bool decimalHours = false;
  std::vector<std::string> dirs;  // several --dir: the working directories of several PCs
};
/// The options of a period, as report has them (sessions too).
std::span<const CliOption> PeriodOptions();
/// Reads the period (and several --dir); false with err (naming
/// call.command) for a bad one.
bool ReadPeriodAsk(const CliCall& call, ReportAsk& a, std::string& err);
/// The period, the form and the hours of report.
bool ReadReportAsk(const CliCall& call, ReportAsk& a, std::string& err);
/// The first and the last day of the period asked.
void AskedDays(const ReportAsk& a, int64_t& from, int64_t& to);
/// The period's German heading: "März 2024", "Jahr 2024", "04.03.2024 bis
/// 10.03.2024", "Woche 2024-W10: 04.03.2024 bis 10.03.2024".
std::string PeriodTitle(const ReportAsk& a);
