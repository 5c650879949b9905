#include "booking/SESSION.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <tuple>

#include "booking/ACTDAYS.h"
#include "timedata/DOSFILE.h"
#include "timedata/ERRCODES.h"
#include "timedata/LISTMEND.h"
#include "timedata/TIMEFORM.h"
#include "timedata/TOGETHER.h"

namespace {

// The largest total text the readers take back: five hour digits.
constexpr int kMaxTotalHours = 99999;

DayListEntry ClosedDay(const StateRecord& old, int64_t dayTotal) {
  return DayListEntry{ListDateOfDay(old.recordDay), SecondsToClock(static_cast<int32_t>(dayTotal)), old.sessionCount};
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

// Pre: lastDay > firstDay, the shares from firstDay to lastDay.
void BookOverMidnights(SessionChange& c, const StateRecord& old, const DayShares& awake, int64_t lastDay) {
  c.closedDays.push_back(ClosedDay(old, old.dayTotal + awake.first));
  for (const DayShare& d : awake.between) {
    if (d.day >= lastDay) break;
    c.closedDays.push_back(DayListEntry{ListDateOfDay(d.day), SecondsToClock(static_cast<int32_t>(d.seconds)), 1});
  }
  c.record.dayTotal = static_cast<int32_t>(awake.last);  // the part of the session after midnight
  c.record.sessionStart = 0;
  c.record.sessionCount = 1;  // the running session, begun at midnight
}

// The record a session known to have begun at start books onto: the record's
// own, unless the session began on another local day. A record that holds
// this session alone moves to that day. One dated after the session's day
// moves there with its figures: what it holds ended before this session
// began, so it lies on that day or before it, and the later date was one a
// wrong clock or another zone gave it; the session's time before the
// record's date then stays on its own day. An earlier one is closed as it
// stood before the session, which then counts as the first of its day.
StateRecord RecordOfStart(const StateRecord& old, int64_t start, std::vector<DayListEntry>& closed) {
  const int64_t recordDay = old.recordDay;
  const int64_t startDay = DayOfEpoch(start);
  StateRecord moved = old;
  moved.sessionStart = TimeOfDaySeconds(LocalOfEpoch(start));  // where it truly began
  if (startDay == recordDay) return moved;
  moved.recordDay = startDay;
  const bool sessionOnly = old.dayTotal == 0 && old.sessionCount <= 1;
  if (sessionOnly || startDay < recordDay) return moved;
  const int16_t before = old.sessionCount > 0 ? static_cast<int16_t>(old.sessionCount - 1) : int16_t{0};
  closed.push_back(DayListEntry{ListDateOfDay(recordDay), SecondsToClock(old.dayTotal), before});
  moved.dayTotal = 0;
  moved.sessionCount = 1;
  return moved;
}

// Pre: session.from <= session.to. The session's awake time booked on the
// local days from the record's to now's.
SessionChange BookSession(const StateRecord& old, const LocalTime& now, Span session, const std::vector<Span>& slept,
                          bool startKnown, bool listDays) {
  const int64_t lastDay = DayOf(now);
  std::vector<DayListEntry> closed;
  const StateRecord base = startKnown ? RecordOfStart(old, session.from, closed) : old;
  const int64_t firstDay = base.recordDay;
  if (lastDay < firstDay) return Unchanged(old);
  const DayShares awake = AwakeShares(firstDay, lastDay, session, slept, listDays);
  SessionChange c;
  c.record = base;
  c.closedDays = closed;
  c.booked = awake.total;
  c.counted = session;
  c.countedFirstDay = firstDay;
  c.daysListed = listDays;
  if (listDays) c.pieces = AwakePieces(firstDay, lastDay, session, slept);
  if (base.recordDay != old.recordDay && closed.empty() && (old.dayTotal > 0 || old.sessionCount > 1))
    c.figuresMoved = old;
  if (lastDay == firstDay)
    c.record.dayTotal = static_cast<int32_t>(base.dayTotal + c.booked);
  else
    BookOverMidnights(c, base, awake, lastDay);
  c.record.grandTotal = AddToGrandTotal(old.grandTotal, c.booked);
  c.record.recordDay = lastDay;
  return c;
}

}  // namespace

SessionChange BeginSession(const StateRecord& old, const LocalTime& now) {
  SessionChange c;
  c.record = old;
  const int64_t today = DayOf(now);
  if (old.recordDay >= today) {
    // a record dated after today keeps its date: the session's end tells
    // from the journal whether the clock stood wrong now or then
    c.record.sessionCount = OneMore(old.sessionCount);
  } else {
    c.closedDays.push_back(ClosedDay(old, old.dayTotal));
    c.record.sessionCount = 1;
    c.record.dayTotal = 0;
    c.record.recordDay = today;
  }
  c.record.sessionStart = TimeOfDaySeconds(now);
  return c;
}

SessionChange EndSession(const StateRecord& old, const LocalTime& now) { return EndSessionAwake(old, now, {}); }

SessionChange EndSessionAwake(const StateRecord& old, const LocalTime& now, const std::vector<Span>& slept) {
  const int64_t end = EpochOfReading(now);
  const int64_t start = StartEpoch(old.recordDay, old.sessionStart, end);
  if (end < start) return Unchanged(old);
  return BookSession(old, now, Span{start, end}, slept, false, true);
}

LocalTime SessionStartOf(const StateRecord& record) {
  LocalTime t = DateOfDay(record.recordDay);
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

// The date too when the session was booked to another day than it began.
std::string NotEndedNotice(int64_t start, int64_t bookedTo) {
  const std::string from = ListDateOfDay(DayOf(LocalOfEpoch(start)));
  const LocalTime to = LocalOfEpoch(bookedTo);
  const std::string day = ListDateOfDay(DayOf(to));
  return "Sitzung vom " + from + " nicht beendet: bis " + (day == from ? "" : day + " ") +
         SecondsToClock(TimeOfDaySeconds(to)) + " gebucht";
}

// The session's real start: the journal's, moved with every step of the
// wall clock the boot clock saw; never after the end, nor before the first
// day a DOS clock can show (a damaged journal would list every day since).
int64_t JournalStart(const Journal& journal, int64_t end) {
  return std::min(std::max(journal.start.wall, MidnightOf(DayNumber(1980, 1, 1))), end);
}

// The session of a journal of another boot, or one never ended, up to its last checkpoint.
SessionChange BookToLastCheckpoint(const StateRecord& old, const Journal& journal) {
  const int64_t end = journal.last.wall;
  const int64_t start = JournalStart(journal, end);
  SessionChange c = BookSession(old, LocalOfEpoch(end), Span{start, end}, journal.slept, true, true);
  if (c.writes) c.notice = NotEndedNotice(start, end);
  return c;
}

// The active time the journal's watcher noted within the counted stretch.
void AddActiveTime(SessionChange& c, const Journal& journal, const std::vector<Span>& slept, const std::string& bootNow) {
  ActiveLog log;
  if (!c.writes || journal.tail.empty() || ParseActiveLog(journal.tail, log) || !log.known) return;
  const std::vector<Span> active = ActiveSpansAt(log, c.counted.to, WatcherAlive(log, bootNow));
  c.activeKnown = true;
  c.activeDays = ActiveByDay(c.countedFirstDay, c.record.recordDay, c.counted, slept, active,
                             c.daysListed);
}

// Seconds of a total or clock text, its hour digits told by its length.
int64_t TextSeconds(const std::string& text) {
  const TotalTime t = ReadTotal(text);
  return int64_t{t.hours} * 3600 + t.minutes * 60 + t.seconds;
}

// A figure grown by a listed one, held within what the files can hold.
int64_t Joined(int64_t a, int64_t b, int64_t limit) { return std::min(a + b, limit); }

// The record moved back onto the day the session truly began, and the list
// ends with that day: the entry goes back into the booking (it is in the
// grand total already), so that the day is listed once with all its time.
void TakeListedDay(SessionChange& c, const StateRecord& old, const DayListEntry& last) {
  if (!c.writes || c.countedFirstDay >= old.recordDay) return;
  const int64_t seconds = TextSeconds(last.entryTotal);
  if (!c.closedDays.empty()) {
    DayListEntry& first = c.closedDays.front();
    if (first.entryDate != last.entryDate) return;
    const int64_t total = Joined(TextSeconds(first.entryTotal), seconds, DayTotalLimit);
    first.entryTotal = SecondsToClock(static_cast<int32_t>(total));
    first.entrySessions = static_cast<int16_t>(Joined(first.entrySessions, last.entrySessions, INT16_MAX));
  } else {
    if (ListDateOfDay(c.record.recordDay) != last.entryDate) return;
    c.record.dayTotal = static_cast<int32_t>(Joined(c.record.dayTotal, seconds, DayTotalLimit));
    c.record.sessionCount = static_cast<int16_t>(Joined(c.record.sessionCount, last.entrySessions, INT16_MAX));
  }
  c.takesListed = true;
}

// Without a journal the session cannot have begun before this boot (when
// the boot clock could be read).
int64_t BootedAt(const Reading& r) {
  return r.bootMs > 0 ? r.wall - r.bootMs / 1000 : std::numeric_limits<int64_t>::min();
}

}  // namespace

SessionChange BeginStep(const StateRecord& old, const SessionNow& now) {
  SessionChange lost;
  if (now.journal && now.journal->checkpoints > 0) {
    lost = BookToLastCheckpoint(old, *now.journal);
    AddActiveTime(lost, *now.journal, now.journal->slept, now.reading.bootId);
    if (now.lastListed) TakeListedDay(lost, old, *now.lastListed);
    lost.logLines = ChangeLogLines(lost, PieceKind::Recovered);
  } else if (now.journal) {
    // begun and never ended, with nothing to book: its day still counts it
    lost.logLines = {UntimedLine(old.recordDay, 0, old.sessionCount, PieceKind::Recovered)};
  }
  const bool booked = now.journal && now.journal->checkpoints > 0 && lost.writes;
  SessionChange c = BeginSession(booked ? lost.record : old, now.local);
  if (booked) {
    c.closedDays.insert(c.closedDays.begin(), lost.closedDays.begin(), lost.closedDays.end());
    c.booked = lost.booked;
    c.notice = lost.notice;
    c.activeKnown = lost.activeKnown;
    c.activeDays = lost.activeDays;
    c.takesListed = lost.takesListed;
  }
  c.logLines = lost.logLines;
  c.journalUse = SessionChange::JournalUse::Write;
  c.journal = NewJournal(c.record, now.reading);
  return c;
}

SessionChange EndStep(const StateRecord& old, const SessionNow& now) {
  const int64_t end = EpochOfReading(now.local);
  SessionChange c;
  if (now.journal) {
    const Journal j = AdvanceJournal(*now.journal, now.reading);
    c = BookSession(old, now.local, Span{JournalStart(j, end), end}, j.slept, true, !now.figuresOnly);
    // the watcher's spans moved with the clock's step as the start did
    AddActiveTime(c, j, j.slept, now.reading.bootId);
    if (now.lastListed) TakeListedDay(c, old, *now.lastListed);
  } else {
    const int64_t recorded = StartEpoch(old.recordDay, old.sessionStart, end);
    const int64_t start = std::min(std::max(recorded, BootedAt(now.reading)), end);
    c = end < recorded ? Unchanged(old) : BookSession(old, now.local, Span{start, end}, {}, false, !now.figuresOnly);
  }
  if (!now.figuresOnly) c.logLines = ChangeLogLines(c, PieceKind::Recorded);
  c.journalUse = SessionChange::JournalUse::Remove;
  return c;
}

namespace {

// DD.MM.YYYY as a day number.
int64_t DayOfListed(const std::string& date) {
  int64_t day = 0;
  return ParseListDate(date, day) ? day : 0;
}

}  // namespace

std::vector<LogLine> ChangeLogLines(const SessionChange& c, PieceKind kind) {
  if (!c.writes) return {};
  std::map<int64_t, int> sessions;  // the figures the change gives, by day
  for (const DayListEntry& e : c.closedDays) sessions[DayOfListed(e.entryDate)] = e.entrySessions;
  sessions[c.record.recordDay] = c.record.sessionCount;
  std::map<int64_t, int64_t> active;
  for (const ActiveDay& d : c.activeDays) active[d.day] += d.seconds;
  std::vector<LogLine> moved;
  if (c.figuresMoved) {
    // the figures of the record's date go to the earlier day the session began on
    const StateRecord& was = *c.figuresMoved;
    // a date after today has its lines taken out of the log instead (WriteLogLines)
    if (was.recordDay <= c.record.recordDay)
      moved.push_back(UntimedLine(was.recordDay, 0, 0, PieceKind::Removed));
    // added to what the day holds (a listed day may be taken back too); its count is the day's after the change
    if (was.dayTotal > 0)
      moved.push_back(UntimedLine(c.countedFirstDay, was.dayTotal, sessions[c.countedFirstDay], PieceKind::Recorded));
  }
  std::vector<LogLine> lines;
  for (const auto& [day, count] : sessions) {
    const auto piece = std::find_if(c.pieces.begin(), c.pieces.end(), [day](const DayPiece& p) { return p.day == day; });
    LogLine l = piece == c.pieces.end() ? UntimedLine(day, 0, count, kind)
                                        : TimedLine(day, piece->from, piece->to, piece->seconds, kind);
    l.sessions = count;
    if (c.activeKnown && l.timed) l.activeSeconds = active.count(day) ? active[day] : 0;
    lines.push_back(l);
  }
  return MergeByDate(MergeByDate({}, moved), lines);
}

std::vector<LogLine> LogBaseLines(const StateRecord& old, const SessionChange& c, const SessionNow& now) {
  std::vector<LogLine> lines;
  if (c.takesListed && now.lastListed) {
    const DayListEntry& e = *now.lastListed;
    const TotalTime t = ReadTotal(e.entryTotal);
    const int64_t seconds = int64_t{t.hours} * 3600 + t.minutes * 60 + t.seconds;
    if (seconds > 0) lines.push_back(UntimedLine(DayOfListed(e.entryDate), seconds, e.entrySessions, PieceKind::Set));
  }
  if (old.dayTotal > 0)
    lines.push_back(UntimedLine(old.recordDay, old.dayTotal, std::max(0, old.sessionCount - 1),
                                PieceKind::Set));
  return MergeByDate({}, lines);
}

LocalTime StartOfSession(const StateRecord& record, const SessionNow& now) {
  if (!now.journal) return SessionStartOf(record);
  const Journal j = AdvanceJournal(*now.journal, now.reading);
  return LocalOfEpoch(JournalStart(j, EpochOfReading(now.local)));
}

bool ListedDayMatters(const SessionNow& now, const StateRecord& record) {
  if (!now.journal) return false;
  return DayOf(StartOfSession(record, now)) < record.recordDay;
}

void AddListedDay(SessionNow& now, const StateRecord& record) {
  now.lastListed.reset();
  now.listBefore.clear();
  now.listCode = 0;
  if (!ListedDayMatters(now, record)) return;
  std::string bytes;
  DayListEntry last;
  if (const int rc = ReadWholeFile(DayListUpper, bytes)) {
    if (rc != ErrFileNotFound) now.listCode = rc;
    return;
  }
  if (SplitLastListed(bytes, now.listBefore, last) == 0)
    now.lastListed = last;
  else
    now.listBefore.clear();
}

SessionNow SessionNowHere(const StateRecord& record, Journal& storage, int* journalCode) {
  SessionNow now;
  now.local = ClockNow();
  now.reading = TakeReading(now.local);
  const int rc = ReadJournal(storage);
  if (journalCode) *journalCode = rc;
  if (rc == 0 && JournalOf(storage, record) && !now.reading.bootId.empty()) now.journal = &storage;
  AddListedDay(now, record);
  return now;
}

namespace {

// The total moved by seconds, either way, within what a total text can show.
std::string ShiftedTotal(const std::string& total, int64_t seconds) {
  if (seconds == 0) return total;
  const int64_t limit = int64_t{kMaxTotalHours} * 3600 + 59 * 60 + 59;
  const int64_t s = std::clamp<int64_t>(TextSeconds(total) + seconds, 0, limit);
  return FormatTotal(static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
}

// Whether the listed run is the append of a step that closed this very
// record and failed before its commit: its first day is the record's, with
// the record's sessions and at least its day total.
bool ListedFromRecord(const ListedBefore& found, const StateRecord& old) {
  if (found.run.empty()) return false;
  const DayListEntry& first = found.run.front();
  return first.entryDate == ListDateOfDay(old.recordDay) && first.entrySessions == old.sessionCount &&
         TextSeconds(first.entryTotal) >= old.dayTotal;
}

int64_t ListedShift(const ListedBefore& found, const StateRecord& old) {
  int64_t shift = 0;
  for (const DayListEntry& e : found.skipped) shift -= TextSeconds(e.entryTotal);
  if (ListedFromRecord(found, old))
    for (const DayListEntry& e : found.run) shift += TextSeconds(e.entryTotal);
  return shift;
}

void FinishJournal(const SessionChange& c) {
  // the journal only refines the record: failing to keep it loses nothing recorded
  if (c.journalUse == SessionChange::JournalUse::Write) WriteJournal(c.journal);
  if (c.journalUse == SessionChange::JournalUse::Remove) RemoveJournal();
}

std::string UnreadableNotice(int code) {
  return std::string(JournalFileName) + " nicht lesbar: " + ErrorName(code) + " (Fehler " + std::to_string(code) +
         "); bleibt unverändert, die Sitzung zählt nach " + StateFileName;
}

// The step's lines into the session log: appended, as they come after every
// line there, unless the session went back to a day before the record's
// (the clock was wrong) and the log holds a later day: then they go in
// among the lines in date order, and the lines of a date after today whose
// figures went back with the session leave the log, so that no line is
// dated after the record. A new log begins with the days as they stood.
int WriteLogLines(const StateRecord& old, const SessionChange& c, const SessionNow& now) {
  const std::vector<LogLine>& lines = c.logLines;
  if (lines.empty()) return 0;
  std::vector<LogLine> add = LogExists() ? std::vector<LogLine>{} : LogBaseLines(old, c, now);
  add = MergeByDate(add, lines);
  const std::optional<int64_t> last = add.front().day < old.recordDay ? LastLoggedDay() : std::nullopt;
  if (!last || *last <= add.front().day) return AppendLogLines(add);
  std::string bytes;
  std::vector<LogLine> all;
  if (const int rc = ReadWholeFile(SessionLogName, bytes)) return rc;
  if (const int rc = ParseLog(bytes, all)) return rc;
  const int64_t today = c.record.recordDay;
  if (c.figuresMoved && c.figuresMoved->recordDay > today)
    std::erase_if(all, [&](const LogLine& l) { return l.day == c.figuresMoved->recordDay; });
  return ReplaceFile(SessionLogName, LogLinesBytes(MergeByDate(all, add)));
}

// Pre: the directory lock is held.
SessionError LockedStep(SessionStep step, const std::string& dayList, const LocalTime* end, std::string* notice) {
  // a correction killed halfway is finished first, so the step reads its files together
  if (const int rc = FinishPending()) return SessionError{rc, PendingFileName};
  for (const std::string& name : {std::string(StateFileName), std::string(JournalFileName), dayList,
                                  std::string(PendingFileName), std::string(SessionLogName)})
    RemoveStaleTemporaries(name);
  StateRecord old;
  if (const int rc = ReadStateRecord(old)) return SessionError{rc, ResolveName(StateFileName)};
  Journal journal;
  int journalCode = 0;
  SessionNow now = SessionNowHere(old, journal, &journalCode);
  // another program may have begun a new session since the end was typed
  const bool endFits = end && !LocalTimeBefore(*end, StartOfSession(old, now));
  if (endFits) now.local = *end;
  if (now.listCode) return SessionError{now.listCode, ResolveName(dayList)};
  SessionChange c = step(old, now);
  std::string journalNotice;
  if (JournalUnreadable(journalCode)) {
    // its figures may be all that is left of a session: never written over
    c.journalUse = SessionChange::JournalUse::Keep;
    journalNotice = UnreadableNotice(journalCode);
  } else if (c.journalUse == SessionChange::JournalUse::Write && c.journal.bootId.empty()) {
    c.journalUse = SessionChange::JournalUse::Keep;  // it would count the next reading as another boot
  }
  if (!c.writes) {
    if (notice) *notice = journalNotice;
    return SessionError{};
  }
  // a state file that cannot be replaced is found before the day is listed: nothing is written
  if (const int rc = CheckReplaceable(StateFileName)) return SessionError{rc, ResolveName(StateFileName)};
  std::string listNotice;
  SessionChange done = c;
  if (c.takesListed) {
    // the list without the entry taken back, and the state file: together
    const std::vector<FileBytes> files{FileBytes{dayList, now.listBefore + DayListBytes(c.closedDays)},
                                       FileBytes{StateFileName, StateRecordBytes(c.record)}};
    std::string failed;
    if (const int rc = ReplaceTogether(files, &failed)) return SessionError{rc, ResolveName(failed)};
  } else if (!c.closedDays.empty()) {
    // an entry appended behind an end-of-file mark would be seen by no reader
    ListMend mend;
    if (const int rc = MendDayList(dayList, mend); rc != 0 && rc != ErrFileNotFound)
      return SessionError{rc, ResolveName(dayList)};
    listNotice = MendNotice(mend, ResolveName(dayList), true);
    ListedBefore found;
    const int rc = mend.shape == ListShape::Unreadable ? InsertDayListEntries(c.closedDays, dayList, mend.mark, &found)
                                                       : AppendDayListEntries(c.closedDays, dayList, &found);
    if (rc) return SessionError{rc, ResolveName(dayList)};
    done.record.grandTotal = ShiftedTotal(c.record.grandTotal, ListedShift(found, old));
    done.journal.record.grandTotal = done.record.grandTotal;
  }
  if (!c.takesListed)
    if (const int rc = WriteStateRecord(done.record)) return SessionError{rc, ResolveName(StateFileName)};
  // after the state, before the journal goes: a program killed in between
  // leaves a journal of another record, so no day is booked twice
  if (const int rc = AppendActiveDays(c.activeDays)) return SessionError{rc, ResolveName(ActiveFileName)};
  // the booking stands: a log that cannot follow it is said, not failed
  std::string logNotice;
  if (const int rc = WriteLogLines(old, c, now))
    logNotice = ResolveName(SessionLogName) + " nicht fortgeschrieben: " + ErrorName(rc) + " (Fehler " +
                std::to_string(rc) + ")";
  FinishJournal(done);
  if (notice) {
    std::string all;
    for (const std::string* line : {&listNotice, &c.notice, &journalNotice, &logNotice})
      if (!line->empty()) all += (all.empty() ? "" : "\n") + *line;
    *notice = all;
  }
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
