#include "watch/WATCHER.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "booking/BOOKING.h"
#include "booking/JOURNAL.h"
#include "timedata/CLOCK.h"
#include "timedata/DOSFILE.h"
#include "timedata/ERRCODES.h"
#include "timedata/TOGETHER.h"
#include "timedata/VKFILES.h"
#include "watch/LOGIND.h"
#include "watch/TTYIDLE.h"
#include "watch/XIDLE.h"

namespace {

constexpr int kMaxIdleMinutes = 1440;

enum class SourceKind { None, Logind, X11, Tty };

struct Source {
  SourceKind kind = SourceKind::None;
  LogindWatch logind;
  XIdle x;
  std::string tty;
};

int64_t Now() { return EpochOfReading(ClockNow()); }

bool OpenSource(Source& s, const std::string& tty) {
  if (LogindOpen(s.logind))
    s.kind = SourceKind::Logind;
  else if (XIdleOpen(s.x))
    s.kind = SourceKind::X11;
  else if (TtyFind(tty, s.tty))
    s.kind = SourceKind::Tty;
  return s.kind != SourceKind::None;
}

void CloseSource(Source& s) {
  if (s.kind == SourceKind::Logind) LogindClose(s.logind);
  if (s.kind == SourceKind::X11) XIdleClose(s.x);
  s.kind = SourceKind::None;
}

bool Read(Source& s, int64_t now, SourceReading& r, bool& textSession) {
  textSession = false;
  switch (s.kind) {
    case SourceKind::Logind: {
      LogindHints h;
      if (!LogindRead(s.logind, h)) return false;
      r.locked = h.locked;
      r.inputNow = !h.idle;
      r.lastInput = h.idle ? h.idleSince : now;
      textSession = h.text;
      return true;
    }
    case SourceKind::X11: {
      int64_t idleMs = 0;
      if (!XIdleRead(s.x, idleMs, r.locked)) return false;
      r.lastInput = now - idleMs / 1000;
      return true;
    }
    case SourceKind::Tty: return TtyLastInput(s.tty, r.lastInput);
    case SourceKind::None: break;
  }
  return false;
}

std::string SourceName(const Source& s) {
  switch (s.kind) {
    case SourceKind::Logind: return "logind " + s.logind.session;
    case SourceKind::X11: return "X11";
    case SourceKind::Tty: return "Terminal " + s.tty;
    case SourceKind::None: break;
  }
  return "keine";
}

std::string ReadingLine(const Source& s, const SourceReading& r, const ActiveSample& sample, int64_t now) {
  std::string line = "Quelle: " + SourceName(s) + "; " + (r.locked ? "gesperrt" : "nicht gesperrt") + "; ";
  line += r.inputNow ? std::string("Eingabe jetzt") : "letzte Eingabe vor " + std::to_string(now - r.lastInput) + " s";
  return line + "; " + (sample.kind == ActiveSample::Kind::Active ? "aktiv" : "nicht aktiv") + "\n";
}

// A sample in the clock the journal's instants are in: when the wall clock
// was set since its last reading, the next checkpoint or the end moves them
// all by that step, so that none read after the step moves twice.
ActiveSample InJournalClock(ActiveSample sample, int64_t& now, const Journal& journal) {
  const int64_t step = WallStepSince(journal, TakeReading(ClockNow()));
  sample.from -= step;
  if (sample.kind == ActiveSample::Kind::Ended) sample.to -= step;
  now -= step;
  return sample;
}

// Pre: the directory lock is held.
NoteResult NoteLocked(ActiveSample sample, int64_t pid, int64_t now, int& code) {
  Journal journal;
  StateRecord record;
  if (ReadJournal(journal) != 0 || ReadStateRecord(record) != 0 || !JournalOf(journal, record))
    return NoteResult::NoSession;
  const std::string& boot = CurrentBootId();
  // a note without its boot would take the watcher for one of another boot
  if (boot.empty()) {
    code = BootIdCode();
    return NoteResult::Failed;
  }
  sample = InJournalClock(sample, now, journal);
  ActiveLog log;
  if (ParseActiveLog(journal.tail, log) != 0) log = ActiveLog{};  // a damaged section starts again
  const bool mine = log.known && log.pid == pid && log.bootId == boot;
  if (log.known && !mine) {
    if (log.pid != 0 && pid != 0 && WatcherAlive(log, boot)) return NoteResult::Taken;
    // the watcher before has gone: its open span ends with its last note
    if (log.pid != 0 && !WatcherAlive(log, boot)) log = ApplySample(log, {ActiveSample::Kind::Stopped, log.seen, 0});
  }
  ActiveLog next = ApplySample(log, sample);
  if (mine && SameSpans(log, next)) return NoteResult::Unchanged;
  next.pid = pid;
  next.bootId = boot;
  next.seen = now;
  journal.tail = ActiveLogBytes(next);
  if ((code = WriteJournal(journal)) != 0) return NoteResult::Failed;
  return NoteResult::Written;
}

struct Watch {
  Source source;
  int idleMinutes = DefaultIdleMinutes;
  std::string idleWarning;  // the last one told, so that a watcher running for hours tells it once
  int signals = -1;
};

// The idle minutes at every reading: a change (velkor-setup --idle) counts
// from the next one, not from the next session.
void ReadIdle(Watch& w) {
  std::string warning;
  w.idleMinutes = ReadIdleMinutes(warning);
  if (!warning.empty() && warning != w.idleWarning) std::fprintf(stderr, "velkor: watch: %s\n", warning.c_str());
  w.idleWarning = warning;
}

// A reading noted; false when the watch is over (status says how). line
// gets what the reading told (--once).
bool ReadAndNote(Watch& w, int64_t pid, bool& text, int& status, std::string& err,
                 NoteResult* noted = nullptr, std::string* line = nullptr) {
  const int64_t now = Now();
  SourceReading r;
  ReadIdle(w);
  if (!Read(w.source, now, r, text)) {
    err = "watch: " + SourceName(w.source) + " antwortet nicht mehr";
    status = 1;
    return false;
  }
  const ActiveSample sample = SampleOf(r, now, w.idleMinutes);
  if (line) *line = ReadingLine(w.source, r, sample, now);
  int code = 0;
  std::string file;
  const NoteResult n = NoteSample(sample, pid, now, code, &file);
  if (noted) *noted = n;
  if (n == NoteResult::Failed) {
    err = "watch: " + FileMessage(code, file);
    status = 1;
    return false;
  }
  status = 0;
  return n != NoteResult::NoSession && n != NoteResult::Taken;
}

int OpenSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0) return -1;
  return signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

