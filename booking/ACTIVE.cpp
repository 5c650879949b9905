/*
 * Keeps the log of active spans for one session and shares them out over local days. ApplySample
 * takes one reading of a source and returns the changed log, through Begin, Ended, Locked and
 * Close, which keep at most one span open. ActiveLogBytes and ParseActiveLog carry the log to and
 * from text. For a booking, ActiveSpansAt first cuts the log to plain spans up to now, and
 * ActiveByDay then gives their awake seconds to the days.
 */
#include "booking/ACTIVE.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "timedata/DOSFILE.h"
#include "timedata/ERRCODES.h"

namespace {

const char* const kLineEnd = "\r\n";
// Far beyond any real moment or process id: no sum of them can overflow.
constexpr int64_t kLimit = int64_t{1} << 40;
// A larger count is refused before a single span is read, so a damaged number cannot drive the
// loop in ReadSpans.
constexpr int kMaxSpans = 1000000;
// The kernel's largest process id (PID_MAX_LIMIT): a larger one is damage.
constexpr int64_t kMaxPid = int64_t{1} << 22;

int ReadBetween(ItemReader& reader, int64_t low, int64_t high, int64_t& value) {
  if (const int rc = ReadInt64Item(reader, value)) return rc;
  return value >= low && value <= high ? 0 : ErrTypeMismatch;
}

int ReadSpans(ItemReader& reader, std::vector<Span>& spans) {
  int64_t count = 0;
  if (const int rc = ReadBetween(reader, 0, kMaxSpans, count)) return rc;
  for (int64_t i = 0; i < count; ++i) {
    Span s;
    int rc = ReadBetween(reader, -kLimit, kLimit, s.from);
    if (rc == 0) rc = ReadBetween(reader, -kLimit, kLimit, s.to);
    if (rc) return rc;
    if (s.to < s.from) return ErrTypeMismatch;
    spans.push_back(s);
  }
  return 0;
}

std::string Line(int64_t value) { return Int64Item(value) + kLineEnd; }

// A span of no length is dropped, but openSince is reset either way.
void Close(ActiveLog& log, int64_t at) {
  if (at > log.openSince) log.spans.push_back(Span{log.openSince, at});
  log.openSince = -1;
}

// Pre: no span is open.
void Begin(ActiveLog& log, int64_t from) {
  if (!log.spans.empty() && log.spans.back().to > from) {
    // still within the idle minutes of the last span: it goes on
    log.openSince = log.spans.back().from;
    // With 100-500 closed and input at 450, the span is taken back and is open from 100 again. An
    // input exactly at 500 begins a new one.
    log.spans.pop_back();
  } else {
    log.openSince = from;
  }
}

// An open span closes at `to`, but never before its own start. With none open, an overlapping last
// span only grows: 100-400 and then 300-600 give 100-600.
void Ended(ActiveLog& log, int64_t from, int64_t to) {
  if (log.openSince >= 0) return Close(log, std::max(to, log.openSince));
  if (!log.spans.empty() && log.spans.back().to >= from) {
    log.spans.back().to = std::max(log.spans.back().to, to);
  } else if (to > from) {
    log.spans.push_back(Span{from, to});
  }
}

// Also cuts a closed span whose idle minutes reach past the lock: 100-500 locked at 300 becomes
// 100-300. The cut stops at the span's start, so no span ends before it begins.
void Locked(ActiveLog& log, int64_t at) {
  if (log.openSince >= 0) Close(log, at);
  if (!log.spans.empty() && log.spans.back().to > at) log.spans.back().to = std::max(log.spans.back().from, at);
  log.lockedAt = at;
}

}  // namespace

int ParseActiveLog(std::string_view section, ActiveLog& log) {
  // Filled apart from the caller's log, which stays as it was when an item fails.
  ActiveLog l;
  ItemReader reader = ItemsFromBytes(section);
  if (ItemsAtEnd(reader)) return log = l, 0;
  std::string mark;
  int rc = ReadTextItem(reader, mark);
  if (rc == 0 && mark != ActiveMark) rc = ErrTypeMismatch;
  if (rc == 0) rc = ReadTextItem(reader, l.bootId);
  if (rc == 0) rc = ReadBetween(reader, 0, kMaxPid, l.pid);
  if (rc == 0) rc = ReadBetween(reader, -kLimit, kLimit, l.seen);
  if (rc == 0) rc = ReadBetween(reader, -1, kLimit, l.lockedAt);
  if (rc == 0) rc = ReadBetween(reader, -1, kLimit, l.openSince);
  if (rc == 0) rc = ReadSpans(reader, l.spans);
  if (rc) return rc;
  l.known = true;
  log = l;
  return 0;
}

