#pragma once
// The session's lock and idle hints as systemd-logind keeps them, read over
// the system bus ($DBUS_SYSTEM_BUS_ADDRESS, else the usual socket) and
// followed through the session's PropertiesChanged signal, so that a
// watcher sleeps until one of them changes. The session is the one
// $XDG_SESSION_ID names, else the one of this process, else the user's
// display session (a user service belongs to no session of its own).
#include <cstdint>
#include <string>

struct sd_bus;
struct sd_bus_slot;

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
/// The session's hints now; false when logind no longer answers.
bool LogindRead(LogindWatch& w, LogindHints& hints);
/// The bus's descriptor and what to wait for (poll events), and how long at most (ms; -1 for ever).
int LogindFd(LogindWatch& w);
short LogindEvents(LogindWatch& w);
int LogindTimeoutMs(LogindWatch& w);
/// Handles what arrived; true when the session's hints changed. False in
/// ok when the connection broke.
bool LogindProcess(LogindWatch& w, bool& ok);
void LogindClose(LogindWatch& w);
