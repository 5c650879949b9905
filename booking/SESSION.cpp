#include "booking/SESSION.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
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
  return ListEntry(old.recordDay, dayTotal, old.sessionCount);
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
    c.closedDays.push_back(ListEntry(d.day, d.seconds, 1));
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
  closed.push_back(ListEntry(recordDay, old.dayTotal, before));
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
  // one day's piece costs nothing: a day that would hold more than its length is mended by it
  if (listDays || lastDay == firstDay) c.pieces = AwakePieces(firstDay, lastDay, session, slept);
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

// A session never ended whose journal has no checkpoint: it counts nothing,
// which is said all the same (else its time would go without a word).
std::string NothingBookedNotice(const Journal& journal) {
  return "Sitzung vom " + ListDateOfDay(DayOf(LocalOfEpoch(journal.start.wall))) +
         " nicht beendet: ohne Sicherungspunkt nichts gebucht";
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

// A figure grown by a listed one, held within what the files can hold.
int64_t Joined(int64_t a, int64_t b, int64_t limit) { return std::min(a + b, limit); }

// The record moved back onto the day the session truly began, and the list
// ends with that day: the entry goes back into the booking (it is in the
// grand total already), so that the day is listed once with all its time.
void TakeListedDay(SessionChange& c, const StateRecord& old, const DayListEntry& last) {
  if (!c.writes || c.countedFirstDay >= old.recordDay) return;
  if (!c.closedDays.empty()) {
    DayListEntry& first = c.closedDays.front();
    if (first.entryDay != last.entryDay) return;
    first = ListEntry(first.entryDay, Joined(first.entrySeconds, last.entrySeconds, DayTotalLimit),
                      static_cast<int16_t>(Joined(first.entrySessions, last.entrySessions, INT16_MAX)));
  } else {
    if (c.record.recordDay != last.entryDay) return;
    c.record.dayTotal = static_cast<int32_t>(Joined(c.record.dayTotal, last.entrySeconds, DayTotalLimit));
    c.record.sessionCount = static_cast<int16_t>(Joined(c.record.sessionCount, last.entrySessions, INT16_MAX));
  }
  c.takesListed = 1;
}

// The most entries of the list a session end takes back: a year of days.
constexpr size_t kTakeBackMost = 366;

// The real length of a local day; today's so far (up to end).
int64_t RoomOfDay(int64_t day, bool today, int64_t end) {
  const int64_t length = MidnightOf(day + 1) - MidnightOf(day);
  return today ? std::clamp<int64_t>(end - MidnightOf(day), 0, length) : length;
}

// A day's figures as a change leaves them.
struct DayFigure {
  int64_t day = 0;
  int64_t seconds = 0;
  int sessions = 0;
};

std::vector<DayFigure> FiguresOf(const SessionChange& c) {
  std::vector<DayFigure> f;
  for (const DayListEntry& e : c.closedDays) f.push_back({e.entryDay, e.entrySeconds, e.entrySessions});
  f.push_back({c.record.recordDay, c.record.dayTotal, c.record.sessionCount});
  return f;
}

bool FitTheirDays(const std::vector<DayFigure>& f, int64_t end) {
  for (size_t i = 0; i < f.size(); ++i)
    if (f[i].seconds > RoomOfDay(f[i].day, i + 1 == f.size(), end)) return false;
  return true;
}

// The figures back into the change: the days before the record's closed, the
// record's its own; takes of the list's last entries went into them.
void SetFigures(SessionChange& c, const std::vector<DayFigure>& f, size_t takes) {
  c.closedDays.clear();
  for (size_t i = 0; i + 1 < f.size(); ++i)
    c.closedDays.push_back(ListEntry(f[i].day, f[i].seconds, static_cast<int16_t>(std::min(f[i].sessions, INT16_MAX))));
  c.record.dayTotal = static_cast<int32_t>(f.back().seconds);
  c.record.sessionCount = static_cast<int16_t>(std::min(f.back().sessions, INT16_MAX));
  c.takesListed = takes;
}

// Pieces of one day in time order, each joined with the one before it that
// it goes on from: one line for each session on the day.
std::vector<LogLine> JoinedPieces(std::vector<LogLine> pieces) {
  std::stable_sort(pieces.begin(), pieces.end(), [](const LogLine& a, const LogLine& b) { return a.from < b.from; });
  std::vector<LogLine> out;
  for (const LogLine& p : pieces) {
    LogLine* before = out.empty() ? nullptr : &out.back();
    if (before && before->to == p.from && before->kind == p.kind && before->correction == p.correction) {
      before->to = p.to;
      before->toOffset = p.toOffset;
      before->seconds += p.seconds;
      before->activeSeconds = before->activeSeconds && p.activeSeconds
                                  ? std::optional<int64_t>(*before->activeSeconds + *p.activeSeconds)
                                  : std::nullopt;
    } else {
      out.push_back(p);
    }
  }
  return out;
}

// A piece of the log cut at the midnights of the zone in force, onto the
// days it then lies on. Slept time inside it has no known place: its awake
// (and active) seconds go to the parts by their length.
void CutAtMidnights(const LogLine& piece, std::map<int64_t, std::vector<LogLine>>& byDay) {
  const int64_t span = piece.to - piece.from;
  int64_t given = 0, activeGiven = 0;
  for (int64_t day = DayOfEpoch(piece.from);; ++day) {
    const int64_t from = std::max(piece.from, MidnightOf(day)), to = std::min(piece.to, MidnightOf(day + 1));
    const bool last = to >= piece.to;
    if (to <= from && !last) continue;  // a day the zone skipped
    LogLine part = TimedLine(day, from, to, last ? piece.seconds - given : piece.seconds * (to - from) / span, piece.kind);
    part.correction = piece.correction;
    if (piece.activeSeconds)
      part.activeSeconds = last ? *piece.activeSeconds - activeGiven : *piece.activeSeconds * (to - from) / span;
    given += part.seconds;
    activeGiven += part.activeSeconds.value_or(0);
    byDay[day].push_back(part);
    if (last) return;
  }
}

// Whether the log holds all of a day's figures as pieces, each ended before
// the session began, one for each of its sessions; those pieces into pieces.
bool LoggedWhole(const LoggedDays& logged, int64_t day, int64_t seconds, int sessions, int64_t begun,
                 std::vector<LogLine>& pieces) {
  const auto it = logged.find(day);
  if (it == logged.end() || !it->second.present) return seconds == 0 && sessions == 0;
  const LoggedDay& d = it->second;
  int64_t timed = 0;
  for (const LogLine& p : d.pieces) {
    if (p.to > begun) return false;
    timed += p.seconds;
  }
  if (d.seconds != seconds || timed != seconds || d.sessions != sessions) return false;
  if (JoinedPieces(d.pieces).size() != static_cast<size_t>(sessions)) return false;
  pieces.insert(pieces.end(), d.pieces.begin(), d.pieces.end());
  return true;
}

// The days the change takes back cut anew at the midnights of the zone in
// force: the record's (moved back with the session) and the listed ones,
// from the last on back as long as the cut gives time to their days. False,
// and c as it was, where the log does not hold one of them whole, the list
// is not in date order there, or a day would still hold more than its
// length.
bool CutAnew(SessionChange& c, const StateRecord& old, const SessionNow& now, int64_t end, PieceKind kind) {
  if (!now.loggedRead) return false;
  const LoggedDays logged = ReplayLog(now.logged);
  const int64_t begun = c.counted.from, firstDay = c.countedFirstDay, lastDay = c.record.recordDay;
  const size_t listed = now.listedTail.size();
  std::vector<LogLine> pieces;
  if (!LoggedWhole(logged, old.recordDay, old.dayTotal, std::max(0, old.sessionCount - 1), begun, pieces)) return false;
  size_t takes = 0;
  int64_t takenSeconds = 0;
  // the next entry back from the list's end, when the log holds it whole
  const auto takeOne = [&]() {
    const DayListEntry& e = now.listedTail[listed - takes - 1];
    const int64_t after = takes == 0 ? firstDay + 1 : now.listedTail[listed - takes].entryDay;
    if (e.entryDay == NoListedDay || e.entryDay >= after) return false;
    if (!LoggedWhole(logged, e.entryDay, e.entrySeconds, e.entrySessions, begun, pieces)) return false;
    if (takes >= c.takesListed) takenSeconds += e.entrySeconds;
    ++takes;
    return true;
  };
  while (takes < c.takesListed)
    if (!takeOne()) return false;
  std::map<int64_t, std::vector<LogLine>> byDay;
  for (;;) {
    byDay.clear();
    for (const LogLine& p : pieces) CutAtMidnights(p, byDay);
    const int64_t reach = byDay.empty() ? firstDay : std::min(byDay.begin()->first, firstDay);
    if (listed == takes) {
      if (!now.tailWhole) return false;  // what the list holds before is not known
      break;
    }
    const int64_t before = now.listedTail[listed - takes - 1].entryDay;
    if (before != NoListedDay && before < reach) break;
    if (!takeOne()) return false;
  }
  const int64_t from = byDay.empty() ? firstDay : std::min(byDay.begin()->first, firstDay);
  if (from < now.loggedFrom || (!byDay.empty() && byDay.rbegin()->first > lastDay)) return false;
  // the days that get a figure or lose their lines, with the session's own pieces
  std::map<int64_t, std::vector<LogLine>> own;
  std::map<int64_t, int64_t> ownSeconds;
  std::set<int64_t> days{firstDay, lastDay}, logs;
  for (const LogLine& l : c.logLines)
    if (l.timed) own[l.day].push_back(l);
  for (const DayPiece& p : c.pieces) ownSeconds[p.day] += p.seconds, days.insert(p.day);
  for (const auto& [day, cut] : byDay) days.insert(day);
  for (const LogLine& l : now.logged)
    if (l.day >= from && l.day <= lastDay) logs.insert(l.day), days.insert(l.day);
  std::vector<DayFigure> f;
  std::vector<LogLine> lines;
  int64_t sum = 0, was = takenSeconds;
  for (const DayFigure& d : FiguresOf(c)) was += d.seconds;
  for (const int64_t day : days) {
    const std::vector<LogLine>& mine = own[day];
    const bool counts = day == firstDay || day == lastDay || ownSeconds[day] > 0 || !mine.empty();
    std::vector<LogLine> dayLines = JoinedPieces(byDay[day]);
    DayFigure d{day, ownSeconds[day], static_cast<int>(dayLines.size()) + (counts ? 1 : 0)};
    for (const LogLine& l : dayLines) d.seconds += l.seconds;
    sum += d.seconds;
    if (d.seconds > 0 || d.sessions > 0 || day == lastDay) f.push_back(d);
    // the day's lines so far give way: from here on it has the ones cut anew
    if (logs.count(day)) lines.push_back(UntimedLine(day, 0, 0, PieceKind::Removed));
    dayLines.insert(dayLines.end(), mine.begin(), mine.end());
    int count = 0;
    for (LogLine& l : dayLines) {
      l.sessions = std::min(++count, int{INT16_MAX});
      lines.push_back(l);
    }
    if (counts && mine.empty()) lines.push_back(UntimedLine(day, 0, d.sessions, kind));
  }
  if (sum != was || !FitTheirDays(f, end)) return false;
  SetFigures(c, f, takes);
  if (!c.logLines.empty()) c.logLines = lines;
  return true;
}

// Where the log does not hold those days: what exceeds a day's real length
// goes to the day before, from the last day on back; a day listed before
// them is taken back for it, an unlisted one listed with one session.
void CarryOver(SessionChange& c, const SessionNow& now, int64_t end) {
  std::vector<DayFigure> f = FiguresOf(c);
  std::vector<bool> changed(f.size(), false);
  size_t takes = c.takesListed;
  const size_t listed = now.listedTail.size();
  for (size_t i = f.size(); i-- > 0;) {
    const int64_t room = RoomOfDay(f[i].day, i + 1 == f.size(), end);
    if (f[i].seconds <= room) continue;
    const int64_t excess = f[i].seconds - room, before = f[i].day - 1;
    if (i > 0 && f[i - 1].day == before) {
      f[i - 1].seconds += excess;
    } else if (i > 0 && f[i - 1].day < before) {
      f.insert(f.begin() + static_cast<std::ptrdiff_t>(i), DayFigure{before, excess, 1});
      changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(i), true);
      ++i;
    } else if (i == 0 && listed > takes && now.listedTail[listed - takes - 1].entryDay == before) {
      const DayListEntry& e = now.listedTail[listed - takes - 1];
      f.insert(f.begin(), DayFigure{before, e.entrySeconds + excess, e.entrySessions});
      changed.insert(changed.begin(), true);
      ++takes;
      ++i;
    } else if (i == 0 && ((listed > takes && now.listedTail[listed - takes - 1].entryDay < before &&
                           now.listedTail[listed - takes - 1].entryDay != NoListedDay) ||
                          (listed == takes && now.tailWhole))) {
      f.insert(f.begin(), DayFigure{before, excess, 1});
      changed.insert(changed.begin(), true);
      ++i;
    } else {
      break;  // the list before is not in date order, or not known: the day stays as it is
    }
    f[i].seconds = room;
    changed[i] = changed[i - 1] = true;
  }
  std::map<int64_t, DayFigure> moved;
  for (size_t i = 0; i < f.size(); ++i)
    if (changed[i]) moved[f[i].day] = f[i];
  if (moved.empty()) return;
  if (!c.logLines.empty()) {
    // a day changed gets its figures in place of what the log gave it, less the session's own piece after them
    std::vector<LogLine> lines, add;
    std::map<int64_t, std::vector<LogLine>> own;
    for (const LogLine& l : c.logLines) {
      if (!moved.count(l.day)) lines.push_back(l);
      else if (l.timed) own[l.day].push_back(l);
    }
    for (const auto& [day, d] : moved) {
      int64_t ownSeconds = 0;
      for (const LogLine& l : own[day]) ownSeconds += l.seconds;
      int count = std::max(0, d.sessions - static_cast<int>(own[day].size()));
      add.push_back(UntimedLine(day, std::max<int64_t>(0, d.seconds - ownSeconds), count, PieceKind::Set));
      for (LogLine l : own[day]) {
        l.sessions = std::min(++count, int{INT16_MAX});
        add.push_back(l);
      }
    }
    c.logLines = MergeByDate(lines, add);
  }
  SetFigures(c, f, takes);
}

