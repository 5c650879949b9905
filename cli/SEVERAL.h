#pragma once
// Several PCs in one report: `velkor report --dir A --dir B ...` and
// `velkor sessions --dir A --dir B ...` over working directories brought
// from other PCs (a shared folder, a copy). Each directory is read as it is,
// a pending change as it will leave the files, without the lock and without
// writing anything there (a folder synced from elsewhere may be read-only).
// A PC is named by the first line of "vkname.dax" beside its data, else by
// its directory's last part; a session still running counts only on this
// PC (its journal is of this boot). Per day: each PC's time, their sum, and
// the time at any of them, a second counted once when two were used at
// once (from the session logs' pieces; time a log has no piece of counts as
// used at no other PC at the same time).
#include <cstdint>
#include <string>
#include <vector>

#include "booking/SESSLOG.h"
#include "cli/REPORT.h"
#include "figures/FIGURES.h"

constexpr const char* PcNameFileName = "vkname.dax";

/// What one PC's directory gives for a stretch of days.
struct PcDays {
  std::string name;
  std::vector<ReportDay> days;   // its days with figures, listed or in its state file
  std::vector<LogLine> logged;   // its log's lines of those days
  std::vector<LogLine> open;     // the running session's pieces (this PC only)
  std::vector<LogLine> recut;    // what a stop now gives the days it takes back, before those pieces
  int64_t firstKnown = 0;
};

/// A day's or month's row over the PCs.
struct SeveralRow {
  std::string label;  // YYYY-MM-DD, or YYYY-MM for a year's months
  int64_t seconds = 0;
  int64_t anySeconds = 0;
  std::vector<int64_t> pcs;  // in the order of the directories
};

/// The time at any of the PCs on one day: the sum less every second that
/// more than one of them was in use, never less than the most of one.
int64_t AnySeconds(const std::vector<int64_t>& figures, const std::vector<std::vector<LogLine>>& pieces);

/// The rows of the period: one per day with time at any PC (a year: its
/// months), and the total.
std::vector<SeveralRow> SeveralRows(const ReportAsk& a, const std::vector<PcDays>& pcs, SeveralRow& total);

/// The fields of a row in CSV (then one column per PC, headed by its name)
/// and in JSON (with "pcs" last, one member per PC).
std::vector<std::string> SeveralFields(PeriodKind kind, bool json);
/// The fields of the JSON total: a row's without its date or month.
std::vector<std::string> SeveralTotalFields();

/// report and sessions over the directories a.dirs (relative to the caller's).
int RunSeveralReport(const ReportAsk& a, std::string& out, std::string& err);
int RunSeveralSessions(const ReportAsk& a, const std::string& format, std::string& out, std::string& err);
