#pragma once
// The logins a keeper counts, and what they tell of use. Where logind
// answers, the user's sessions of class user that are not "closing" (a
// session whose leader has gone while a process of it lingers is over),
// followed through logind's signals on the system bus: SessionNew,
// SessionRemoved, the sessions' PropertiesChanged and, since logind tells
// no change of a session's state, sd-login's monitor of its session files
// as a wake-up. Beside them, and alone where logind does not answer, the
// logins handed in at the door (DOOR) that logind knows nothing of: a
// login shell watched through its pidfd, a desktop through its X display.
// The service of the user's manager counts itself where logind does not
// answer: its start and stop are the first login and the last logout.
#include <cstdint>
#include <string>
#include <vector>

#include "watch/DOOR.h"
#include "watch/KEEPREC.h"
#include "watch/LOGIND.h"
#include "watch/WATCHER.h"
#include "watch/XIDLE.h"

struct pollfd;
struct sd_bus_slot;
struct sd_login_monitor;

struct DoorLogin {
  LoginNote note;   // its pidfd is held here
  XIdle x;          // its display, open when it names one
  int64_t started = -1;  // when its process started (ProcessStarted); -1 not known
  bool ended = false;
};

struct Logins {
  sd_bus* bus = nullptr;  // logind's; nullptr when it does not answer
  std::vector<sd_bus_slot*> slots;
  sd_login_monitor* monitor = nullptr;
  uint32_t uid = 0;
  std::vector<LogindSession> sessions;  // the user's of class user, in any state
  std::vector<DoorLogin> door;
  bool ownLife = false;  // the keeper's own life counts as a login
  // what the bus told since the last look
  bool relist = false;                     // a session came or went, or its files changed
  std::vector<std::string> changed;        // sessions whose properties changed
  int sleepSignal = -1;                    // PrepareForSleep: 1 about to sleep, 0 awake again
  unsigned changes = 0;  // counts what logind told anew and the logins that came or went
};

/// Asks logind (one ListSessions, one GetAll per session of the user) and
/// follows its signals; false when it does not answer: then only the door's
/// logins count. ownLife: the keeper's life counts where logind does not answer.
bool LoginsOpen(Logins& l, bool ownLife);
void LoginsClose(Logins& l);

/// The logins that count now.
int LoginsCount(const Logins& l);
/// Takes a login handed in at the door; false (its pidfd closed) when it
/// is held already, does not count beside logind (its process belongs to a
/// session of logind, or it is a display alone while logind answers) or has
/// ended already.
bool LoginsAdd(Logins& l, LoginNote note);
/// Handles what arrived on the bus and the monitor and asks logind again
/// where it said something changed; false when the bus broke (logind then
/// no longer answers: its sessions are gone).
bool LoginsFollow(Logins& l);
/// Marks the door's logins whose process or display has ended; true when one did.
bool LoginsReap(Logins& l);

/// The door's logins that a keeper coming after this one can find again:
/// those with a process whose start is known (a display alone has none).
std::vector<KeptLogin> LoginsKept(const Logins& l);
/// Takes over the logins a keeper killed before this one held, each whose
/// process still runs as the same one (this user's, the same start), as
/// LoginsAdd takes a login; the number taken.
int LoginsTakeOver(Logins& l, const std::vector<KeptLogin>& kept);

/// The descriptors to wait on (bus, monitor, pidfds, displays) with their
/// events, appended; and the bus's own timeout (ms, -1 none).
void LoginsPollFds(Logins& l, std::vector<pollfd>& fds);
int LoginsTimeoutMs(Logins& l);

/// Whether a reading needs asking every so often (a text session of logind,
/// a terminal, a display): the others tell their changes.
bool LoginsPolled(const Logins& l);
/// One reading over all logins that count (a text session of logind asked
/// again, one GetAll): locked when all are, the latest input of those that
/// are not. False when none of them has a source (the active time stays
/// unknown).
bool LoginsReading(Logins& l, int64_t now, SourceReading& r);

/// One line per login that counts, for velkor keep --status.
std::vector<std::string> LoginsLines(const Logins& l);
