#pragma once
// `velkor sessions`: the pieces of the session log in a period (the periods
// of report), one row per session and day, the running session last and
// marked open; in German text, CSV or JSON. Lines that only carry a day's
// count are not shown. Reads the log by bisection: the years before the
// period are never read.
#include <optional>
#include <string>
#include <vector>

#include "booking/SESSLOG.h"
#include "cli/CLICMD.h"

extern const CliCommand SessionsCommand;

/// One row: a line of the log, or a piece of the running session (open).
struct SessionRow {
  LogLine line;
  bool open = false;
  std::string pc;  // several PCs: the one it was used on
};

/// The rows of the log's lines and the running session's pieces.
std::vector<SessionRow> SessionRows(const std::vector<LogLine>& logged, const std::vector<LogLine>& open);

struct ReportAsk;
/// The German heading of the period's sessions, and its JSON fields.
std::string SessionsTitle(const ReportAsk& a);
std::string SessionsJsonHead(const ReportAsk& a);

/// The fields of a row in CSV (the header) and JSON, in their order.
std::vector<std::string> SessionFields(bool withPc);
/// The forms: text, csv, json. head is the period's JSON fields (e.g.
/// "\"month\": \"2024-03\"") and title its German heading.
std::string SessionsText(const std::string& title, const std::vector<SessionRow>& rows, bool withPc);
std::string SessionsCsv(const std::vector<SessionRow>& rows, bool withPc);
std::string SessionsJson(const std::string& head, const std::vector<SessionRow>& rows, bool withPc);