// A record moved back onto the day the session truly began keeps every day
// of the change within its real length (see EndStep); a change that fits
// is left as it is.
void KeepWithinTheirDays(SessionChange& c, const StateRecord& old, const SessionNow& now, PieceKind kind) {
  if (!c.writes || c.countedFirstDay >= old.recordDay) return;
  const int64_t end = c.counted.to;
  // the figures alone (the status line): only today's may change, when the session began today
  if (now.figuresOnly && c.record.recordDay != c.countedFirstDay) return;
  if (FitTheirDays(FiguresOf(c), end)) return;
  if (!CutAnew(c, old, now, end, kind)) CarryOver(c, now, end);
}

// Without a journal the session cannot have begun before this boot (when
// the boot clock could be read).
int64_t BootedAt(const Reading& r) {
  return r.bootMs > 0 ? r.wall - r.bootMs / 1000 : std::numeric_limits<int64_t>::min();
}

}  // namespace

SessionChange BeginStep(const StateRecord& old, const SessionNow& now) {
  SessionChange lost;
  // what the journal holds of a session never ended needs no boot id
  const Journal* journal = now.journal ? now.journal : now.recorded;
  if (journal && journal->checkpoints > 0) {
    lost = BookToLastCheckpoint(old, *journal);
    AddActiveTime(lost, *journal, journal->slept, now.reading.bootId);
    if (!now.listedTail.empty()) TakeListedDay(lost, old, now.listedTail.back());
    lost.logLines = ChangeLogLines(lost, PieceKind::Recovered);
    KeepWithinTheirDays(lost, old, now, PieceKind::Recovered);
  } else if (now.journal) {
    // begun and never ended, with nothing to book: its day still counts it
    lost.logLines = {UntimedLine(old.recordDay, 0, old.sessionCount, PieceKind::Recovered)};
    lost.notice = NothingBookedNotice(*now.journal);
  }
  const bool booked = journal && journal->checkpoints > 0 && lost.writes;
  SessionChange c = BeginSession(booked ? lost.record : old, now.local);
  if (booked) {
    c.closedDays.insert(c.closedDays.begin(), lost.closedDays.begin(), lost.closedDays.end());
    c.booked = lost.booked;
    c.activeKnown = lost.activeKnown;
    c.activeDays = lost.activeDays;
    c.takesListed = lost.takesListed;
  }
  c.logLines = lost.logLines;
  // the record the lost session moved back from was dated after the day it
  // was booked to: its lines go as at a session end, before the new record
  // or, dated after it, out of the log
  if (booked && lost.figuresMoved && lost.figuresMoved->recordDay > lost.record.recordDay) {
    if (lost.figuresMoved->recordDay <= c.record.recordDay)
      c.logLines = MergeByDate(c.logLines, {UntimedLine(lost.figuresMoved->recordDay, 0, 0, PieceKind::Removed)});
    else
      c.figuresMoved = lost.figuresMoved;
  }
  c.notice = lost.notice;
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
    if (!now.listedTail.empty()) TakeListedDay(c, old, now.listedTail.back());
    if (!now.figuresOnly) c.logLines = ChangeLogLines(c, PieceKind::Recorded);
    KeepWithinTheirDays(c, old, now, PieceKind::Recorded);
  } else {
    const int64_t recorded = StartEpoch(old.recordDay, old.sessionStart, end);
    const int64_t start = std::min(std::max(recorded, BootedAt(now.reading)), end);
    c = end < recorded ? Unchanged(old) : BookSession(old, now.local, Span{start, end}, {}, false, !now.figuresOnly);
    if (!now.figuresOnly) c.logLines = ChangeLogLines(c, PieceKind::Recorded);
  }
  c.journalUse = SessionChange::JournalUse::Remove;
  return c;
}

