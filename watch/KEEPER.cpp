#include "watch/KEEPER.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "booking/JOURNAL.h"
#include "booking/SESSION.h"
#include "timedata/CLOCK.h"
#include "timedata/ERRCODES.h"
#include "timedata/NOTICE.h"
#include "timedata/VKFILES.h"
#include "watch/KEEPREC.h"
#include "watch/LOGGEDIN.h"
#include "watch/WATCHER.h"

namespace {

// The wall-clock timer's far end (01.01.2200): it never runs out, the
// kernel only cancels it when the wall clock is set or the machine resumes.
constexpr time_t kFarAway = 7258118400;
// How long a hook waits for a keeper that is starting or ending.
constexpr int64_t kHandWaitMs = 15000;

// --- the lock and what it tells ---

enum class LockResult { Held, Busy, Failed };

// The keeper's lock file: a regular file of this user's, mode 0600, never
// followed as a link (another user could make one point anywhere).
int OpenLockFile(int flags) {
  int fd = -1;
  while ((fd = open(KeeperLockName, flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600)) < 0 && errno == EINTR) {
  }
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) {
    close(fd);
    errno = EACCES;
    return -1;
  }
  if ((st.st_mode & 077) != 0 && (flags & O_RDWR)) fchmod(fd, 0600);
  return fd;
}

LockResult TakeLock(int& fd, int& code) {
  fd = OpenLockFile(O_RDWR | O_CREAT);
  if (fd < 0) {
    code = DosErrorFromErrno(errno);
    return LockResult::Failed;
  }
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int err = errno;
    close(fd);
    fd = -1;
    if (err == EWOULDBLOCK) return LockResult::Busy;
    code = DosErrorFromErrno(err);
    return LockResult::Failed;
  }
  return LockResult::Held;
}

std::string StepFailure(const char* what, const SessionError& e) {
  return std::string("velkor keep: ") + what + ": " + FileMessage(e.code, e.file);
}

// --- the keeper ---

struct Keeper {
  KeepOptions options;
  bool service = false;
  int lock = -1, door = -1, signals = -1, tick = -1, wake = -1;
  int ready = -1;  // the starting hook waits on it for the first answer
  Logins logins;
  bool running = false;
  Reading begun;       // the start of the session it began, as its journal holds it
  StateRecord begunRecord;  // the record it wrote, for a session without a journal
  bool noted = false;  // a source told of this session's use
  int64_t readingDueMs = -1;  // monotonic; -1: none due
  bool stop = false;
  int status = 0;
  std::string err;
  std::string written;  // what the lock file holds
};

int64_t Now() { return EpochOfReading(ClockNow()); }

