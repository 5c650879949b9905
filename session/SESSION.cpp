#include "session/SESSION.h"

#include <algorithm>
#include <limits>
#include <string>
#include <tuple>

#include "session/ACTDAYS.h"
#include "timedata/DOSFILE.h"
#include "timedata/ERRCODES.h"
#include "timedata/LISTMEND.h"
#include "timedata/TIMEFORM.h"
#include "timedata/TOGETHER.h"

namespace {

// The largest total text the readers take back: five hour digits.
constexpr int kMaxTotalHours = 99999;

DayListEntry ClosedDay(const StateRecord& old, int64_t dayTotal) {
  return DayListEntry{ListDate(old.recordDate), SecondsToClock(static_cast<int32_t>(dayTotal)), old.sessionCount};
}

// One more session, held at the largest count instead of wrapping negative.
int16_t OneMore(int16_t count) {
  return count < std::numeric_limits<int16_t>::max() ? static_cast<int16_t>(count + 1) : count;
}

// The total grows by the session and stops at the largest readable total.
std::string AddToGrandTotal(const std::string& grandTotal, int64_t seconds) {
  const int64_t capped = std::min<int64_t>(seconds, int64_t{kMaxTotalHours + 1} * 3600);
  TotalTime total = AddSessionToTotal(ReadTotal(grandTotal), static_cast<int32_t>(capped));
  if (total.hours > kMaxTotalHours) total = TotalTime{kMaxTotalHours, 59, 59};
  return FormatTotal(total);
}

// The start that may have passed: in the repeated autumn hour the later
// meaning, unless that lies after the end.
int64_t StartEpoch(int64_t day, int32_t sessionStart, int64_t end) {
  const WallMeanings m = WallToEpoch(day, sessionStart);
  return m.later <= end ? m.later : m.earlier;
}

SessionChange Unchanged(const StateRecord& old) {
  SessionChange c;
  c.record = old;
  c.writes = false;
  return c;
}

// Pre: awake holds one value for every day from the record's to today's.
void BookOverMidnights(SessionChange& c, const StateRecord& old, int64_t firstDay, const std::vector<int64_t>& awake) {
  c.closedDays.push_back(ClosedDay(old, old.dayTotal + awake.front()));
  for (size_t i = 1; i + 1 < awake.size(); ++i) {
    if (awake[i] == 0) continue;  // slept through: no session on that day
    const std::string date = SystemDate(DateOfDay(firstDay + static_cast<int64_t>(i)));
    c.closedDays.push_back(DayListEntry{ListDate(date), SecondsToClock(static_cast<int32_t>(awake[i])), 1});
  }
  c.record.dayTotal = static_cast<int32_t>(awake.back());  // the part of the session after midnight
  c.record.sessionStart = 0;
  c.record.sessionCount = 1;  // the running session, begun at midnight
}

}  // namespace

SessionChange BeginSession(const StateRecord& old, const LocalTime& now) {
  SessionChange c;
  c.record = old;
  const std::string today = SystemDate(now);
  if (today == old.recordDate || DayOfSystemDate(old.recordDate) > DayOfSystemDate(today)) {
    c.record.sessionCount = OneMore(old.sessionCount);
  } else {
    c.closedDays.push_back(ClosedDay(old, old.dayTotal));
    c.record.sessionCount = 1;
    c.record.dayTotal = 0;
  }
  c.record.sessionStart = TimeOfDaySeconds(now);
  c.record.recordDate = today;
  return c;
}

SessionChange EndSession(const StateRecord& old, const LocalTime& now) { return EndSessionAwake(old, now, {}); }

SessionChange EndSessionAwake(const StateRecord& old, const LocalTime& now, const std::vector<Span>& slept) {
  const std::string today = SystemDate(now);
  const int64_t firstDay = DayOfSystemDate(old.recordDate);
  const int64_t lastDay = DayOfSystemDate(today);
  const int64_t end = EpochOfReading(now);
  const int64_t start = StartEpoch(firstDay, old.sessionStart, end);
  if (lastDay < firstDay || end < start) return Unchanged(old);
  const std::vector<int64_t> awake = AwakeByDay(firstDay, lastDay, Span{start, end}, slept);
  SessionChange c;
  c.record = old;
  c.counted = Span{start, end};
  for (int64_t seconds : awake) c.booked += seconds;
  if (lastDay == firstDay)
    c.record.dayTotal = static_cast<int32_t>(old.dayTotal + c.booked);
  else
    BookOverMidnights(c, old, firstDay, awake);
  c.record.grandTotal = AddToGrandTotal(old.grandTotal, c.booked);
  c.record.recordDate = today;
  return c;
}

LocalTime SessionStartOf(const StateRecord& record) {
  LocalTime t;  // 1980-01-01 00:00
  const std::string& d = record.recordDate;
  if (IsSystemDate(d)) {
    t.month = std::stoi(d.substr(0, 2));
    t.day = std::stoi(d.substr(3, 2));
    t.year = std::stoi(d.substr(6, 4));
  }
  const int32_t start = record.sessionStart < 0 ? 0 : record.sessionStart;
  t.hour = start / 3600;
  t.minute = start / 60 % 60;
  t.second = start % 60;
  return t;
}

bool LocalTimeBefore(const LocalTime& a, const LocalTime& b) {
  return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second, a.hundredths) <
         std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second, b.hundredths);
}

