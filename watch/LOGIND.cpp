/*
 * Asks logind over the system bus in blocking calls and turns the replies into session paths and
 * LogindSession values. LogindBus checks that libsystemd is loaded, and the functions given a bus
 * rely on that. LogindOpen finds a session, reads it once and subscribes to its property changes.
 * After that LogindProcess dispatches what arrived, the signal handler only sets a flag in the
 * LogindWatch, and LogindRead fetches the values afresh and clears the flag.
 */
#include "watch/LOGIND.h"

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "timedata/CLOCK.h"
#include "watch/SDSHIM.h"

namespace {

constexpr const char* kUserIface = "org.freedesktop.login1.User";

// A reply and its error, given back whatever happens.
struct Call {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  // Runs after a failed call too, when reply is still null: sd_bus_message_unref takes null and
  // sd_bus_error_free an unset error.
  ~Call() {
    if (const SdApi* sd = Sd()) {
      sd->messageUnref(reply);
      sd->errorFree(&error);
    }
  }
};

// r is the call's own result, so a failed call skips the read. The string read belongs to the
// reply and is copied before Call releases it. "/" counts as no object.
bool ReadPath(const SdApi* sd, Call& c, int r, std::string& path) {
  const char* p = nullptr;
  if (r >= 0) r = sd->messageRead(c.reply, "o", &p);
  if (r >= 0 && p) path = p;
  return r >= 0 && !path.empty() && path != "/";
}

bool PathCallS(sd_bus* bus, const char* method, const char* arg, std::string& path) {
  const SdApi* sd = Sd();
  Call c;
  const int r =
      sd->busCallMethod(bus, LogindService, LogindManagerPath, LogindManagerIface, method, &c.error, &c.reply, "s", arg);
  return ReadPath(sd, c, r, path);
}

bool PathCallU(sd_bus* bus, const char* method, uint32_t arg, std::string& path) {
  const SdApi* sd = Sd();
  Call c;
  const int r =
      sd->busCallMethod(bus, LogindService, LogindManagerPath, LogindManagerIface, method, &c.error, &c.reply, "u", arg);
  return ReadPath(sd, c, r, path);
}

// The user's display session: (so) on the user object.
bool DisplaySession(sd_bus* bus, std::string& path) {
  std::string user;
  if (!PathCallU(bus, "GetUser", static_cast<uint32_t>(getuid()), user)) return false;
  const SdApi* sd = Sd();
  Call c;
  int r = sd->busCallMethod(bus, LogindService, user.c_str(), "org.freedesktop.DBus.Properties", "Get", &c.error,
                            &c.reply, "ss", kUserIface, "Display");
  const char* id = nullptr;
  const char* p = nullptr;
  // The variant is read by naming its content's signature; the id is taken only because the pair
  // has to be read whole.
  if (r >= 0) r = sd->messageRead(c.reply, "v", "(so)", &id, &p);
  if (r >= 0 && p) path = p;
  return r >= 0 && !path.empty() && path != "/";
}

bool FindSession(sd_bus* bus, std::string& path) {
  const char* id = std::getenv("XDG_SESSION_ID");
  // An id that is empty or unknown to logind does not end the search, it falls through to the next
  // way.
  if (id && *id && PathCallS(bus, "GetSession", id, path)) return true;
  if (LogindSessionOfPid(bus, static_cast<uint32_t>(getpid()), path)) return true;
  return DisplaySession(bus, path);
}

// One property of the a{sv} of GetAll: a string, a boolean or a number,
// whichever the name is; others are skipped.
int ReadProperty(const SdApi* sd, sd_bus_message* m, const char* name, LogindSession& s) {
  struct Text {
    const char* name;
    std::string LogindSession::*field;
  };
  static constexpr Text texts[] = {{"Id", &LogindSession::id},
                                   {"Class", &LogindSession::cls},
                                   {"State", &LogindSession::state},
                                   {"Type", &LogindSession::type}};
  for (const Text& t : texts) {
    if (std::strcmp(name, t.name) != 0) continue;
    const char* v = nullptr;
    const int r = sd->messageRead(m, "v", "s", &v);
    if (r >= 0 && v) s.*t.field = v;
    // Each branch has to consume the whole variant, even one it has no use for: the caller leaves
    // the dict entry next, and that fails while content is unread.
    return r;
  }
  struct Flag {
    const char* name;
    bool LogindSession::*field;
  };
  static constexpr Flag flags[] = {{"LockedHint", &LogindSession::locked}, {"IdleHint", &LogindSession::idle}};
  for (const Flag& f : flags) {
    if (std::strcmp(name, f.name) != 0) continue;
    // sd-bus stores a "b" as an int, so reading straight into the bool field would write past it.
    int v = 0;
    const int r = sd->messageRead(m, "v", "b", &v);
    s.*f.field = v != 0;
    return r;
  }
  if (std::strcmp(name, "IdleSinceHint") == 0) {
    uint64_t usec = 0;
    const int r = sd->messageRead(m, "v", "t", &usec);
    // Microseconds to whole seconds, rounded down: 1700000000900000 becomes 1700000000.
    s.idleSince = static_cast<int64_t>(usec / 1000000);
    return r;
  }
  return sd->messageSkip(m, "v");
}

// Runs inside busProcess, so it only notes the change and leaves the new values to LogindRead;
// returning 0 lets other handlers see the signal too.
int OnChanged(sd_bus_message*, void* data, sd_bus_error*) {
  static_cast<LogindWatch*>(data)->changed = true;
  return 0;
}

}  // namespace