// The lock file tells --status who keeps what, and a keeper that comes
// after this one is killed which logins and session it takes over. No
// fsync: a kill leaves the page cache, and a reboot ends every login anyway.
void WriteStatus(Keeper& k) {
  KeeperRecord r;
  r.status = "Hüter: läuft (Prozess " + std::to_string(getpid()) + ", " +
             (k.logins.bus ? "Anmeldungen von logind" : k.service ? "als Dienst" : "Anmeldungen der Haken") + ")\n";
  for (const std::string& line : LoginsLines(k.logins)) r.status += "Anmeldung: " + line + "\n";
  r.bootId = CurrentBootId();
  r.sessionBootMs = k.running && !k.begun.bootId.empty() ? k.begun.bootMs : -1;
  r.logins = LoginsKept(k.logins);
  const std::string bytes = KeeperRecordBytes(r);
  if (bytes == k.written) return;
  // the rest of a longer record left by a kill between the two does not count
  if (pwrite(k.lock, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
      ftruncate(k.lock, static_cast<off_t>(bytes.size())) == 0)
    k.written = bytes;
}

void RefreshMetrics(Keeper& k) {
  std::string err;
  if (k.options.refreshMetrics && !k.options.refreshMetrics(err)) SayNotice("velkor keep: " + err);
}

void ArmTick(Keeper& k, bool on) {
  itimerspec t{};
  if (on) t.it_value.tv_sec = t.it_interval.tv_sec = k.options.interval;
  timerfd_settime(k.tick, 0, &t, nullptr);
}

void ArmWake(Keeper& k) {
  itimerspec t{};
  t.it_value.tv_sec = kFarAway;
  if (timerfd_settime(k.wake, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &t, nullptr) != 0) {
    close(k.wake);
    k.wake = -1;
  }
}

// The session the keeper began runs still: its journal is the one the begin
// wrote (a correction since changes the record, not the journal's start).
// Another program may have ended it (vkstopx by hand) or begun another.
bool StillMine(const Keeper& k) {
  Journal journal;
  StateRecord record;
  if (ReadStateRecord(record) != 0) return true;  // the end says what is wrong with it
  const int rc = ReadJournal(journal);
  if (k.begun.bootId.empty()) {
    // begun without a journal (no boot id): the record tells, its session start and count
    return rc != 0 && record.recordDay == k.begunRecord.recordDay &&
           record.sessionStart == k.begunRecord.sessionStart && record.sessionCount == k.begunRecord.sessionCount;
  }
  if (JournalUnreadable(rc)) return true;
  return rc == 0 && JournalOf(journal, record) && journal.start.bootId == k.begun.bootId &&
         journal.start.bootMs == k.begun.bootMs;
}

void LetGo(Keeper& k) {
  SayNotice("velkor keep: die Sitzung ist anderswo beendet worden (vkstop, vkstopx oder ein neuer Beginn)");
  k.running = false;
  k.noted = false;
  ArmTick(k, false);
  k.readingDueMs = -1;
}

void Checkpoint(Keeper& k) {
  if (!k.running) return;
  if (!StillMine(k)) return LetGo(k);
  std::string file;
  if (const int rc = ::Checkpoint(file))
    SayNotice("velkor keep: Sicherungspunkt: " + FileMessage(rc, file));
  RefreshMetrics(k);
}

void NoteReading(Keeper& k) {
  if (!k.running) return;
  const int64_t now = Now();
  SourceReading r;
  if (LoginsReading(k.logins, now, r)) {
    std::string warning;
    const int minutes = ReadIdleMinutes(warning);
    int code = 0;
    k.noted = true;
    if (NoteSample(SampleOf(r, now, minutes), getpid(), now, code) == NoteResult::Failed)
      SayNotice("velkor keep: aktive Zeit: " + FileMessage(code, ResolveName(JournalFileName)));
  }
  k.readingDueMs = LoginsPolled(k.logins) ? ClockMonotonicMs() + PollSeconds * 1000 : -1;
}

void Begin(Keeper& k) {
  std::string notice;
  const SessionError e = RunSessionStep(BeginStep, DayListUpper, nullptr, &notice);
  if (e.code) {
    k.err = StepFailure("Sitzungsbeginn", e);
    SayNotice(k.err);
    k.status = 1;
    k.stop = true;
    return;
  }
  SayNotice(notice);
  Journal journal;
  k.begun = ReadJournal(journal) == 0 ? journal.start : Reading{};
  ReadStateRecord(k.begunRecord);
  k.running = true;
  ArmTick(k, true);
  NoteReading(k);
  RefreshMetrics(k);
}

void End(Keeper& k) {
  if (!k.running) return;
  // an end of a session that has ended would count it again from its start
  if (!StillMine(k)) return LetGo(k);
  const int64_t now = Now();
  int code = 0;
  // the active span still open ends with the session; without a source
  // the session's active time stays unknown
  if (k.noted) NoteSample({ActiveSample::Kind::Stopped, now, 0}, getpid(), now, code);
  k.noted = false;
  std::string notice;
  const SessionError e = RunSessionStep(EndStep, DayListLower, nullptr, &notice);
  k.running = false;
  ArmTick(k, false);
  k.readingDueMs = -1;
  if (e.code) {
    k.err = StepFailure("Sitzungsende", e);
    SayNotice(k.err);
    k.status = 1;
  } else {
    SayNotice(notice);
  }
  RefreshMetrics(k);
}

std::string ReadLockFile(int fd) {
  std::string bytes;
  char buf[4096];
  ssize_t n = 0;
  off_t at = 0;
  while ((n = pread(fd, buf, sizeof buf, at)) > 0 || (n < 0 && errno == EINTR)) {
    if (n < 0) continue;
    bytes.append(buf, static_cast<size_t>(n));
    at += n;
  }
  return bytes;
}

// What a keeper killed before this one kept (its record in the lock file,
// of this boot): each of its logins whose process still runs as the same
// one, and, where one does, the session it kept, while that session runs
// on. Those logins never ended, so neither did the session: it goes on
// without the crash's booking up to its last checkpoint, and a login that
// leaves now does not end it while one of them is still there.
void TakeOver(Keeper& k) {
  KeeperRecord r;
  if (!ParseKeeperRecord(ReadLockFile(k.lock), r) || r.bootId.empty() || r.bootId != CurrentBootId()) return;
  const int taken = LoginsTakeOver(k.logins, r.logins);
  if (taken == 0) return;
  Journal journal;
  StateRecord record;
  const bool session = r.sessionBootMs >= 0 && ReadStateRecord(record) == 0 && ReadJournal(journal) == 0 &&
                       JournalOf(journal, record) && journal.start.bootId == r.bootId &&
                       journal.start.bootMs == r.sessionBootMs;
  SayNotice("velkor keep: von einem abgebrochenen Hüter übernommen: " + std::to_string(taken) +
       (taken == 1 ? " Anmeldung" : " Anmeldungen") + (session ? " und ihre laufende Sitzung" : ""));
  if (!session) return;
  k.begun = journal.start;
  k.begunRecord = record;
  k.running = true;
  ArmTick(k, true);
  // the checkpoints it missed: the time since the last one is safe from a crash again
  Checkpoint(k);
  NoteReading(k);
}

int OpenSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, s);
  if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0) return -1;
  return signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

