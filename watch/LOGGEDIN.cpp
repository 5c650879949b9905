/*
 * Tells the keeper which of the user's logins are open and when they last had input, from two
 * sources: logind's sessions over the bus, and logins handed in at the door, held by a pidfd, a
 * display connection or both. Bus callbacks just leave marks in the shared Logins; LoginsFollow
 * later acts on them, and LoginsReap drops door logins that have ended. A bus that fails is
 * dropped whole, and the door logins carry on. The changes counter rises whenever either set is
 * altered or read again, which is how the keeper knows to take a new reading.
 */
#include "watch/LOGGEDIN.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "watch/SDSHIM.h"
#include "watch/TTYIDLE.h"

namespace {

// A closing session stays in the list but no longer holds the keeper's session open.
bool Counts(const LogindSession& s) { return s.cls == "user" && s.state != "closing"; }

// The properties rule matches sessions of other users too, so their signals are sorted out here.
bool Ours(const Logins& l, const std::string& path) {
  return std::any_of(l.sessions.begin(), l.sessions.end(), [&](const LogindSession& s) { return s.path == path; });
}

// Runs inside the dispatch, so it leaves a mark and makes no bus call of its own.
int OnSessionListChanged(sd_bus_message*, void* data, sd_bus_error*) {
  static_cast<Logins*>(data)->relist = true;
  return 0;
}

int OnPropertiesChanged(sd_bus_message* m, void* data, sd_bus_error*) {
  auto* l = static_cast<Logins*>(data);
  const char* path = Sd()->messageGetPath(m);
  // Several signals for one session before the next follow lead to one question, not several.
  if (path && Ours(*l, path) && std::find(l->changed.begin(), l->changed.end(), path) == l->changed.end())
    l->changed.emplace_back(path);
  return 0;
}

// Both edges are kept, 1 before the sleep and 0 after it; the keeper checkpoints on either and
// sets the field back to -1.
int OnPrepareForSleep(sd_bus_message* m, void* data, sd_bus_error*) {
  int sleeping = 0;
  if (Sd()->messageRead(m, "b", &sleeping) >= 0) static_cast<Logins*>(data)->sleepSignal = sleeping ? 1 : 0;
  return 0;
}

// The bus keeps the address of l for the handlers, so the Logins must not move while its slots
// live.
bool Match(Logins& l, const std::string& rule, sd_bus_message_handler_t handler) {
  sd_bus_slot* slot = nullptr;
  if (Sd()->busAddMatch(l.bus, &slot, rule.c_str(), handler, &l) < 0) return false;
  l.slots.push_back(slot);
  return true;
}

bool FollowSignals(Logins& l) {
  // no sender in the rules: sd-bus would compare logind's well-known name
  // with the unique name that signs the signal
  const std::string manager = std::string("type='signal',path='") + LogindManagerPath + "',interface='" +
                              LogindManagerIface + "',member=";
  // a session's properties: its path lies under logind's sessions, whatever its id
  const std::string props =
      std::string("type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
                  "path_namespace='/org/freedesktop/login1/session'");
  return Match(l, manager + "'SessionNew'", OnSessionListChanged) &&
         Match(l, manager + "'SessionRemoved'", OnSessionListChanged) && Match(l, props, OnPropertiesChanged) &&
         Match(l, manager + "'PrepareForSleep'", OnPrepareForSleep);
}

// The user's sessions as logind has them now.
bool Relist(Logins& l) {
  std::vector<std::string> paths;
  if (!LogindListSessions(l.bus, l.uid, paths)) return false;
  std::vector<LogindSession> sessions;
  for (const std::string& p : paths) {
    LogindSession s;
    // a session gone between the two calls is simply not there
    if (LogindGetSession(l.bus, p, s) && s.cls == "user") sessions.push_back(s);
  }
  // Replaced only once the listing has succeeded; a failure leaves the old sessions in place.
  l.sessions = std::move(sessions);
  ++l.changes;
  l.relist = false;
  // Marks for single sessions are moot, since all of them have just been read.
  l.changed.clear();
  return true;
}

// One session asked again; one that has gone since (its object with it)
// makes the list be asked again, and only a list that fails is logind gone.
bool Ask(Logins& l, const std::string& path) {
  for (LogindSession& s : l.sessions) {
    if (s.path != path) continue;
    LogindSession now;
    if (LogindGetSession(l.bus, path, now)) {
      s = now;
      ++l.changes;
      return true;
    }
    // Relist replaces the vector this loop walks, so the loop must be left at once.
    return Relist(l);
  }
  return true;
}

// Slots and monitor go before the bus they were made beside. With the sessions cleared, what still
// counts is the door logins and, for a service, its own life.
void DropLogind(Logins& l) {
  for (sd_bus_slot* s : l.slots) Sd()->slotUnref(s);
  l.slots.clear();
  if (l.monitor) Sd()->monitorUnref(l.monitor);
  l.monitor = nullptr;
  LogindBusClose(l.bus);
  l.bus = nullptr;
  l.sessions.clear();
  ++l.changes;
}

void EndDoorLogin(DoorLogin& d) {
  if (d.note.pidfd >= 0) close(d.note.pidfd);
  d.note.pidfd = -1;
  if (d.x.display) XIdleDrop(d.x);
  d.ended = true;
}

// Asks without waiting. A hang-up or error counts as well, as poll reports those unasked.
bool Readable(int fd, short events) {
  pollfd p{fd, events, 0};
  return poll(&p, 1, 0) > 0 && p.revents != 0;
}

// A login's reading merged into the reading over all: locked only when all
// are, the latest input of those that are not.
void Merge(SourceReading& all, bool& any, const SourceReading& one) {
  // Of a locked login, one idle since 100 and one idle since 160, the result is unlocked with last
  // input 160.
  if (!any) {
    all = one;
    any = true;
    return;
  }
  if (one.locked) return;
  if (all.locked) {
    all = one;
    return;
  }
  all.inputNow = all.inputNow || one.inputNow;
  all.lastInput = std::max(all.lastInput, one.lastInput);
}

SourceReading OfSession(const LogindSession& s, int64_t now) {
  return SourceReading{s.locked, !s.idle, s.idle ? s.idleSince : now};
}

}  // namespace

