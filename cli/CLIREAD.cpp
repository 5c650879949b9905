/*
 * Reads the data files for subcommands and turns failures into a message in err and
 * VelkorFileError. ReadLive chains the readers: the state record comes first because the running
 * session is worked out from it, and both feed the snapshot that yields the live figures.
 * Unreadable active sums do not stop it.
 */
#include "cli/CLIREAD.h"

#include <vector>

#include "cli/CLICMD.h"
#include "timedata/DOSFILE.h"
#include "timedata/ERRCODES.h"

int ReadRecordFor(StateRecord& record, std::string& err) {
  if (const int rc = ReadStateRecord(record)) {
    err = FileMessage(rc, ResolveName(StateFileName));
    return VelkorFileError;
  }
  return 0;
}

int ReadBookedActiveFor(ActiveSums& booked, std::string& err) {
  if (const int rc = ReadActiveDays(booked)) {
    err = FileMessage(rc, ResolveName(ActiveFileName));
    return VelkorFileError;
  }
  return 0;
}

int ReadLogFor(int64_t from, int64_t to, std::vector<LogLine>& lines, std::string& err) {
  LogDamage damage;
  const int rc = ReadLogDays(from, to, lines, &damage);
  if (rc == 0) return 0;
  // Only a damaged line has a place to name, such as ", Byte 27"; other codes get the file name
  // alone.
  err = FileMessage(rc, ResolveName(SessionLogName) + (rc == ErrTypeMismatch ? ", " + damage.Where() : ""));
  return VelkorFileError;
}

int NowHere(const StateRecord& record, Journal& journal, SessionNow& now, std::string& err) {
  int code = 0;
  now = SessionNowHere(record, journal, &code);
  if (now.listCode) {
    err = FileMessage(now.listCode, ResolveName(DayListUpper));
    return VelkorFileError;
  }
  if (now.logCode) {
    err = FileMessage(now.logCode, ResolveName(SessionLogName));
    return VelkorFileError;
  }
  // a journal there that cannot be read or is damaged, or the running
  // session's without the boot id: the session would be told as none, or wrong
  if (now.recorded && !now.journal) {
    err = FileMessage(BootIdCode(), BootIdPath) + ": die laufende Sitzung ist nicht zu zählen";
    return VelkorFileError;
  }
  // A journal that does not exist is no failure: now stays as SessionNowHere gave it.
  if (code == 0 || code == ErrFileNotFound) return 0;
  err = FileMessage(code, ResolveName(JournalFileName));
  return VelkorFileError;
}

int ReadLive(LiveFigures& live, std::string& err) {
  StateRecord record;
  if (const int rc = ReadRecordFor(record, err)) return rc;
  ActiveSums booked;
  std::string warning;
  // The message goes to warning, not err, because the remaining figures can still be given without
  // the active sums.
  const bool bookedRead = ReadBookedActiveFor(booked, warning) == 0;
  Journal journal;
  SessionNow now;
  if (const int rc = NowHere(record, journal, now, err)) return rc;
  Snapshot s = TakeSnapshot(record, "", now);
  std::vector<ReportDay> none;
  AddActiveTime(s, booked, none);
  live = s.live;
  if (!bookedRead) {
    // The active figure was built without the booked sums, so it is dropped. The result is still 0
    // with err filled: callers must tell failure by the status, not by err.
    live.activeSeconds.reset();
    err = warning + " (aktive Zeit unbekannt)";
  }
  return 0;
}