bool Open(Keeper& k) {
  signal(SIGPIPE, SIG_IGN);
  k.signals = OpenSignals();
  k.tick = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
  k.wake = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
  k.door = DoorOpen();
  if (k.signals < 0 || k.tick < 0 || k.door < 0) {
    k.err = std::string("velkor keep: ") + ErrorName(DosErrorFromErrno(errno)) + ": " + DoorFileName;
    return false;
  }
  if (k.wake >= 0) ArmWake(k);
  LoginsOpen(k.logins, k.service);
  return true;
}

void Close(Keeper& k) {
  DoorClose(k.door);
  k.door = -1;
  LoginsClose(k.logins);
  for (int* fd : {&k.signals, &k.tick, &k.wake, &k.ready}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

// The logins that came in at the door; their hooks are answered once the
// session they count for has begun.
void TakeLogins(Keeper& k, std::vector<int>& answers) {
  for (;;) {
    int conn = -1;
    LoginNote note;
    const bool taken = DoorTake(k.door, conn, note);
    if (conn < 0 && !taken) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINVAL || errno == EBADF) return;
      continue;
    }
    if (taken) LoginsAdd(k.logins, note);
    answers.push_back(conn);
  }
}

void Answer(Keeper& k, std::vector<int>& answers) {
  for (int conn : answers) DoorAnswer(conn);
  answers.clear();
  if (k.ready >= 0) {
    const char c = k.running ? 'k' : 'f';
    (void)!write(k.ready, &c, 1);
    close(k.ready);
    k.ready = -1;
  }
}