bool LoginsOpen(Logins& l, bool ownLife) {
  l = Logins{};
  l.uid = getuid();
  l.ownLife = ownLife;
  if (!(l.bus = LogindBus())) return false;
  // Signals are followed before the list is read, so a session that starts in between is not
  // missed.
  if (!FollowSignals(l) || !Relist(l)) {
    DropLogind(l);
    return false;
  }
  // logind tells no change of a session's state (closing) by signal, but
  // rewrites its file: the monitor of those files wakes the keeper for it
  sd_login_monitor* m = nullptr;
  if (Sd()->monitorNew("session", &m) >= 0) l.monitor = m;
  return true;
}

void LoginsClose(Logins& l) {
  DropLogind(l);
  for (DoorLogin& d : l.door) EndDoorLogin(d);
  l.door.clear();
}

// With one closing session, one open door login and the bus up, this gives 0 + 1 + 0 = 1. A
// service without logind never falls below 1.
int LoginsCount(const Logins& l) {
  int n = static_cast<int>(std::count_if(l.sessions.begin(), l.sessions.end(), Counts));
  n += static_cast<int>(std::count_if(l.door.begin(), l.door.end(), [](const DoorLogin& d) { return !d.ended; }));
  return n + (l.ownLife && !l.bus ? 1 : 0);
}

// Takes over the note's pidfd: it is closed here when the login is refused, otherwise when the
// login ends.
bool LoginsAdd(Logins& l, LoginNote note) {
  DoorLogin d;
  d.note = note;
  std::string path;
  // A process inside a logind session is already counted through that session.
  const bool inSession = l.bus && note.pid > 0 && LogindSessionOfPid(l.bus, static_cast<uint32_t>(note.pid), path);
  const bool displayAlone = note.pidfd < 0;
  const bool known = std::any_of(l.door.begin(), l.door.end(), [&](const DoorLogin& o) {
    return displayAlone ? o.note.pidfd < 0 && o.note.display == note.display : o.note.pid == note.pid;
  });
  if (known || (l.bus && (inSession || displayAlone)) || (note.pidfd >= 0 && note.pid <= 0) ||
      (displayAlone && note.display.empty())) {
    EndDoorLogin(d);
    return false;
  }
  // For a login with a process, a display that fails is merely left out; the process still holds
  // the login.
  if (!note.display.empty() && !XIdleOpenOn(d.x, note.display.c_str())) {
    d.x = XIdle{};
    // a display that does not answer is no login of its own
    if (displayAlone) {
      EndDoorLogin(d);
      return false;
    }
  }
  if (d.note.pidfd >= 0) d.started = PidfdStarted(d.note.pidfd, d.note.pid);
  l.door.push_back(d);
  ++l.changes;
  return true;
}

bool LoginsFollow(Logins& l) {
  if (!l.bus) return true;
  if (!LogindDispatch(l.bus)) {
    DropLogind(l);
    return false;
  }
  if (l.monitor && Readable(Sd()->monitorGetFd(l.monitor), POLLIN)) {
    // Unflushed, the monitor would stay readable and the keeper's poll would return at once, again
    // and again.
    Sd()->monitorFlush(l.monitor);
    l.relist = true;
  }
  bool ok = true;
  // Moved out first, because Ask may relist, which clears l.changed during the loop.
  const std::vector<std::string> changed = std::move(l.changed);
  l.changed.clear();
  if (l.relist) ok = Relist(l);
  else
    for (const std::string& p : changed) ok = ok && Ask(l, p);
  if (!ok) DropLogind(l);
  return ok;
}

