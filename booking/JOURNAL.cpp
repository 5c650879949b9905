#include "booking/JOURNAL.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "booking/ACTIVE.h"
#include "timedata/CHECKSUM.h"
#include "timedata/DOSFILE.h"
#include "timedata/ERRCODES.h"
#include "timedata/NOTICE.h"
#include "timedata/TIMEFORM.h"
#include "timedata/TOGETHER.h"

namespace {

const char* const kLineEnd = "\r\n";
// Far beyond any real reading (seconds: past the year 30000; milliseconds:
// 35 000 years since boot), so that no sum of readings can overflow.
constexpr int64_t kReadingLimit = int64_t{1} << 40;
constexpr int64_t kClockMsLimit = int64_t{1} << 50;
// Between two readings of one boot the wall clock and the boot clock run
// alike; a difference that moved by this much means the wall clock was set.
// Up to a second is the rounding of the wall reading to whole seconds.
constexpr int64_t kWallStepMs = 1500;

// The boot id does not change while a program runs: read once.
struct BootIdRead {
  std::string id;
  int code = 0;  // why there is none
};

const BootIdRead& BootIdOnce() {
  static const BootIdRead once = [] {
    BootIdRead r;
    int fd = -1;
    while ((fd = open(BootIdPath, O_RDONLY | O_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (fd < 0) {
      r.code = DosErrorFromErrno(errno);
      return r;
    }
    char buf[64];
    ssize_t n = -1;
    while ((n = read(fd, buf, sizeof buf)) < 0 && errno == EINTR) {
    }
    const int err = errno;
    close(fd);
    if (n > 0) r.id.assign(buf, static_cast<size_t>(n));
    while (!r.id.empty() && (r.id.back() == '\n' || r.id.back() == ' ')) r.id.pop_back();
    if (r.id.empty()) r.code = n < 0 ? DosErrorFromErrno(err) : ErrInputPastEnd;
    return r;
  }();
  return once;
}

const std::string& BootId() { return BootIdOnce().id; }

int ReadInt(ItemReader& reader, int& value) {
  int64_t v = 0;
  if (const int rc = ReadInt64Item(reader, v)) return rc;
  if (v < 0 || v > 1000000000) return ErrTypeMismatch;
  value = static_cast<int>(v);
  return 0;
}

std::string ReadingBytes(const Reading& r) {
  return Int64Item(r.wall) + kLineEnd + Int64Item(r.bootMs) + kLineEnd + Int64Item(r.monoMs) + kLineEnd;
}

int ReadInt64Between(ItemReader& reader, int64_t low, int64_t high, int64_t& value) {
  if (const int rc = ReadInt64Item(reader, value)) return rc;
  return value >= low && value <= high ? 0 : ErrTypeMismatch;
}

int ReadReading(ItemReader& reader, Reading& r) {
  int rc = ReadInt64Between(reader, -kReadingLimit, kReadingLimit, r.wall);
  if (rc == 0) rc = ReadInt64Between(reader, 0, kClockMsLimit, r.bootMs);
  if (rc == 0) rc = ReadInt64Between(reader, 0, kClockMsLimit, r.monoMs);
  return rc;
}

int ReadRecordLines(ItemReader& reader, StateRecord& r) {
  std::string date;
  int rc = ReadTextItem(reader, date);
  if (rc == 0) rc = ReadIntItem(reader, r.sessionStart);
  if (rc == 0) rc = ReadIntItem(reader, r.dayTotal);
  if (rc == 0) rc = ReadTextItem(reader, r.grandTotal);
  if (rc == 0) rc = ReadIntItem(reader, r.sessionCount);
  if (rc == 0 && !(ParseSystemDate(date, r.recordDay) && IsTotalText(r.grandTotal))) rc = ErrTypeMismatch;
  return rc;
}

int ReadSpans(ItemReader& reader, std::vector<Span>& spans) {
  int count = 0;
  if (const int rc = ReadInt(reader, count)) return rc;
  spans.clear();
  for (int i = 0; i < count; ++i) {
    Span s;
    int rc = ReadInt64Between(reader, -kReadingLimit, kReadingLimit, s.from);
    if (rc == 0) rc = ReadInt64Between(reader, -kReadingLimit, kReadingLimit, s.to);
    if (rc) return rc;
    if (s.to < s.from) return ErrTypeMismatch;
    spans.push_back(s);
  }
  return 0;
}

// How far the wall clock was set between two readings of one boot, in whole
// seconds (0: not set).
int64_t StepBetween(const Reading& a, const Reading& b) {
  const int64_t movedMs = (b.wall * 1000 - b.bootMs) - (a.wall * 1000 - a.bootMs);
  if (movedMs > -kWallStepMs && movedMs < kWallStepMs) return 0;
  return movedMs >= 0 ? (movedMs + 500) / 1000 : -((-movedMs + 500) / 1000);
}

// The instants read in this boot move with a step of its wall clock, so that
// every instant is one of the wall clock as it stands now; the boot began at
// bootedAt by the clock before the step. Earlier boots' instants stay.
void MoveInstants(Journal& j, int64_t bootedAt, int64_t step) {
  auto move = [&](int64_t& at) {
    if (at >= bootedAt) at += step;
  };
  move(j.start.wall);
  move(j.last.wall);
  for (Span& s : j.slept) {
    move(s.from);
    move(s.to);
    s.to = std::max(s.to, s.from);
  }
  // the watcher's spans were noted by the same clock
  ActiveLog log;
  if (j.tail.empty() || ParseActiveLog(j.tail, log) != 0 || !log.known) return;
  move(log.seen);
  move(log.lockedAt);
  move(log.openSince);
  for (Span& s : log.spans) {
    move(s.from);
    move(s.to);
    s.to = std::max(s.to, s.from);
  }
  j.tail = ActiveLogBytes(log);
}

// The sleep between two readings of one boot, placed in the middle of the
// awake time between them; none when the machine did not sleep.
std::optional<Span> SleepBetween(const Reading& a, const Reading& b) {
  const int64_t sleptMs = (b.bootMs - b.monoMs) - (a.bootMs - a.monoMs);
  if (sleptMs < 1000) return std::nullopt;
  const int64_t awake = std::max<int64_t>(0, (b.monoMs - a.monoMs) / 1000);
  Span s{a.wall + awake / 2, a.wall + awake / 2 + (sleptMs + 500) / 1000};
  if (b.wall >= a.wall) {
    s.from = std::clamp(s.from, a.wall, b.wall);
    s.to = std::clamp(s.to, s.from, b.wall);
  }
  return s;
}

// The error code, with the file it concerns.
int Failed(int code, const std::string& name, std::string& file) {
  file = name;
  return code;
}

// Pre: the directory lock is held.
int CheckpointLocked(std::string& file) {
  Journal journal;
  const int journalCode = ReadJournal(journal);
  if (journalCode == ErrFileNotFound) return 0;  // nothing runs
  StateRecord record;
  if (const int rc = ReadStateRecord(record))
    return rc == ErrFileNotFound ? 0 : Failed(rc, ResolveName(StateFileName), file);
  std::string said;
  if (journalCode != 0) {
    // a journal was there, so the record's session runs: it gets one of its own
    const JournalAside aside = SetJournalAside();
    if (aside.name.empty()) return Failed(journalCode, ResolveName(JournalFileName), file);
    said = JournalAsideNotice(journalCode, aside);
  } else if (!JournalOf(journal, record)) {
    return 0;  // that session has ended
  }
  const Reading now = TakeReading(ClockNow());
  SayNotice(said);
  // without it the next reading would count as another boot: the time since as down
  if (now.bootId.empty()) return Failed(BootIdCode(), BootIdPath, file);
  const Journal next = journalCode == 0 ? AdvanceJournal(journal, now) : JournalSince(record, now);
  if (const int rc = WriteJournal(next)) return Failed(rc, ResolveName(JournalFileName), file);
  return 0;
}

}  // namespace

const std::string& CurrentBootId() { return BootId(); }

Reading TakeReading(const LocalTime& local) {
  Reading r;
  r.bootId = BootId();
  r.wall = EpochOfReading(local);
  r.bootMs = ClockBootTimeMs();
  r.monoMs = ClockMonotonicMs();
  return r;
}

Journal NewJournal(const StateRecord& record, const Reading& now) {
  Journal j;
  j.record = record;
  j.bootId = now.bootId;
  j.start = j.last = now;
  return j;
}

Journal JournalSince(const StateRecord& record, const Reading& now) {
  const WallMeanings m = WallToEpoch(record.recordDay, record.sessionStart);
  const int64_t recorded = m.later <= now.wall ? m.later : m.earlier;
  // not before this boot, as a session end without a journal counts
  const int64_t start = std::clamp(recorded, now.wall - now.bootMs / 1000, now.wall);
  Journal j = NewJournal(record, now);
  const int64_t backMs = (now.wall - start) * 1000;
  j.start.wall = start;
  j.start.bootMs = std::max<int64_t>(0, now.bootMs - backMs);
  j.start.monoMs = std::max<int64_t>(0, now.monoMs - backMs);
  return j;
}

bool JournalOf(const Journal& journal, const StateRecord& record) {
  const StateRecord& a = journal.record;
  const TotalTime ta = ReadTotal(a.grandTotal), tb = ReadTotal(record.grandTotal);
  return a.recordDay == record.recordDay && a.sessionStart == record.sessionStart && a.dayTotal == record.dayTotal &&
         a.sessionCount == record.sessionCount && ta.hours == tb.hours && ta.minutes == tb.minutes &&
         ta.seconds == tb.seconds;
}

Journal AdvanceJournal(const Journal& journal, const Reading& now) {
  Journal next = journal;
  Reading since = journal.last;
  if (now.bootId != journal.bootId) {
    // down from the last reading until this boot, which began bootMs ago
    const int64_t bootedAt = now.wall - now.bootMs / 1000;
    if (bootedAt > journal.last.wall) next.slept.push_back(Span{journal.last.wall, bootedAt});
    since = Reading{now.bootId, std::max(bootedAt, journal.last.wall), 0, 0};
    next.bootId = now.bootId;
  } else if (const int64_t step = StepBetween(since, now)) {
    // the boot clock tells how much time passed, the wall clock now where it lies
    MoveInstants(next, since.wall - since.bootMs / 1000, step);
    since.wall += step;
  }
  if (const std::optional<Span> s = SleepBetween(since, now)) next.slept.push_back(*s);
  next.last = now;
  next.last.bootId = next.bootId;
  ++next.checkpoints;
  return next;
}

int64_t WallStepSince(const Journal& journal, const Reading& now) {
  return now.bootId == journal.bootId ? StepBetween(journal.last, now) : 0;
}

std::string JournalBytes(const Journal& j) {
  std::string bytes = j.bootId + kLineEnd + StateRecordBytes(j.record) + Int64Item(j.checkpoints) + kLineEnd +
                      ReadingBytes(j.start) + ReadingBytes(j.last) + Int64Item(static_cast<int64_t>(j.slept.size())) +
                      kLineEnd;
  for (const Span& s : j.slept) bytes += Int64Item(s.from) + kLineEnd + Int64Item(s.to) + kLineEnd;
  bytes += j.tail;
  return bytes + ChecksumLine(bytes);
}

namespace {

// The journal of a session begun before journals carried a check sum (a
// session that runs while the programs are upgraded): its items whole, and
// after them nothing or an active-time section as its writer wrote it. A cut
// inside a line, inside the spans or inside the section is refused so.
bool WholeUncheckedJournal(std::string_view all, const Journal& j) {
  if (all.size() < 2 || all.substr(all.size() - 2) != kLineEnd) return false;
  if (j.tail.empty()) return true;
  ActiveLog log;
  return ParseActiveLog(j.tail, log) == 0 && ActiveLogBytes(log) == j.tail;
}

}  // namespace

int ParseJournal(std::string_view all, Journal& journal) {
  // a cut, a flipped bit or a changed start would book wrong time: the check sum tells
  std::string_view bytes;
  const bool checked = SplitChecked(all, bytes);
  if (!checked) {
    if (all.empty()) return ErrInputPastEnd;
    if (HasChecksumMark(all)) return ErrTypeMismatch;
    bytes = all;
  }
  ItemReader reader = ItemsFromBytes(bytes);
  Journal j;
  int rc = ReadTextItem(reader, j.bootId);
  if (rc == 0) rc = ReadRecordLines(reader, j.record);
  if (rc == 0) rc = ReadInt(reader, j.checkpoints);
  if (rc == 0) rc = ReadReading(reader, j.start);
  if (rc == 0) rc = ReadReading(reader, j.last);
  if (rc == 0) rc = ReadSpans(reader, j.slept);
  // whatever stops an unchecked journal short, it is no journal as written
  if (rc) return checked ? rc : ErrTypeMismatch;
  j.tail.assign(reader.bytes, std::min(reader.pos, reader.bytes.size()));
  if (!checked && !WholeUncheckedJournal(all, j)) return ErrTypeMismatch;
  j.start.bootId = j.last.bootId = j.bootId;
  journal = j;
  return 0;
}

bool JournalUnreadable(int code) {
  return code != 0 && code != ErrFileNotFound && !JournalDamaged(code);
}

bool JournalDamaged(int code) { return code == ErrTypeMismatch || code == ErrInputPastEnd; }

std::string JournalAsidePlace(int n) {
  std::string name = JournalAsideName;
  if (n > 0) name.back() = static_cast<char>('0' + n);
  return name;
}

JournalAside SetJournalAside() {
  const std::string name = ResolveName(JournalFileName);
  struct stat st {};
  // a FIFO or a directory there is no journal a session wrote
  if (lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  JournalAside aside;
  std::string target;
  for (int n = 0; n < JournalAsideNames && aside.name.empty(); ++n) {
    // a name taken in any spelling, by a file of any kind, is not free
    if (ResolveExisting(JournalAsidePlace(n), target) != 0) return {};
    if (lstat(target.c_str(), &st) != 0 && errno == ENOENT) aside.name = JournalAsidePlace(n);
  }
  if (aside.name.empty()) {
    aside.name = target;  // the last place, as it is spelt
    aside.replaced = true;
  }
  int rc = 0;
  while ((rc = rename(name.c_str(), aside.name.c_str())) != 0 && errno == EINTR) {
  }
  if (rc != 0) return {};
  SyncDirectory();
  return aside;
}

std::string JournalAsideNotice(int code, const JournalAside& aside) {
  const std::string what = JournalDamaged(code) ? std::string(JournalFileName) + " beschädigt (" + ErrorName(code) + ")"
                                                : std::string(JournalFileName) + " nicht lesbar: " + ErrorName(code) +
                                                      " (Fehler " + std::to_string(code) + ")";
  const std::string where =
      aside.name.empty() ? "; bleibt unverändert"
      : aside.replaced   ? "; als " + aside.name + " beiseitegelegt, an Stelle des dort zuletzt beiseitegelegten (" +
                             JournalAsideName + " bis " + JournalAsidePlace(JournalAsideNames - 1) + " sind belegt)"
                         : "; als " + aside.name + " beiseitegelegt";
  return what + where + ", die Sitzung zählt nach " + StateFileName;
}

int BootIdCode() { return BootIdOnce().code; }

std::string BootIdNotice() {
  return "Boot-ID nicht lesbar: " + FileMessage(BootIdCode(), BootIdPath) + "; die Sitzung zählt nach " +
         StateFileName;
}

int ReadJournal(Journal& journal) {
  std::string bytes;
  if (const int rc = ReadWholeFile(JournalFileName, bytes)) return rc;
  return ParseJournal(bytes, journal);
}

int WriteJournal(const Journal& journal) { return ReplaceFile(JournalFileName, JournalBytes(journal)); }

void RemoveJournal() {
  const std::string name = ResolveName(JournalFileName);
  int rc = 0;
  while ((rc = unlink(name.c_str())) != 0 && errno == EINTR) {
  }
  // the removal is as durable as the state file's replacement before it
  if (rc == 0) SyncDirectory();
}

namespace {

// Pre: the directory lock is held.
int NoteLocked(const Reading& before, const Reading& now) {
  Journal journal;
  StateRecord record;
  if (ReadJournal(journal) != 0 || ReadStateRecord(record) != 0 || !JournalOf(journal, record)) return 0;
  if (now.bootId.empty()) return ErrDeviceIO;  // a reading without its boot would count as another boot
  Journal next = journal;
  // the reading before the sleep goes in first, unless a checkpoint came since
  if (before.bootId == journal.bootId && before.bootMs > journal.last.bootMs) next = AdvanceJournal(next, before);
  return WriteJournal(AdvanceJournal(next, now));
}

}  // namespace

int NoteSleep(const Reading& before, const Reading& now) {
  DirLock lock;
  if (const int rc = LockWorkDir(lock)) return rc;
  const int rc = NoteLocked(before, now);
  UnlockDirectory(lock);
  return rc;
}

bool SleptBetween(const Reading& before, const Reading& now) {
  return before.bootId == now.bootId && (now.bootMs - now.monoMs) - (before.bootMs - before.monoMs) >= 1000;
}

int Checkpoint(std::string& file) {
  DirLock lock;
  // a correction killed halfway brings the journal it kept in step with the state
  if (const int rc = LockWorkDir(lock)) return Failed(rc, lock.file, file);
  const int rc = CheckpointLocked(file);
  UnlockDirectory(lock);
  return rc;
}