// Begins or ends the session as the logins now say. A keeper a hook started
// ends with its last login: its door closes first, so that a login coming
// now waits for the next keeper instead of being taken by this one.
void Settle(Keeper& k, std::vector<int>& answers) {
  const int count = LoginsCount(k.logins);
  if (count > 0 && !k.running && !k.stop) Begin(k);
  if (count > 0 || k.stop) return;
  if (!k.service) {
    TakeLogins(k, answers);
    if (LoginsCount(k.logins) > 0) return;
    DoorClose(k.door);
    k.door = -1;
    k.stop = true;
  }
  End(k);
}

struct Waited {
  bool signal = false, tick = false, wake = false, door = false;
};

Waited Wait(Keeper& k) {
  // a closed wake timer or door (-1) is passed over by poll
  std::vector<pollfd> p = {{k.signals, POLLIN, 0}, {k.tick, POLLIN, 0}, {k.wake, POLLIN, 0}, {k.door, POLLIN, 0}};
  LoginsPollFds(k.logins, p);
  int timeout = LoginsTimeoutMs(k.logins);
  if (k.readingDueMs >= 0) {
    const int64_t left = std::max<int64_t>(0, k.readingDueMs - ClockMonotonicMs());
    timeout = timeout < 0 ? static_cast<int>(left) : std::min(timeout, static_cast<int>(left));
  }
  Waited w;
  if (poll(p.data(), p.size(), timeout) < 0) return w;
  w.signal = p[0].revents != 0;
  w.tick = p[1].revents != 0;
  w.wake = p[2].revents != 0;
  w.door = p[3].revents != 0;
  return w;
}

void Handle(Keeper& k, const Waited& w, std::vector<int>& answers) {
  if (w.signal) {
    signalfd_siginfo info;
    while (read(k.signals, &info, sizeof info) == sizeof info) {
    }
    k.stop = true;
    return;
  }
  bool checkpoint = false;
  if (w.tick) {
    uint64_t n = 0;
    checkpoint = read(k.tick, &n, sizeof n) == sizeof n;
  }
  if (w.wake) {
    uint64_t n = 0;
    // cancelled: the wall clock was set or the machine woke up
    if (read(k.wake, &n, sizeof n) < 0 && errno == ECANCELED) {
      checkpoint = true;
      ArmWake(k);
    } else if (k.wake >= 0) {
      close(k.wake);  // it ran out after all (a clock far off): it tells nothing more
      k.wake = -1;
    }
  }
  if (w.door) TakeLogins(k, answers);
  const bool hadBus = k.logins.bus != nullptr;
  LoginsFollow(k.logins);
  if (k.logins.sleepSignal >= 0) {
    // before a sleep and at once after it, so that the slept span lies where it was
    checkpoint = true;
    k.logins.sleepSignal = -1;
  }
  LoginsReap(k.logins);
  if (checkpoint) Checkpoint(k);
  if (hadBus && !k.logins.bus) SayNotice("velkor keep: logind antwortet nicht mehr");
}

// The keeper's life: the first login (of the hook that started it), then
// one wait after another until the last login or a signal ends it.
int Keep(Keeper& k, const LoginNote* first) {
  std::vector<int> answers;
  if (!Open(k)) {
    SayNotice(k.err);
    Answer(k, answers);
    Close(k);
    return 1;
  }
  TakeOver(k);
  if (first) LoginsAdd(k.logins, *first);
  TakeLogins(k, answers);
  Settle(k, answers);
  WriteStatus(k);
  Answer(k, answers);
  while (!k.stop) {
    const unsigned seen = k.logins.changes;
    const Waited w = Wait(k);
    Handle(k, w, answers);
    const bool due = k.readingDueMs >= 0 && ClockMonotonicMs() >= k.readingDueMs;
    if (due || k.logins.changes != seen) NoteReading(k);
    Settle(k, answers);
    WriteStatus(k);
    Answer(k, answers);
  }
  End(k);
  WriteStatus(k);
  Answer(k, answers);
  Close(k);
  return k.status;
}

