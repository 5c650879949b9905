#pragma once
// systemd-logind over the system bus ($DBUS_SYSTEM_BUS_ADDRESS, else the
// usual socket), through libsystemd loaded at run time (SDSHIM): a
// session's properties in one GetAll, the user's sessions, and the watch of
// one session's lock and idle hints, followed through its
// PropertiesChanged signal so that a watcher sleeps until one of them
// changes. The watched session is the one $XDG_SESSION_ID names, else the
// one of this process, else the user's display session (a user service
// belongs to no session of its own).
#include <cstdint>
#include <string>
#include <vector>

struct sd_bus;
struct sd_bus_slot;

constexpr const char* LogindService = "org.freedesktop.login1";
constexpr const char* LogindManagerPath = "/org/freedesktop/login1";
constexpr const char* LogindManagerIface = "org.freedesktop.login1.Manager";
constexpr const char* LogindSessionIface = "org.freedesktop.login1.Session";

/// What one GetAll of a session tells.
struct LogindSession {
  std::string path;   // its object path
  std::string id;
  std::string cls;    // "user", "greeter", "lock-screen", "background", ...
  std::string state;  // "online", "active", "closing", ...
  std::string type;   // "tty", "x11", "wayland", ...
  bool locked = false;
  bool idle = false;
  int64_t idleSince = 0;  // wall seconds, when idle
};

/// The session's properties in one call; false when logind does not answer.
bool LogindGetSession(sd_bus* bus, const std::string& path, LogindSession& s);
/// The object paths of the sessions of uid (ListSessions, one call); false
/// when logind does not answer.
bool LogindListSessions(sd_bus* bus, uint32_t uid, std::vector<std::string>& paths);
/// The session a process belongs to (GetSessionByPID); false for none.
bool LogindSessionOfPid(sd_bus* bus, uint32_t pid, std::string& path);
/// The system bus; nullptr when libsystemd or the bus is missing.
sd_bus* LogindBus();
void LogindBusClose(sd_bus* bus);

struct LogindHints {
  bool locked = false;
  bool idle = false;
  int64_t idleSince = 0;  // wall seconds, when idle
  bool text = false;      // a text session: logind works out its idleness when asked and tells no change
};

struct LogindWatch {
  sd_bus* bus = nullptr;
  sd_bus_slot* match = nullptr;
  std::string session;  // the session's object path
  bool changed = false; // a signal came since the last read
};

/// Opens the bus and finds the session; false (nothing open) when logind does not answer.
bool LogindOpen(LogindWatch& w);
/// The session's hints now, in one call; false when logind no longer answers.
bool LogindRead(LogindWatch& w, LogindHints& hints);
/// The bus's descriptor and what to wait for (poll events), and how long at most (ms; -1 for ever).
int LogindFd(sd_bus* bus);
short LogindEvents(sd_bus* bus);
int LogindTimeoutMs(sd_bus* bus);
/// Handles what arrived; false when the connection broke.
bool LogindDispatch(sd_bus* bus);
/// Handles what arrived; true when the session's hints changed. False in
/// ok when the connection broke.
bool LogindProcess(LogindWatch& w, bool& ok);
void LogindClose(LogindWatch& w);
