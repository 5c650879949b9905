#include "session/SESSION.h"

#include <string>
#include <tuple>

#include "timedata/DOSFILE.h"
#include "timedata/TIMEFORM.h"

namespace {

DayListEntry ClosedDay(const StateRecord& old, int32_t dayTotal) {
  return DayListEntry{ListDate(old.recordDate), SecondsToClock(dayTotal), old.sessionCount};
}

}  // namespace

SessionChange BeginSession(const StateRecord& old, const LocalTime& now) {
  SessionChange c;
  c.record = old;
  const std::string today = SystemDate(now);
  if (today == old.recordDate) {
    c.record.sessionCount = static_cast<int16_t>(old.sessionCount + 1);
  } else {
    c.closesDay = true;
    c.entry = ClosedDay(old, old.dayTotal);
    c.record.sessionCount = 1;
    c.record.dayTotal = 0;
  }
  c.record.sessionStart = TimeOfDaySeconds(now);
  c.record.recordDate = today;
  return c;
}

SessionChange EndSession(const StateRecord& old, const LocalTime& now) {
  SessionChange c;
  c.record = old;
  const std::string today = SystemDate(now);
  const int32_t nowSeconds = TimeOfDaySeconds(now);
  int32_t session = 0;
  if (today != old.recordDate) {
    session = nowSeconds + 86400 - old.sessionStart;
    c.record.dayTotal = nowSeconds;  // the part of the session after midnight
    c.closesDay = true;
    c.entry = ClosedDay(old, old.dayTotal - old.sessionStart + 86400);
    c.record.sessionStart = 0;
    c.record.sessionCount = 1;  // the running session, begun at midnight
  } else {
    session = nowSeconds - old.sessionStart;
    // the clock was set back below the start: the session's length is unknown, so it counts nothing
    if (session < 0) session = 0;
    c.record.dayTotal = old.dayTotal + session;
  }
  c.record.grandTotal = FormatTotal(AddSessionToTotal(ReadTotal(old.grandTotal), session));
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

// Pre: the directory lock is held.
SessionError LockedStep(SessionStep step, const std::string& dayList, const LocalTime* end) {
  StateRecord old;
  if (const int rc = ReadStateRecord(old)) return SessionError{rc, ResolveName(StateFileName)};
  // another program may have begun a new session since the end was typed
  const bool endFits = end && !LocalTimeBefore(*end, SessionStartOf(old));
  const SessionChange c = step(old, endFits ? *end : ClockNow());
  if (c.closesDay) {
    if (const int rc = AppendDayListEntry(c.entry, dayList)) return SessionError{rc, ResolveName(dayList)};
  }
  if (const int rc = WriteStateRecord(c.record)) return SessionError{rc, ResolveName(StateFileName)};
  return SessionError{};
}

}  // namespace

SessionError RunSessionStep(SessionStep step, const std::string& dayList, const LocalTime* end) {
  DirLock lock;
  if (const int rc = LockDirectory(lock)) return SessionError{rc, std::string(".")};
  const SessionError err = LockedStep(step, dayList, end);
  UnlockDirectory(lock);
  return err;
}