bool LoginsReap(Logins& l) {
  bool any = false;
  for (DoorLogin& d : l.door) {
    if (d.ended) continue;
    // A pidfd turns readable when its process ends.
    const bool processGone = d.note.pidfd >= 0 && Readable(d.note.pidfd, POLLIN);
    const bool displayGone = d.x.display && Readable(XIdleFd(d.x), POLLRDHUP);
    if (processGone || displayGone) {
      EndDoorLogin(d);
      any = true;
      ++l.changes;
    }
  }
  std::erase_if(l.door, [](const DoorLogin& d) { return d.ended; });
  return any;
}

std::vector<KeptLogin> LoginsKept(const Logins& l) {
  std::vector<KeptLogin> kept;
  for (const DoorLogin& d : l.door) {
    // A login by display alone has no process to find again, so it is not handed on.
    if (!d.ended && d.note.pidfd >= 0 && d.started >= 0)
      kept.push_back(KeptLogin{d.note.pid, d.started, d.note.tty, d.note.display});
  }
  return kept;
}

int LoginsTakeOver(Logins& l, const std::vector<KeptLogin>& kept) {
  int taken = 0;
  for (const KeptLogin& k : kept) {
    const int fd = OpenPidfdStarted(k.pid, k.started);
    // a terminal is a device path, as the door takes one
    const std::string tty = k.tty.starts_with("/dev/") ? k.tty : "";
    // LoginsAdd owns fd from here and closes it on refusal, such as for a process listed twice.
    if (fd >= 0 && LoginsAdd(l, LoginNote{fd, k.pid, tty, k.display})) ++taken;
  }
  return taken;
}

// Entries must be appended: the keeper reads its own four by their index at the front.
void LoginsPollFds(Logins& l, std::vector<pollfd>& fds) {
  if (l.bus) fds.push_back(pollfd{LogindFd(l.bus), LogindEvents(l.bus), 0});
  if (l.monitor) fds.push_back(pollfd{Sd()->monitorGetFd(l.monitor), POLLIN, 0});
  for (DoorLogin& d : l.door) {
    if (d.note.pidfd >= 0) fds.push_back(pollfd{d.note.pidfd, POLLIN, 0});
    // only the server's end: what it sends is read with the next reading
    if (d.x.display) fds.push_back(pollfd{XIdleFd(d.x), POLLRDHUP, 0});
  }
}

int LoginsTimeoutMs(Logins& l) { return l.bus ? LogindTimeoutMs(l.bus) : -1; }

// True where idleness has to be asked for at intervals, because no signal announces it.
bool LoginsPolled(const Logins& l) {
  const bool text = std::any_of(l.sessions.begin(), l.sessions.end(),
                                [](const LogindSession& s) { return Counts(s) && s.type == "tty"; });
  const bool door = std::any_of(l.door.begin(), l.door.end(),
                                [](const DoorLogin& d) { return !d.note.tty.empty() || d.x.display; });
  return text || door;
}

bool LoginsReading(Logins& l, int64_t now, SourceReading& r) {
  bool any = false;
  // logind works a text session's idleness out only when asked
  std::vector<std::string> text;
  // Paths are copied first, since Ask may replace the sessions and DropLogind clears them.
  for (const LogindSession& s : l.sessions) {
    if (Counts(s) && s.type == "tty") text.push_back(s.path);
  }
  for (const std::string& p : text) {
    if (l.bus && !Ask(l, p)) DropLogind(l);
  }
  for (const LogindSession& s : l.sessions) {
    if (Counts(s)) Merge(r, any, OfSession(s, now));
  }
  for (DoorLogin& d : l.door) {
    SourceReading one;
    int64_t idleMs = 0;
    if (d.x.display && XIdleRead(d.x, idleMs, one.locked)) {
      // With now 1000 and 90500 ms idle, the last input lies at 910.
      one.lastInput = now - idleMs / 1000;
      Merge(r, any, one);
    } else if (!d.note.tty.empty() && TtyLastInput(d.note.tty, one.lastInput)) {
      Merge(r, any, one);
    }
  }
  return any;
}

std::vector<std::string> LoginsLines(const Logins& l) {
  std::vector<std::string> lines;
  for (const LogindSession& s : l.sessions) {
    if (Counts(s)) lines.push_back("logind-Sitzung " + s.id + " (" + s.type + ", " + s.state + ")");
  }
  for (const DoorLogin& d : l.door) {
    // Process 41 on a terminal gives "Prozess 41 auf /dev/pts/1"; a display alone gives "Anzeige
    // :0".
    std::string line = d.note.pid > 0 ? "Prozess " + std::to_string(d.note.pid) : "";
    if (!d.note.tty.empty()) line += " auf " + d.note.tty;
    if (!d.note.display.empty()) line += (line.empty() ? "Anzeige " : " an Anzeige ") + d.note.display;
    lines.push_back(line);
  }
  if (l.ownLife && !l.bus) lines.emplace_back("der Dienst des Benutzer-Managers");
  return lines;
}
