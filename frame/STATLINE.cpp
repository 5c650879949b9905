#include "frame/STATLINE.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "frame/VKGLOBAL.h"
#include "screen/CP437.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"
#include "booking/SESSION.h"
#include "timedata/DOSFILE.h"
#include "timedata/RESET.h"
#include "timedata/TIMEFORM.h"

namespace {

constexpr int kAttrLine = 23;

std::string Signed(int value) {
  std::string text = std::to_string(value);
  if (value >= 0) text.insert(0, 1, ' ');
  return text;
}

// The journal as last read, read again when the file changed (a checkpoint
// ran); a second's stat costs nothing beside the redraw.
struct JournalCache {
  bool has = false;
  Journal journal;
  struct stat seen {};
};
JournalCache gJournal;

[[maybe_unused]] const bool gResetAdded = ResetOnAll([] { gJournal = JournalCache{}; });

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

const Journal* JournalNow() {
  struct stat st {};
  if (stat(ResolveName(JournalFileName).c_str(), &st) != 0) {
    gJournal.has = false;
    gJournal.seen = {};
    return nullptr;
  }
  if (!SameFile(st, gJournal.seen)) {
    gJournal.seen = st;
    gJournal.has = ReadJournal(gJournal.journal) == 0;
  }
  return gJournal.has ? &gJournal.journal : nullptr;
}

// The day list's last entries and the session log's lines of their days as
// last read, read again when either file changed: while the running session
// may take them back, the line asks every second.
struct ListedCache {
  bool has = false;
  struct stat list {}, log {};
  int64_t recordDay = 0;
  SessionNow read;
};
ListedCache gListed;

[[maybe_unused]] const bool gListedReset = ResetOnAll([] { gListed = ListedCache{}; });

// Pre: name's stat into st; false (and st empty) when there is none.
bool StatOf(const char* name, struct stat& st) {
  st = {};
  return stat(ResolveName(name).c_str(), &st) == 0;
}

// What AddListedDay reads that the figures go by.
void CopyListed(const SessionNow& from, SessionNow& to) {
  to.listedTail = from.listedTail;
  to.tailWhole = from.tailWhole;
  to.logged = from.logged;
  to.loggedFrom = from.loggedFrom;
  to.loggedRead = from.loggedRead;
}

void AddListedDayCached(SessionNow& now, const StateRecord& record) {
  if (!ListedDayMatters(now, record)) return;
  struct stat list {}, log {};
  StatOf(DayListUpper, list);
  StatOf(SessionLogName, log);
  if (!gListed.has || !SameFile(list, gListed.list) || !SameFile(log, gListed.log) ||
      gListed.recordDay != record.recordDay) {
    AddListedDay(now, record);
    gListed = ListedCache{true, list, log, record.recordDay, {}};
    CopyListed(now, gListed.read);
    return;
  }
  CopyListed(gListed.read, now);
}

// The reading of the tick before: a sleep between two ticks is noted in the
// journal where it happened, so that the figures after a wake-up run at the
// clock's pace.
struct LastTick {
  bool has = false;
  Reading reading;
};
LastTick gLastTick;

[[maybe_unused]] const bool gTickReset = ResetOnAll([] { gLastTick = LastTick{}; });

void NoteSleepSinceLastTick(const Reading& now) {
  if (gLastTick.has && SleptBetween(gLastTick.reading, now)) NoteSleep(gLastTick.reading, now);
  gLastTick.has = true;
  gLastTick.reading = now;
}

}  // namespace

std::string StatusLineText(const LocalTime& t) {
  const StateRecord record{RecordDay, SessionStart, DayTotal, FormatTotal(TotalHours, TotalMinutes, TotalSeconds),
                           SessionCount};
  // what a session end now would book: the next day's list agrees
  SessionNow now;
  now.local = t;
  now.reading = TakeReading(t);
  now.figuresOnly = true;
  const Journal* journal = JournalNow();
  if (journal && JournalOf(*journal, record)) now.journal = journal;
  AddListedDayCached(now, record);
  const SessionChange c = EndStep(record, now);
  const int32_t session = static_cast<int32_t>(std::min<int64_t>(c.booked, INT32_MAX));
  return Cp437("  Aktuell: ") + SecondsToClock(session) + Cp437(" │") + "  " + "Heute: " +
         SecondsToClock(c.record.dayTotal) + Cp437(" │") + "  Sitzung:" + Signed(c.record.sessionCount) + Cp437("  │") +
         "  Gesamtzeit: " + c.record.grandTotal;
}

void StatusLineTick() {
  LocalTime t = ClockNow();
  NoteSleepSinceLastTick(TakeReading(t));
  std::string line = StatusLineText(t);
  const std::string today = ListDate(SystemDate(t));
  // The cursor goes back where it was, so that the frame that shows the new
  // figures does not also show it jumping to the last row and back.
  int row = Video().cursorRow, column = Video().cursorCol;
  if (today != TodayText) {
    // past midnight the top line's date moves on with the figures
    TodayText = today;
    Locate(1, 2);
    PrintAttr(TodayText + Cp437(" │"), kAttrLine);
  }
  Locate(1, 72);
  PrintAttr(SecondsToClock(TimeOfDaySeconds(t)), kAttrLine);
  Locate(25, 1);
  PrintAttr(line, kAttrLine);
  Locate(row, column);
}

void StatusLineStart() {
  TimerEventSet(1, StatusLineTick);
  TimerEventOn();
}
