#pragma once
// Corrections of the record: `velkor add` books a session that was not
// recorded, `set` puts a day's figures right, `remove` takes a day out,
// `undo` reverts the last change and `log` shows them all. A day before the
// one the state file holds lives in the day list, that day itself in the
// state file. Every change is planned from the files as read (a pure
// function, tested without files), refused whole when it cannot stand, and
// written under the directory lock as one change of the day list, the state
// file, the running session's journal and the log "VKKORR.DAX" together
// (timedata/TOGETHER). The grand total moves by exactly what the days
// moved; the running session stays as it is.
//
// Each change writes its lines into the session log "VKSITZ.DAX" in the same
// change: an add its pieces, a set or a remove a line that puts the day's
// figure in place, an import its pieces, an undo takes out the lines of
// the change it reverts; a day whose figures the log did not give yet gets
// a line that sets them first. An add that overlaps a piece the log holds
// is refused unless forced.
//
// The log has one line per change, CR LF, fields joined by " | ":
//   number | when (TT.MM.JJJJ HH:MM:SS) | the command's words
//   | one field per day: TT.MM.JJJJ old -> new | gesamt old -> new
// where a day's figures are HH:MM:SS/sessions, or "-" for no entry.
#include <cstdint>
#include <string>
#include <vector>

#include "booking/SESSION.h"
#include "timedata/VKFILES.h"

constexpr const char* CorrectLogName = "VKKORR.DAX";

constexpr int CorrectOk = 0;
constexpr int CorrectFileError = 1;  // a file missing, damaged or not written
constexpr int CorrectRefused = 2;    // bad words, or a change that cannot stand: nothing changed

struct CorrectRequest {
  std::string command;             // add, set, remove, undo, import
  std::vector<std::string> words;  // its words after the command
  bool force = false;              // add: book even over the running session or a booked piece
  std::vector<Span> imported = {}; // import: the use to book, merged, in time order
};

/// What a correction reads.
struct CorrectInput {
  StateRecord state;
  std::string listBytes;  // the day list ("" when there is none)
  std::string logBytes;   // the log ("" when there is none)
  std::string sessionLogBytes;  // the session log VKSITZ.DAX ("" when there is none)
  SessionNow now;         // the clock, and the running session's journal if one runs
};

/// What to write, or why not.
struct CorrectPlan {
  int status = CorrectOk;
  std::string message;  // the refusal, or the log line of the change
  bool changes = false; // false: the figures are already so, nothing to write
  std::string listBytes;
  StateRecord state;
  bool stateChanged = false;
  std::string logBytes;
  std::string sessionLogBytes;
  bool sessionLogChanged = false;
  /// import: the days it books, with their pieces (for --dry-run)
  std::vector<LogLine> importedLines;
};

/// Checks the words and plans the change.
CorrectPlan PlanCorrection(const CorrectRequest& request, const CorrectInput& input);

/// Runs a correction in the current directory: under the directory lock it
/// reads the files, plans, and writes them together. out gets the log line,
/// err a one-line German message; the status is one of the three above.
int RunCorrection(const CorrectRequest& request, std::string& out, std::string& err);
/// The report of a correction was printed: the mark that takes the same
/// command again for its retry (kept while the report may have been lost
/// with a killed program, TOGETHER's FinishedFileName) goes.
void CorrectionReported();
/// The plan of a correction from the files in the current directory, with
/// nothing written and no lock taken (`velkor import --dry-run`).
int DryRunCorrection(const CorrectRequest& request, CorrectPlan& plan, std::string& err);
/// The log as UTF-8 lines; nothing when there is none. Pre: a pending
/// change was finished (velkor does so before every command that does not
/// only look).
int RunCorrectLog(std::string& out, std::string& err);