namespace {

std::string NotEndedNotice(const StateRecord& old, int64_t bookedTo) {
  return "Sitzung vom " + ListDate(old.recordDate) + " nicht beendet: bis " +
         SecondsToClock(TimeOfDaySeconds(LocalOfEpoch(bookedTo))) + " gebucht";
}

// The session of a journal of another boot, or one never ended, up to its last checkpoint.
SessionChange BookToLastCheckpoint(const StateRecord& old, const Journal& journal) {
  SessionChange c = EndSessionAwake(old, LocalOfEpoch(journal.last.wall), journal.slept);
  if (c.writes) c.notice = NotEndedNotice(old, journal.last.wall);
  return c;
}

// The active time the journal's watcher noted within the counted stretch.
void AddActiveTime(SessionChange& c, const StateRecord& old, const Journal& journal, const std::vector<Span>& slept,
                   const std::string& bootNow) {
  ActiveLog log;
  if (!c.writes || journal.tail.empty() || ParseActiveLog(journal.tail, log) || !log.known) return;
  const std::vector<Span> active = ActiveSpansAt(log, c.counted.to, WatcherAlive(log, bootNow));
  c.activeKnown = true;
  c.activeDays = ActiveByDay(DayOfSystemDate(old.recordDate), DayOfSystemDate(c.record.recordDate), c.counted, slept,
                             active);
}

}  // namespace

SessionChange BeginStep(const StateRecord& old, const SessionNow& now) {
  SessionChange lost;
  if (now.journal && now.journal->checkpoints > 0) {
    lost = BookToLastCheckpoint(old, *now.journal);
    AddActiveTime(lost, old, *now.journal, now.journal->slept, now.reading.bootId);
  }
  const bool booked = now.journal && now.journal->checkpoints > 0 && lost.writes;
  SessionChange c = BeginSession(booked ? lost.record : old, now.local);
  if (booked) {
    c.closedDays.insert(c.closedDays.begin(), lost.closedDays.begin(), lost.closedDays.end());
    c.booked = lost.booked;
    c.notice = lost.notice;
    c.activeKnown = lost.activeKnown;
    c.activeDays = lost.activeDays;
  }
  c.journalUse = SessionChange::JournalUse::Write;
  c.journal = NewJournal(c.record, now.reading);
  return c;
}

SessionChange EndStep(const StateRecord& old, const SessionNow& now) {
  if (!now.journal) {
    SessionChange c = EndSession(old, now.local);
    c.journalUse = SessionChange::JournalUse::Remove;
    return c;
  }
  const std::vector<Span> slept = AdvanceJournal(*now.journal, now.reading).slept;
  SessionChange c = EndSessionAwake(old, now.local, slept);
  AddActiveTime(c, old, *now.journal, slept, now.reading.bootId);
  c.journalUse = SessionChange::JournalUse::Remove;
  return c;
}

SessionNow SessionNowHere(const StateRecord& record, Journal& storage) {
  SessionNow now;
  now.local = ClockNow();
  now.reading = TakeReading(now.local);
  if (ReadJournal(storage) == 0 && JournalOf(storage, record)) now.journal = &storage;
  return now;
}

namespace {

void FinishJournal(const SessionChange& c) {
  // the journal only refines the record: failing to keep it loses nothing recorded
  if (c.journalUse == SessionChange::JournalUse::Write) WriteJournal(c.journal);
  if (c.journalUse == SessionChange::JournalUse::Remove) RemoveJournal();
}

// Pre: the directory lock is held.
SessionError LockedStep(SessionStep step, const std::string& dayList, const LocalTime* end, std::string* notice) {
  // a correction killed halfway is finished first, so the step reads its files together
  if (const int rc = FinishPending()) return SessionError{rc, PendingFileName};
  RemoveStaleTemporaries(StateFileName);
  RemoveStaleTemporaries(JournalFileName);
  StateRecord old;
  if (const int rc = ReadStateRecord(old)) return SessionError{rc, ResolveName(StateFileName)};
  // another program may have begun a new session since the end was typed
  const bool endFits = end && !LocalTimeBefore(*end, SessionStartOf(old));
  Journal journal;
  SessionNow now = SessionNowHere(old, journal);
  if (endFits) now.local = *end;
  const SessionChange c = step(old, now);
  if (!c.writes) return SessionError{};
  // a state file that cannot be replaced is found before the day is listed: nothing is written
  if (const int rc = CheckReplaceable(StateFileName)) return SessionError{rc, ResolveName(StateFileName)};
  std::string listNotice;
  if (!c.closedDays.empty()) {
    // an entry appended behind an end-of-file mark would be seen by no reader
    ListMend mend;
    if (const int rc = MendDayList(dayList, mend); rc != 0 && rc != ErrFileNotFound)
      return SessionError{rc, ResolveName(dayList)};
    listNotice = MendNotice(mend, ResolveName(dayList));
    if (const int rc = AppendDayListEntries(c.closedDays, dayList)) return SessionError{rc, ResolveName(dayList)};
  }
  if (const int rc = WriteStateRecord(c.record)) return SessionError{rc, ResolveName(StateFileName)};
  // after the state, before the journal goes: a program killed in between
  // leaves a journal of another record, so no day is booked twice
  if (const int rc = AppendActiveDays(c.activeDays)) return SessionError{rc, ResolveName(ActiveFileName)};
  FinishJournal(c);
  if (notice) *notice = listNotice.empty() || c.notice.empty() ? listNotice + c.notice : listNotice + "\n" + c.notice;
  return SessionError{};
}

}  // namespace

SessionError RunSessionStep(SessionStep step, const std::string& dayList, const LocalTime* end, std::string* notice) {
  DirLock lock;
  if (const int rc = LockDirectory(lock)) return SessionError{rc, std::string(".")};
  const SessionError err = LockedStep(step, dayList, end, notice);
  UnlockDirectory(lock);
  return err;
}