// The order of the items must match the reads in ParseActiveLog.
std::string ActiveLogBytes(const ActiveLog& log) {
  if (!log.known) return "";
  std::string bytes = std::string(ActiveMark) + kLineEnd + log.bootId + kLineEnd + Line(log.pid) + Line(log.seen) +
                      Line(log.lockedAt) + Line(log.openSince) + Line(static_cast<int64_t>(log.spans.size()));
  for (const Span& s : log.spans) bytes += Line(s.from) + Line(s.to);
  return bytes;
}

ActiveLog ApplySample(const ActiveLog& log, const ActiveSample& sample) {
  ActiveLog next = log;
  next.known = true;
  // nothing before the last lock goes on past it
  const int64_t from = std::max(sample.from, log.lockedAt);
  switch (sample.kind) {
    case ActiveSample::Kind::Active:
      // A span already open keeps its earlier start.
      if (next.openSince < 0) Begin(next, from);
      break;
    case ActiveSample::Kind::Ended:
      // an input before the lock counts for nothing after it: a span an
      // unlock began without input since then ends where it began
      Ended(next, from, sample.from >= log.lockedAt ? sample.to : from);
      break;
    // A lock counts when it is the first, or when activity has gone on past the last one. After
    // 100-400 locked at 400, another lock at 700 finds nothing beyond 400 and leaves lockedAt
    // alone.
    case ActiveSample::Kind::Locked:
      // a lock seen again changes nothing: the first sight of it is the barrier
      if (log.lockedAt < 0 || next.openSince >= 0 || (!next.spans.empty() && next.spans.back().to > log.lockedAt))
        Locked(next, sample.from);
      break;
    case ActiveSample::Kind::Stopped:
      if (next.openSince >= 0) Close(next, std::max(sample.from, next.openSince));
      break;
  }
  return next;
}

// Leaves out seen, pid and bootId: two logs that differ just in who noted them, or when, are the
// same here.
bool SameSpans(const ActiveLog& a, const ActiveLog& b) {
  if (a.known != b.known || a.openSince != b.openSince || a.lockedAt != b.lockedAt) return false;
  if (a.spans.size() != b.spans.size()) return false;
  for (size_t i = 0; i < a.spans.size(); ++i) {
    if (a.spans[i].from != b.spans[i].from || a.spans[i].to != b.spans[i].to) return false;
  }
  return true;
}

bool WatcherAlive(const ActiveLog& log, const std::string& bootNow) {
  if (log.pid == 0) return true;
  // Must come before the kill: after a new boot the same process id may belong to another program.
  if (log.bootId != bootNow) return false;
  // Signal 0 delivers nothing and only asks whether the process exists; EPERM means it does, under
  // another user.
  return kill(static_cast<pid_t>(log.pid), 0) == 0 || errno == EPERM;
}

std::vector<Span> ActiveSpansAt(const ActiveLog& log, int64_t now, bool watcherAlive) {
  std::vector<Span> spans;
  auto add = [&](int64_t from, int64_t to) {
    to = std::min(to, now);
    if (to > from) spans.push_back(Span{from, to});
  };
  for (const Span& s : log.spans) add(s.from, s.to);
  // When the last note is older than the start of the open span, the max gives it no length and
  // add drops it.
  if (log.openSince >= 0) add(log.openSince, watcherAlive ? now : std::max(log.seen, log.openSince));
  return spans;
}

std::vector<ActiveDay> ActiveByDay(int64_t firstDay, int64_t lastDay, Span session, const std::vector<Span>& slept,
                                   const std::vector<Span>& active, bool listDays) {
  if (lastDay < firstDay) return {};
  // the days as the day list gets them: the first, the awake ones between, the last
  std::map<int64_t, int64_t> used;
  // These two days get a value even without activity, so that zero is told apart from unknown.
  used[firstDay] = used[lastDay] = 0;
  if (listDays) {
    // Enters the awake days with zero first; a day between that was slept through stays out of the
    // map.
    for (const DayShare& d : AwakeShares(firstDay, lastDay, session, slept, true).between) used[d.day] = 0;
  }
  for (const Span& a : active) {
    // Only the part within the session counts, so a span begun before it is cut to its start.
    const Span inside{std::max(a.from, session.from), std::min(a.to, session.to)};
    if (inside.to <= inside.from) continue;
    // each span costs the days it touches, not the session's
    const int64_t from = std::clamp(DayOfEpoch(inside.from), firstDay, lastDay);
    const int64_t to = std::clamp(DayOfEpoch(inside.to), from, lastDay);
    const DayShares part = AwakeShares(from, to, inside, slept, listDays);
    used[from] += part.first;
    // For a span within one day, part.first is the whole share; adding part.last as well is only
    // for a second day.
    if (to > from) used[to] += part.last;
    for (const DayShare& d : part.between) {
      if (auto it = used.find(d.day); it != used.end()) it->second += d.seconds;
    }
  }
  std::vector<ActiveDay> days;
  for (const auto& [day, seconds] : used) days.push_back(ActiveDay{day, seconds});
  return days;
}