// Sleeps until the source tells a change, a reading is due or a signal
// comes; false for the signal.
bool Wait(Watch& w, bool text, bool& busOk) {
  pollfd fds[2] = {{w.signals, POLLIN, 0}, {-1, 0, 0}};
  int timeout = PollSeconds * 1000;
  nfds_t n = 1;
  if (w.source.kind == SourceKind::Logind) {
    fds[1] = pollfd{LogindFd(w.source.logind.bus), LogindEvents(w.source.logind.bus), 0};
    n = 2;
    if (!text) timeout = LogindTimeoutMs(w.source.logind.bus);
  }
  busOk = true;
  for (;;) {
    const int r = poll(fds, n, timeout);
    if (r < 0 && errno == EINTR) continue;
    if (r > 0 && fds[0].revents) return false;
    if (n == 2) {
      const bool changed = LogindProcess(w.source.logind, busOk);
      if (!busOk || changed || text || r == 0) return true;
      fds[1].events = LogindEvents(w.source.logind.bus);
      if (!text) timeout = LogindTimeoutMs(w.source.logind.bus);
      continue;
    }
    return true;
  }
}

int Follow(Watch& w, std::string& err) {
  const int64_t pid = getpid();
  w.signals = OpenSignals();
  if (w.signals < 0) {
    err = "watch: keine Signale";
    return 1;
  }
  int status = 0;
  bool text = false;
  while (ReadAndNote(w, pid, text, status, err)) {
    bool busOk = true;
    if (!Wait(w, text, busOk)) {
      int code = 0;
      ReadAndNote(w, pid, text, status, err);
      NoteSample({ActiveSample::Kind::Stopped, Now(), 0}, pid, Now(), code);
      break;
    }
    if (!busOk) {
      err = "watch: die Verbindung zu logind ist abgerissen";
      status = 1;
      break;
    }
  }
  close(w.signals);
  return status;
}

}  // namespace

int ReadIdleMinutes(std::string& warning) {
  ItemReader reader;
  if (OpenItems(IdleMinutesFile, reader) != 0) return DefaultIdleMinutes;
  int32_t minutes = 0;
  if (ReadIntItem(reader, minutes) != 0 || minutes < 1 || minutes > kMaxIdleMinutes) {
    warning = ResolveName(IdleMinutesFile) + ": keine Minutenzahl von 1 bis 1440 in der ersten Zeile; es gelten " +
              std::to_string(DefaultIdleMinutes) + " Minuten";
    return DefaultIdleMinutes;
  }
  return minutes;
}

ActiveSample SampleOf(const SourceReading& r, int64_t now, int idleMinutes) {
  if (r.locked) return {ActiveSample::Kind::Locked, now, 0};
  if (r.inputNow) return {ActiveSample::Kind::Active, now, 0};
  const int64_t until = r.lastInput + int64_t{idleMinutes} * 60;
  if (now < until) return {ActiveSample::Kind::Active, r.lastInput, 0};
  return {ActiveSample::Kind::Ended, r.lastInput, until};
}

NoteResult NoteSample(const ActiveSample& sample, int64_t pid, int64_t now, int& code, std::string* file) {
  DirLock lock;
  if ((code = LockWorkDir(lock)) != 0) {
    if (file) *file = lock.file;
    return NoteResult::Failed;
  }
  const NoteResult n = NoteLocked(sample, pid, now, code);
  if (n == NoteResult::Failed && file) *file = CurrentBootId().empty() ? BootIdPath : ResolveName(JournalFileName);
  UnlockDirectory(lock);
  return n;
}

int RunWatch(const WatchOptions& options, std::string& out, std::string& err) {
  Watch w;
  ReadIdle(w);  // a bad file is told at once, before the source is looked for
  if (!OpenSource(w.source, options.tty)) {
    err = "watch: weder logind noch X11 noch ein Terminal gibt Auskunft: die aktive Zeit bleibt unbekannt";
    return 1;
  }
  int status = 0;
  if (options.once) {
    bool text = false;
    NoteResult noted = NoteResult::Written;
    ReadAndNote(w, 0, text, status, err, &noted, &out);
    // the reading alone would read as if it had been noted
    if (status == 0 && noted == NoteResult::NoSession) out += "keine laufende Sitzung: nichts vermerkt\n";
    if (status == 0 && noted == NoteResult::Taken) out += "ein anderer Wächter vermerkt die Sitzung: nichts vermerkt\n";
  } else {
    status = Follow(w, err);
  }
  CloseSource(w.source);
  return status;
}
