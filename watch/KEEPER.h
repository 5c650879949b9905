#pragma once
// `velkor keep`: the one keeper of the working directory's sessions, per
// user and boot. It begins a session at the first login, checkpoints it
// every 5 minutes (and at once after a resume or a step of the wall
// clock), notes its active time as the watcher does, refreshes the
// metrics file where one is set up, and ends the session when the last
// login ends (LOGGEDIN says which count). One keeper at a time per working
// directory: it holds a lock file only the user can open, and a second one
// leaves at once. Between two events it sleeps in one poll: no timer of it
// is an alarm, so it never wakes a sleeping machine.
//
// Run by the systemd user service (the keeper runs until the manager stops
// it), or started by the first login that a hook hands in at the door
// (DOOR): it then runs until the last login it keeps has ended. A keeper
// that is killed leaves its session to the next start, which books it up
// to its last checkpoint, as after a crash; but the next keeper of the
// boot takes over the logins handed in that are still open, found again by
// the record in the lock file (KEEPREC), and with them the session, which
// never ended. Works on the current directory.
#include <string>
#include <vector>

#include "watch/DOOR.h"

constexpr const char* KeeperLockName = ".keeper";
constexpr int KeepDefaultInterval = 300;

struct KeepOptions {
  int interval = KeepDefaultInterval;  // seconds between checkpoints
  /// Writes the metrics file where velkor-setup --metrics chose one; the
  /// keeper calls it after a begin, an end and every checkpoint. False with
  /// the line to log in err.
  bool (*refreshMetrics)(std::string& err) = nullptr;
};

/// The service's keeper: runs until SIGTERM (or SIGINT, SIGHUP), where
/// logind does not answer counting its own life as the login. Exit status
/// 0, also when another keeper runs (it leaves at once); 1 when its
/// session could not be begun or ended (why in err).
int RunKeeper(const KeepOptions& options, std::string& err);
/// A hook's side: hands the login to the keeper of the directory, starting
/// one in the background when none runs. The note's pidfd stays the
/// caller's. 0 once the keeper holds it, 1 when it could not (why in err).
int HandLogin(const KeepOptions& options, const LoginNote& note, std::string& err);
/// Whether a keeper runs, its process and its logins, in German lines.
std::string KeeperStatus();
