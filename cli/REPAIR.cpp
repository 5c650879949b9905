/*
 * Offers two jobs, chosen by Prepare: Run mends the day list under the directory lock, and Check
 * compares the session log with the day list and the state file without a lock. Run leaves the
 * mending to MendDayList and words its result through RepairReport. Check loads its files through
 * ViewOf, parses them, lets CompareLog find the days that differ and writes a line for each. Both
 * put file errors in err, but Check's findings go to out even when its status is a failure.
 */
#include "cli/REPAIR.h"

#include <tuple>
#include <vector>

#include "booking/JOURNAL.h"
#include "booking/SESSLOG.h"
#include "timedata/DOSFILE.h"
#include "timedata/ERRCODES.h"
#include "timedata/LISTMEND.h"
#include "timedata/TIMEFORM.h"
#include "timedata/TOGETHER.h"
#include "timedata/VKFILES.h"

namespace {

std::string EntriesText(size_t n) { return std::to_string(n) + (n == 1 ? " Eintrag" : " Einträge"); }

// Words only the two harmless shapes itself and leaves the others to MendNotice. For Padding, a
// mark at 100 in a file of 128 bytes is told as 28 bytes of filler.
std::string RepairReport(const ListMend& m, const std::string& file) {
  switch (m.shape) {
    case ListShape::Clean:
      return file + ": kein Dateiende-Zeichen (Strg+Z) vor dem Ende, " + EntriesText(m.visible) + "; nichts geändert";
    case ListShape::Padding:
      return file + ": hinter dem Dateiende-Zeichen (Strg+Z) nach " + std::to_string(m.mark) + " Bytes nur Füllzeichen (" +
             std::to_string(m.size - m.mark) + " Bytes); dort abgeschnitten, " + EntriesText(m.visible);
    default:
      return MendNotice(m, file);
  }
}

int Run(std::string& out, std::string& err) {
  DirLock lock;
  // a change a killed program left is finished first, and the temporaries of a killed repair go
  if (const int rc = LockWorkDir(lock)) {
    err = FileMessage(rc, lock.file);
    return VelkorFileError;
  }
  ListMend m;
  const std::string file = ResolveName(DayListUpper);
  const int rc = MendDayList(DayListUpper, m);
  // Released before rc is looked at, so that no return below can leave the directory locked; m and
  // file already hold what the report needs.
  UnlockDirectory(lock);
  // No list means nothing to mend, which counts as success.
  if (rc == ErrFileNotFound) {
    out = "Keine Tagesliste " + file + "; nichts geändert\n";
    return VelkorOk;
  }
  if (rc) {
    err = FileMessage(rc, file);
    return VelkorFileError;
  }
  // Here MendDayList itself returned 0, yet the list was left as it is; the report therefore goes
  // to err with a failing status, without the newline that out gets.
  if (m.shape == ListShape::Unreadable) {
    err = RepairReport(m, file);
    return VelkorFileError;
  }
  out = RepairReport(m, file) + "\n";
  return VelkorOk;
}

// For example 28800 seconds in 2 sessions give "08:00:00/2"; a day that one side doesn't have
// gives "-".
std::string FiguresText(bool present, int64_t seconds, int sessions) {
  return present ? SecondsToClock(static_cast<int32_t>(seconds)) + "/" + std::to_string(sessions) : "-";
}

// Shows the held figures first and the log's second. For the state file's day the log's figures
// are also shown when the day isn't marked present but has sessions or seconds, so that they don't
// vanish behind a "-".
std::string DifferenceLine(const LogDifference& d) {
  return ListDateOfDay(d.day) + ": " + (d.stateDay ? "Zustandsdatei " : "Tagesliste ") +
         FiguresText(d.held, d.heldSeconds, d.heldSessions) + ", " + SessionLogName + " " +
         FiguresText(d.logged.present || (d.stateDay && d.logged.sessions + d.logged.seconds > 0), d.logged.seconds,
                     d.logged.sessions);
}

// A file as the pending change will leave it; a missing one as empty where missing is fine.
int ViewOf(const char* name, bool mayLack, std::string& bytes, std::string& err) {
  // ReadAsFinished is what lets Check go without the lock: a pending change is seen as done but
  // isn't carried out.
  const int rc = ReadAsFinished(name, bytes);
  if (rc == 0 || (rc == ErrFileNotFound && mayLack)) return 0;
  err = FileMessage(rc, ResolveName(name));
  return VelkorFileError;
}

// One unreadable entry fails the whole check; comparing a partial list would report differences
// that are only missing reads.
int ListOf(const std::string& bytes, std::vector<DayListEntry>& list, std::string& err) {
  ItemReader reader = ItemsFromBytes(bytes);
  while (!ItemsAtEnd(reader)) {
    DayListEntry e;
    if (const int rc = ReadDayListEntry(reader, e)) {
      err = FileMessage(rc, ResolveName(DayListUpper));
      return VelkorFileError;
    }
    list.push_back(e);
  }
  return 0;
}

int Check(std::string& out, std::string& err) {
  std::string stateBytes, listBytes, logBytes, journalBytes;
  // Only the state file must exist. The tuples hold pointers to the strings above, so the loop
  // fills those and not copies.
  for (const auto& [name, bytes, mayLack] : {std::tuple{StateFileName, &stateBytes, false},
                                             std::tuple{DayListUpper, &listBytes, true},
                                             std::tuple{SessionLogName, &logBytes, true}})
    if (const int rc = ViewOf(name, mayLack, *bytes, err)) return rc;
  StateRecord state;
  if (const int rc = ParseStateRecord(stateBytes, state)) {
    err = FileMessage(rc, ResolveName(StateFileName));
    return VelkorFileError;
  }
  std::vector<DayListEntry> list;
  if (const int rc = ListOf(listBytes, list, err)) return rc;
  std::vector<LogLine> lines;
  LogDamage damage;
  if (ParseLog(logBytes, lines, &damage)) {
    err = FileMessage(ErrTypeMismatch, ResolveName(SessionLogName) + ", " + damage.Where());
    return VelkorFileError;
  }
  // A missing log was read as empty and ends here too, as a success: without lines there is
  // nothing to hold against the list.
  if (lines.empty()) {
    out = "Kein Sitzungsprotokoll " + ResolveName(SessionLogName) + ": nichts zu vergleichen\n";
    return VelkorOk;
  }
  // the running session's count is in the state file, not yet in the log
  Journal journal;
  // The journal counts only if it can be read, parsed and matched to this state, tested in that
  // order. Failing any of these is no error: it just means that no session is running.
  const bool running = ReadAsFinished(JournalFileName, journalBytes) == 0 && ParseJournal(journalBytes, journal) == 0 &&
                       JournalOf(journal, state);
  size_t compared = 0;
  const std::vector<LogDifference> diff = CompareLog(lines, list, state, running, compared);
  out.clear();
  // FirstOutOfOrder gives 0 when the lines are in order, otherwise the line number to print.
  if (const size_t at = FirstOutOfOrder(lines))
    out += ResolveName(SessionLogName) + ": Zeile " + std::to_string(at) + " steht vor einem früheren Tag\n";
  for (const LogDifference& d : diff) out += DifferenceLine(d) + "\n";
  // An empty out is the sign that all agrees, so anything appended above, the order message
  // included, makes the status a failure.
  if (out.empty()) {
    out = ResolveName(SessionLogName) + " stimmt mit " + ResolveName(DayListUpper) + " und " + ResolveName(StateFileName) +
          " überein (" + std::to_string(compared) + (compared == 1 ? " Tag" : " Tage") + " verglichen)\n";
    return VelkorOk;
  }
  return VelkorFileError;
}

constexpr CliOption Options[] = {{.option = "--check"}};

bool Prepare(const CliCall& call, CliJob& job, std::string&) {
  // Both functions have the signature of a job, so neither needs a capture.
  job = CliHas(call, "--check") ? CliJob(Check) : CliJob(Run);
  return true;
}

}  // namespace

// The command as a whole counts as changing files; looksOnly takes the --check call out of that.
const CliCommand RepairCommand = {
    .name = "repair",
    .usage = "  repair [--check]         macht Einträge hinter einem Dateiende-Zeichen\n"
             "                           (Strg+Z) in VKLISTE.DAX wieder sichtbar; --check\n"
             "                           vergleicht VKSITZ.DAX mit der Liste, ändert nichts\n",
    .options = Options,
    .prepare = Prepare,
    .changes = true,
    .looksOnly = [](const CliCall& call) { return CliHas(call, "--check"); },
};