// Every descriptor but those kept is closed: a keeper started from a login
// shell must hold none of its terminal's.
void CloseAllBut(std::vector<int> keep) {
  std::sort(keep.begin(), keep.end());
  unsigned from = 3;
  for (int fd : keep) {
    if (fd < static_cast<int>(from)) continue;
    if (static_cast<unsigned>(fd) > from) syscall(SYS_close_range, from, static_cast<unsigned>(fd) - 1, 0);
    from = static_cast<unsigned>(fd) + 1;
  }
  syscall(SYS_close_range, from, ~0U, 0);
}

// In the child of the hook that found no keeper: a session of its own,
// away from the login's terminal and its hang-up.
[[noreturn]] void BecomeKeeper(const KeepOptions& options, int lock, int ready, const LoginNote& note) {
  setsid();
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null >= 0) {
    for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
    close(null);
  }
  CloseAllBut({lock, ready, note.pidfd});
  Keeper k;
  k.options = options;
  k.lock = lock;
  k.ready = ready;
  _exit(Keep(k, &note));
}

}  // namespace

int RunKeeper(const KeepOptions& options, std::string& err) {
  Keeper k;
  k.options = options;
  k.service = true;
  int code = 0;
  switch (TakeLock(k.lock, code)) {
    case LockResult::Busy: return 0;  // the keeper that runs keeps the sessions
    case LockResult::Failed:
      err = "keep: " + FileMessage(code, KeeperLockName);
      return 1;
    case LockResult::Held: break;
  }
  const int status = Keep(k, nullptr);
  if (status != 0) err = k.err.empty() ? "keep: beendet mit Fehler" : k.err.substr(std::strlen("velkor "));
  close(k.lock);
  return status;
}

int HandLogin(const KeepOptions& options, const LoginNote& note, std::string& err) {
  const int64_t until = ClockMonotonicMs() + kHandWaitMs;
  int64_t pause = 5;
  for (;;) {
    if (DoorHand(note) == HandResult::Held) return 0;
    int lock = -1, code = 0;
    const LockResult l = TakeLock(lock, code);
    if (l == LockResult::Failed) {
      err = "keep: " + FileMessage(code, KeeperLockName);
      return 1;
    }
    if (l == LockResult::Held) {
      int ready[2];
      if (pipe2(ready, O_CLOEXEC) != 0) {
        close(lock);
        err = "keep: keine Pipe";
        return 1;
      }
      const pid_t pid = fork();
      if (pid == 0) {
        close(ready[0]);
        BecomeKeeper(options, lock, ready[1], note);
      }
      close(ready[1]);
      close(lock);
      char c = 0;
      ssize_t n = -1;
      while (pid > 0 && (n = read(ready[0], &c, 1)) < 0 && errno == EINTR) {
      }
      close(ready[0]);
      if (n == 1 && c == 'k') return 0;
      err = "keep: der Hüter konnte die Sitzung nicht beginnen (siehe journalctl -t velkor)";
      return 1;
    }
    // a keeper that starts opens its door in a moment; one that ends leaves soon
    if (ClockMonotonicMs() >= until) {
      err = "keep: der Hüter des Arbeitsverzeichnisses antwortet nicht";
      return 1;
    }
    ClockSleepMs(pause);
    pause = std::min<int64_t>(pause * 2, 200);
  }
}

std::string KeeperStatus() {
  const int fd = OpenLockFile(O_RDONLY);
  if (fd < 0) return "Hüter: keiner\n";
  if (flock(fd, LOCK_SH | LOCK_NB) == 0) {
    close(fd);
    return "Hüter: keiner\n";
  }
  std::string text = KeeperRecordStatus(ReadLockFile(fd));
  close(fd);
  if (text.empty()) return "Hüter: läuft\n";
  if (text.back() != '\n') text += '\n';
  return text;
}