sd_bus* LogindBus() {
  const SdApi* sd = Sd();
  sd_bus* bus = nullptr;
  if (!sd || sd->busOpenSystem(&bus) < 0) return nullptr;
  return bus;
}

void LogindBusClose(sd_bus* bus) {
  if (bus) Sd()->busFlushCloseUnref(bus);
}

bool LogindGetSession(sd_bus* bus, const std::string& path, LogindSession& s) {
  const SdApi* sd = Sd();
  Call c;
  int r = sd->busCallMethod(bus, LogindService, path.c_str(), "org.freedesktop.DBus.Properties", "GetAll", &c.error,
                            &c.reply, "s", LogindSessionIface);
  s = LogindSession{};
  s.path = path;
  if (r >= 0) r = sd->messageEnterContainer(c.reply, 'a', "{sv}");
  // Entering an entry gives 0 at the end of the array, which ends the loop as success; a negative
  // result from any step ends it as failure, with s perhaps partly filled.
  while (r >= 0 && (r = sd->messageEnterContainer(c.reply, 'e', "sv")) > 0) {
    const char* name = nullptr;
    r = sd->messageReadBasic(c.reply, 's', &name);
    if (r >= 0) r = ReadProperty(sd, c.reply, name ? name : "", s);
    if (r >= 0) r = sd->messageExitContainer(c.reply);
  }
  return r >= 0;
}

bool LogindListSessions(sd_bus* bus, uint32_t uid, std::vector<std::string>& paths) {
  const SdApi* sd = Sd();
  Call c;
  int r = sd->busCallMethod(bus, LogindService, LogindManagerPath, LogindManagerIface, "ListSessions", &c.error,
                            &c.reply, "");
  paths.clear();
  if (r >= 0) r = sd->messageEnterContainer(c.reply, 'a', "(susso)");
  for (;;) {
    if (r < 0) return false;
    const char *id = nullptr, *user = nullptr, *seat = nullptr, *path = nullptr;
    uint32_t owner = 0;
    // 0 marks the end of the array. For uid 1000, sessions owned by 1000, 120 and 1000 give two
    // paths; on a failure midway, paths keeps those found so far.
    r = sd->messageRead(c.reply, "(susso)", &id, &owner, &user, &seat, &path);
    if (r == 0) return true;
    if (r > 0 && owner == uid && path) paths.emplace_back(path);
  }
}

bool LogindSessionOfPid(sd_bus* bus, uint32_t pid, std::string& path) {
  return PathCallU(bus, "GetSessionByPID", pid, path);
}

// w is overwritten without being closed, so one still open has to go through LogindClose first.
bool LogindOpen(LogindWatch& w) {
  w = LogindWatch{};
  if (!(w.bus = LogindBus())) return false;
  LogindHints hints;
  if (!FindSession(w.bus, w.session) || !LogindRead(w, hints)) {
    LogindClose(w);
    return false;
  }
  // the sender is left open: the path is logind's alone, and a well-known
  // name in a match would need its owner looked up at every restart of logind
  const std::string rule = "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',path='" +
                           w.session + "'";
  // The match holds the address of w, so w must stay where it is until LogindClose.
  if (Sd()->busAddMatch(w.bus, &w.match, rule.c_str(), OnChanged, &w) < 0) {
    LogindClose(w);
    return false;
  }
  return true;
}

bool LogindRead(LogindWatch& w, LogindHints& hints) {
  LogindSession s;
  if (!LogindGetSession(w.bus, w.session, s)) return false;
  hints.locked = s.locked;
  hints.idle = s.idle;
  hints.idleSince = s.idleSince;
  hints.text = s.type == "tty";
  // Cleared only after a successful read, so a failed one leaves the change pending.
  w.changed = false;
  return true;
}

int LogindFd(sd_bus* bus) { return Sd()->busGetFd(bus); }

short LogindEvents(sd_bus* bus) {
  const int e = Sd()->busGetEvents(bus);
  return static_cast<short>(e < 0 ? POLLIN : e);
}

int LogindTimeoutMs(sd_bus* bus) {
  uint64_t usec = 0;
  if (Sd()->busGetTimeout(bus, &usec) <= 0 || usec == UINT64_MAX) return -1;
  // the timeout is an absolute CLOCK_MONOTONIC time
  const int64_t left = static_cast<int64_t>(usec / 1000) - ClockMonotonicMs();
  // With a deadline of 5000 ms, a clock at 4800 gives 200 and one at 5100 gives 0. The cap of a
  // minute also keeps the value within an int.
  return left < 0 ? 0 : left > 60000 ? 60000 : static_cast<int>(left);
}

// One busProcess call handles at most one step, so it is repeated until nothing is left; the
// signal handlers run in here.
bool LogindDispatch(sd_bus* bus) {
  for (;;) {
    const int r = Sd()->busProcess(bus, nullptr);
    if (r < 0) return false;
    if (r == 0) return true;
  }
}

bool LogindProcess(LogindWatch& w, bool& ok) {
  ok = LogindDispatch(w.bus);
  return w.changed;
}

void LogindClose(LogindWatch& w) {
  // The slot goes before the bus it refers to. The reset afterwards makes a second close do
  // nothing.
  if (w.match) Sd()->slotUnref(w.match);
  LogindBusClose(w.bus);
  w = LogindWatch{};
}
