#include "watch/LOGIND.h"

#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "timedata/CLOCK.h"

namespace {

constexpr const char* kService = "org.freedesktop.login1";
constexpr const char* kManager = "/org/freedesktop/login1";
constexpr const char* kManagerIface = "org.freedesktop.login1.Manager";
constexpr const char* kSessionIface = "org.freedesktop.login1.Session";
constexpr const char* kUserIface = "org.freedesktop.login1.User";

// A method of the manager that answers with one object path.
bool PathCall(sd_bus* bus, const char* method, const char* types, const void* arg, std::string& path) {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  int r = 0;
  if (std::strcmp(types, "s") == 0)
    r = sd_bus_call_method(bus, kService, kManager, kManagerIface, method, &error, &reply, "s",
                           static_cast<const char*>(arg));
  else
    r = sd_bus_call_method(bus, kService, kManager, kManagerIface, method, &error, &reply, "u",
                           *static_cast<const uint32_t*>(arg));
  const char* p = nullptr;
  if (r >= 0) r = sd_bus_message_read(reply, "o", &p);
  if (r >= 0 && p) path = p;
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  return r >= 0 && !path.empty() && path != "/";
}

// The user's display session: (so) on the user object.
bool DisplaySession(sd_bus* bus, std::string& path) {
  std::string user;
  const uint32_t uid = getuid();
  if (!PathCall(bus, "GetUser", "u", &uid, user)) return false;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  int r = sd_bus_get_property(bus, kService, user.c_str(), kUserIface, "Display", &error, &reply, "(so)");
  const char* id = nullptr;
  const char* p = nullptr;
  if (r >= 0) r = sd_bus_message_read(reply, "(so)", &id, &p);
  if (r >= 0 && p) path = p;
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  return r >= 0 && !path.empty() && path != "/";
}

bool FindSession(sd_bus* bus, std::string& path) {
  const char* id = std::getenv("XDG_SESSION_ID");
  if (id && *id && PathCall(bus, "GetSession", "s", id, path)) return true;
  const uint32_t pid = static_cast<uint32_t>(getpid());
  if (PathCall(bus, "GetSessionByPID", "u", &pid, path)) return true;
  return DisplaySession(bus, path);
}

bool BoolProperty(LogindWatch& w, const char* name, bool& value) {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  int v = 0;
  const int r = sd_bus_get_property_trivial(w.bus, kService, w.session.c_str(), kSessionIface, name, &error, 'b', &v);
  sd_bus_error_free(&error);
  value = v != 0;
  return r >= 0;
}

bool TextSession(LogindWatch& w) {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  char* type = nullptr;
  const int r = sd_bus_get_property_string(w.bus, kService, w.session.c_str(), kSessionIface, "Type", &error, &type);
  const bool text = r >= 0 && type && std::strcmp(type, "tty") == 0;
  std::free(type);
  sd_bus_error_free(&error);
  return text;
}

int OnChanged(sd_bus_message*, void* data, sd_bus_error*) {
  static_cast<LogindWatch*>(data)->changed = true;
  return 0;
}

}  // namespace

bool LogindOpen(LogindWatch& w) {
  w = LogindWatch{};
  if (sd_bus_open_system(&w.bus) < 0) {
    w.bus = nullptr;
    return false;
  }
  LogindHints hints;
  if (!FindSession(w.bus, w.session) || !LogindRead(w, hints)) {
    LogindClose(w);
    return false;
  }
  // the sender is left open: the path is logind's alone, and a well-known
  // name in a match would need its owner looked up at every restart of logind
  if (sd_bus_match_signal(w.bus, &w.match, nullptr, w.session.c_str(), "org.freedesktop.DBus.Properties",
                          "PropertiesChanged", OnChanged, &w) < 0) {
    LogindClose(w);
    return false;
  }
  return true;
}

bool LogindRead(LogindWatch& w, LogindHints& hints) {
  if (!BoolProperty(w, "LockedHint", hints.locked) || !BoolProperty(w, "IdleHint", hints.idle)) return false;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  uint64_t since = 0;
  const int r =
      sd_bus_get_property_trivial(w.bus, kService, w.session.c_str(), kSessionIface, "IdleSinceHint", &error, 't', &since);
  sd_bus_error_free(&error);
  if (r < 0) return false;
  hints.idleSince = static_cast<int64_t>(since / 1000000);
  hints.text = TextSession(w);
  w.changed = false;
  return true;
}

int LogindFd(LogindWatch& w) { return sd_bus_get_fd(w.bus); }

short LogindEvents(LogindWatch& w) {
  const int e = sd_bus_get_events(w.bus);
  return static_cast<short>(e < 0 ? POLLIN : e);
}

int LogindTimeoutMs(LogindWatch& w) {
  uint64_t usec = 0;
  if (sd_bus_get_timeout(w.bus, &usec) <= 0 || usec == UINT64_MAX) return -1;
  // the timeout is an absolute CLOCK_MONOTONIC time
  const int64_t left = static_cast<int64_t>(usec / 1000) - ClockMonotonicMs();
  return left < 0 ? 0 : left > 60000 ? 60000 : static_cast<int>(left);
}

bool LogindProcess(LogindWatch& w, bool& ok) {
  ok = true;
  for (;;) {
    const int r = sd_bus_process(w.bus, nullptr);
    if (r < 0) {
      ok = false;
      break;
    }
    if (r == 0) break;
  }
  return w.changed;
}

void LogindClose(LogindWatch& w) {
  if (w.match) sd_bus_slot_unref(w.match);
  if (w.bus) sd_bus_flush_close_unref(w.bus);
  w = LogindWatch{};
}