std::vector<LogLine> ChangeLogLines(const SessionChange& c, PieceKind kind) {
  if (!c.writes) return {};
  std::map<int64_t, int> sessions;  // the figures the change gives, by day
  for (const DayListEntry& e : c.closedDays) sessions[e.entryDay] = e.entrySessions;
  sessions[c.record.recordDay] = c.record.sessionCount;
  std::map<int64_t, int64_t> active;
  for (const ActiveDay& d : c.activeDays) active[d.day] += d.seconds;
  std::vector<LogLine> moved;
  if (c.figuresMoved) {
    // the figures of the record's date go to the earlier day the session began on
    const StateRecord& was = *c.figuresMoved;
    // a date after today has its lines taken out of the log instead (PlanLogLines)
    if (was.recordDay <= c.record.recordDay)
      moved.push_back(UntimedLine(was.recordDay, 0, 0, PieceKind::Removed));
    // added to what the day holds (a listed day may be taken back too); its count is the day's after the change
    if (was.dayTotal > 0)
      moved.push_back(UntimedLine(c.countedFirstDay, was.dayTotal, sessions[c.countedFirstDay], PieceKind::Recorded));
  }
  std::vector<LogLine> lines;
  for (const auto& [onDay, count] : sessions) {
    const int64_t day = onDay;  // a binding is no variable a lambda may take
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
  const size_t listed = now.listedTail.size();
  for (size_t i = listed - std::min(c.takesListed, listed); i < listed; ++i) {
    const DayListEntry& e = now.listedTail[i];
    if (e.entrySeconds > 0) lines.push_back(UntimedLine(e.entryDay, e.entrySeconds, e.entrySessions, PieceKind::Set));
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

namespace {

// The day the running session truly began, as a session end now counts it
// (a crash's booking from the journal alone too); none without a journal.
std::optional<int64_t> TrueStartDay(const SessionNow& now, const StateRecord& record) {
  if (!now.journal) {
    if (!now.recorded || now.recorded->checkpoints == 0) return std::nullopt;
    return DayOf(LocalOfEpoch(JournalStart(*now.recorded, now.recorded->last.wall)));
  }
  return DayOf(StartOfSession(record, now));
}

}  // namespace

bool ListedDayMatters(const SessionNow& now, const StateRecord& record) {
  const std::optional<int64_t> start = TrueStartDay(now, record);
  return start && *start < record.recordDay;
}

void AddListedDay(SessionNow& now, const StateRecord& record) {
  now.listedTail.clear();
  now.listedAt.clear();
  now.listBytes.clear();
  now.tailWhole = false;
  now.logged.clear();
  now.loggedRead = false;
  now.listCode = 0;
  now.logCode = 0;
  const std::optional<int64_t> start = TrueStartDay(now, record);
  if (!start || *start >= record.recordDay) return;
  std::string bytes;
  if (const int rc = ReadWholeFile(DayListUpper, bytes); rc == ErrFileNotFound) {
    now.tailWhole = true;
  } else if (rc) {
    now.listCode = rc;
    return;
  } else if (SplitListedTail(bytes, kTakeBackMost, now.listedTail, now.listedAt) == 0) {
    now.tailWhole = now.listedTail.size() < kTakeBackMost;
    now.listBytes = std::move(bytes);
  } else {
    now.tailWhole = bytes.empty();
  }
  // the log of those days, from at most a year back; a zone to the west puts their time up to two days earlier
  int64_t first = *start;
  for (const DayListEntry& e : now.listedTail)
    if (e.entryDay != NoListedDay) first = std::min(first, e.entryDay);
  now.loggedFrom = std::max<int64_t>(first, *start - int64_t{kTakeBackMost}) - 2;
  const int rc = ReadLogDays(now.loggedFrom, DayNumber(9999, 12, 31), now.logged);
  now.loggedRead = rc == 0;
  if (rc != 0) now.logged.clear();
  // a damaged log holds those days as no pieces; one that cannot be read may
  if (rc != 0 && rc != ErrTypeMismatch) now.logCode = rc;
}

SessionNow SessionNowHere(const StateRecord& record, Journal& storage, int* journalCode) {
  SessionNow now;
  now.local = ClockNow();
  now.reading = TakeReading(now.local);
  const int rc = ReadJournal(storage);
  if (journalCode) *journalCode = rc;
  if (rc == 0 && JournalOf(storage, record)) now.recorded = &storage;
  if (now.recorded && !now.reading.bootId.empty()) now.journal = &storage;
  AddListedDay(now, record);
  return now;
}

namespace {

// The total moved by seconds, either way, within what a total text can show.
std::string ShiftedTotal(const std::string& total, int64_t seconds) {
  if (seconds == 0) return total;
  const int64_t limit = int64_t{kMaxTotalHours} * 3600 + 59 * 60 + 59;
  const int64_t s = std::clamp<int64_t>(SecondsOfTotal(total) + seconds, 0, limit);
  return FormatTotal(static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
}

// Whether the listed run is the append of a step that closed this very
// record and failed before its commit: its first day is the record's, with
// the record's sessions and at least its day total.
bool ListedFromRecord(const ListedBefore& found, const StateRecord& old) {
  if (found.run.empty()) return false;
  const DayListEntry& first = found.run.front();
  return first.entryDay == old.recordDay && first.entrySessions == old.sessionCount &&
         first.entrySeconds >= old.dayTotal;
}

int64_t ListedShift(const ListedBefore& found, const StateRecord& old) {
  int64_t shift = 0;
  for (const DayListEntry& e : found.skipped) shift -= e.entrySeconds;
  if (ListedFromRecord(found, old))
    for (const DayListEntry& e : found.run) shift += e.entrySeconds;
  return shift;
}

// What the step found of the journal, said once: a journal that is damaged
// or cannot be read is set aside (or, where it cannot be moved, kept as it
// is and never written over); a journal of the record without the boot id.
struct JournalFound {
  bool keep = false;  // left where it is: the step writes no journal
  std::vector<std::string> said;
};

// One that cannot be read may hold a session's figures, which a later
// program may yet read: only a start, which needs the place for the new
// session's journal, sets it aside (a repaired permission would otherwise
// bring the old session's journal back during the new one).
JournalFound LookAtJournal(int code, const SessionNow& now, bool starts) {
  JournalFound f;
  if (code != 0 && code != ErrFileNotFound) {
    const JournalAside aside = JournalDamaged(code) || starts ? SetJournalAside() : JournalAside{};
    f.keep = aside.name.empty() && !JournalDamaged(code);
    f.said.push_back(JournalAsideNotice(code, aside));
  }
  if (now.recorded && !now.journal) f.said.push_back(BootIdNotice());
  return f;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines)
    if (!line.empty()) all += (all.empty() ? "" : "\n") + line;
  return all;
}

// The closed days as they go into the list: appended, put in front of a mark
// that hides bytes of no entries, or the list rewritten without the entry
// taken back; found says what was listed already.
struct ListPlan {
  bool writes = false;
  FileBytes bytes;
  ListedBefore found;
  std::string notice;
};

SessionError PlanList(const SessionChange& c, const SessionNow& now, const std::string& dayList, ListPlan& p) {
  if (c.takesListed) {
    p.writes = true;
    const size_t kept = now.listedTail.size() - c.takesListed;
    p.bytes = FileBytes{dayList, now.listBytes.substr(0, now.listedAt[kept]) + DayListBytes(c.closedDays)};
    return {};
  }
  if (c.closedDays.empty()) return {};
  // an entry appended behind an end-of-file mark would be seen by no reader
  ListMend mend;
  if (const int rc = MendDayList(dayList, mend, false); rc != 0 && rc != ErrFileNotFound)
    return SessionError{rc, ResolveName(dayList)};
  p.notice = MendNotice(mend, ResolveName(dayList), true);
  p.bytes.name = dayList;
  int rc = 0;
  if (mend.shape == ListShape::Unreadable) {
    rc = PlanInsertDayListEntries(c.closedDays, dayList, mend.mark, p.bytes.bytes, &p.found);
  } else {
    p.bytes.append = true;
    rc = PlanDayListEntries(c.closedDays, dayList, p.bytes.bytes, p.bytes.offset, &p.found);
  }
  if (rc) return SessionError{rc, ResolveName(dayList)};
  p.writes = !p.bytes.bytes.empty();
  return {};
}

// The lines a booking adds to files beside the list and the state file
// (the session's active time, its pieces for the session log), each planned
// as an append at the file's end:
// committed with the state file in one change, so that neither a failure
// nor a kill books the session without them, or them twice.
// A day the list held already (a run that failed after its append listed
// it) keeps the figures listed there: its lines give way to a line that
// puts them in place.
std::vector<LogLine> AsListed(const std::vector<LogLine>& lines, const ListedBefore& found) {
  std::vector<LogLine> out;
  for (const LogLine& l : lines) {
    const auto onDay = [&](const DayListEntry& e) { return e.entryDay == l.day; };
    const auto skipped = std::find_if(found.skipped.begin(), found.skipped.end(), onDay);
    const auto listed = std::find_if(found.run.begin(), found.run.end(), onDay);
    if (skipped == found.skipped.end() || listed == found.run.end()) {
      out.push_back(l);
    } else if (out.empty() || out.back().day != l.day || !ReplacesDay(out.back())) {
      out.push_back(UntimedLine(l.day, listed->entrySeconds, listed->entrySessions, PieceKind::Set));
    }
  }
  return out;
}

// The step's lines for the session log, planned as an append at its end:
// after every line there, unless the session went back to a day before the
// record's (the clock was wrong) and the log holds a later day; then the
// log is rewritten with them among its lines in date order, and without
// the lines of a date after today whose figures went back with the session,
// so that no line is dated after the record. A new log begins with the
// days as they stood.
int PlanLogLines(const StateRecord& old, const SessionChange& c, const SessionNow& now, const ListedBefore& found,
                 std::vector<FileBytes>& change) {
  if (c.logLines.empty()) return 0;
  // an empty log is none (a program killed as it made one left it so)
  const bool begins = LogEmpty();
  const std::vector<LogLine> add =
      MergeByDate(begins ? LogBaseLines(old, c, now) : std::vector<LogLine>{}, AsListed(c.logLines, found));
  if (begins) {
    change.push_back(FileBytes{SessionLogName, LogLinesBytes(add), true, 0});
    return 0;
  }
  // lines before the record's day go among the log's lines: where, it must tell
  std::optional<int64_t> last;
  if (add.front().day < old.recordDay)
    if (const int rc = ReadLastLoggedDay(last)) return rc;
  if (!last || *last <= add.front().day) {
    FileBytes lines;
    if (const int rc = PlanAppend(SessionLogName, LogLinesBytes(add), lines)) return rc;
    change.push_back(lines);
    return 0;
  }
  std::string bytes;
  std::vector<LogLine> all;
  if (const int rc = ReadWholeFile(SessionLogName, bytes)) return rc;
  if (const int rc = ParseLog(bytes, all)) return rc;
  if (c.figuresMoved && c.figuresMoved->recordDay > c.record.recordDay)
    std::erase_if(all, [&](const LogLine& l) { return l.day == c.figuresMoved->recordDay; });
  change.push_back(FileBytes{SessionLogName, LogLinesBytes(MergeByDate(all, add))});
  return 0;
}

SessionError PlanAppends(const StateRecord& old, const SessionChange& done, const SessionNow& now,
                         const ListedBefore& found, std::vector<FileBytes>& appends) {
  if (!done.activeDays.empty()) {
    FileBytes active;
    if (const int rc = PlanAppend(ActiveFileName, ActiveDayBytes(done.activeDays), active))
      return SessionError{rc, ResolveName(ActiveFileName)};
    appends.push_back(active);
  }
  if (const int rc = PlanLogLines(old, done, now, found, appends)) return SessionError{rc, ResolveName(SessionLogName)};
  return {};
}

// The order that commits a step without a change of several files: the
// list first (what a failed run left there is reckoned by the rule atop
// SESSION.h), a new journal next (it names the record written last), the
// state file last. A failed append leaves the list as it was.
SessionError CommitInOrder(const ListPlan& list, const SessionChange& done, bool journal) {
  if (list.writes) {
    const int rc = list.bytes.append ? AppendDayListEntries(done.closedDays, list.bytes.name)
                                     : ReplaceFile(list.bytes.name, list.bytes.bytes);
    if (rc) return SessionError{rc, ResolveName(list.bytes.name)};
  }
  if (journal)
    if (const int rc = WriteJournal(done.journal)) return SessionError{rc, ResolveName(JournalFileName)};
  if (const int rc = WriteStateRecord(done.record)) return SessionError{rc, ResolveName(StateFileName)};
  return {};
}

// Pre: the directory lock is held, no change pending.
SessionError LockedStep(SessionStep step, const std::string& dayList, const LocalTime* end, std::string* notice) {
  StateRecord old;
  if (const int rc = ReadStateRecord(old)) return SessionError{rc, ResolveName(StateFileName)};
  Journal journal;
  int journalCode = 0;
  SessionNow now = SessionNowHere(old, journal, &journalCode);
  // another program may have begun a new session since the end was typed
  const bool endFits = end && !LocalTimeBefore(*end, StartOfSession(old, now));
  if (endFits) now.local = *end;
  if (now.listCode) return SessionError{now.listCode, ResolveName(dayList)};
  if (now.logCode) return SessionError{now.logCode, ResolveName(SessionLogName)};
  SessionChange c = step(old, now);
  const bool writesJournal = c.journalUse == SessionChange::JournalUse::Write;
  JournalFound found = LookAtJournal(journalCode, now, writesJournal);
  // without the boot id the next reading would count as another boot
  const bool noJournal = found.keep || (writesJournal && c.journal.bootId.empty());
  if (writesJournal && c.journal.bootId.empty() && !now.recorded) found.said.push_back(BootIdNotice());
  if (noJournal) c.journalUse = SessionChange::JournalUse::Keep;
  if (notice) *notice = Lines(found.said);
  if (!c.writes) return SessionError{};
  // a state file that cannot be replaced is found before the day is listed: nothing is written
  if (const int rc = CheckReplaceable(StateFileName)) return SessionError{rc, ResolveName(StateFileName)};
  ListPlan list;
  if (const SessionError err = PlanList(c, now, dayList, list); err.code) return err;
  SessionChange done = c;
  if (!c.takesListed) {
    done.record.grandTotal = ShiftedTotal(c.record.grandTotal, ListedShift(list.found, old));
    done.journal.record.grandTotal = done.record.grandTotal;
  }
  // a record the next program would refuse would lock the user out
  StateRecord check;
  if (const int rc = ParseStateRecord(StateRecordBytes(done.record), check)) return SessionError{rc, StateFileName};
  std::vector<FileBytes> appends;
  if (const SessionError err = PlanAppends(old, done, now, list.found, appends); err.code) return err;
  const bool newJournal = done.journalUse == SessionChange::JournalUse::Write;
  std::string committed;
  // a journal of the record written over in vain would lose that session's figures
  if (!c.takesListed && appends.empty() && (!newJournal || !now.recorded)) {
    if (const SessionError err = CommitInOrder(list, done, newJournal); err.code) return err;
  } else {
    std::vector<FileBytes> change;
    if (list.writes) change.push_back(list.bytes);
    change.push_back(FileBytes{StateFileName, StateRecordBytes(done.record)});
    change.insert(change.end(), appends.begin(), appends.end());
    if (newJournal) change.push_back(FileBytes{JournalFileName, JournalBytes(done.journal)});
    // the journal goes with the booking: its removal is made durable with the change's
    if (done.journalUse == SessionChange::JournalUse::Remove) {
      change.push_back(FileBytes{.name = JournalFileName, .bytes = "", .remove = true});
      done.journalUse = SessionChange::JournalUse::Keep;
    }
    const TogetherOutcome out = ReplaceTogether(change);
    if (out.code && !out.stored) return SessionError{out.code, ResolveName(out.file)};
    if (out.code) committed = StoredNotice(out);  // booked: the next program finishes the change
  }
  // the journal only refines the record: once the record is written, a stale one is ignored
  if (done.journalUse == SessionChange::JournalUse::Remove) RemoveJournal();
  if (notice) *notice = Lines({list.notice, c.notice, Lines(found.said), committed});
  return SessionError{};
}

}  // namespace

SessionError RunSessionStep(SessionStep step, const std::string& dayList, const LocalTime* end, std::string* notice) {
  DirLock lock;
  // a change a killed program left is finished first, so the step reads its files together
  if (const int rc = LockWorkDir(lock)) return SessionError{rc, lock.file};
  const SessionError err = LockedStep(step, dayList, end, notice);
  UnlockDirectory(lock);
  return err;
}
