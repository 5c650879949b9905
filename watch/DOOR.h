#pragma once
// The keeper's door: a Unix socket in the working directory (beside the
// keeper's lock file, named relative to the current directory, so that no
// path is too long for a socket) where a login shell or a desktop session
// hands itself to the keeper that runs there. A login comes with a pidfd
// of its process, so that the keeper sees its end at once and never takes
// another process of the same id for it, with its terminal (for the last
// input) and its X display. Only a peer of this user is heard. Works on the
// current directory.
#include <cstdint>
#include <string>

constexpr const char* DoorFileName = ".keeper.sock";

/// What a login hands over.
struct LoginNote {
  int pidfd = -1;       // its process; -1 for a display alone
  int64_t pid = 0;      // the process id the pidfd stands for (0 for none)
  std::string tty;      // its terminal, "" for none
  std::string display;  // its X display, "" for none
};

/// The listening socket, a stale one of a killed keeper replaced; -1 and
/// errno on a failure. Pre: the keeper's lock is held.
int DoorOpen();
/// Closes the door and takes its name away, so that a hook that comes now
/// waits for the next keeper.
void DoorClose(int fd);
/// Takes one login from a connection that came in; false (the connection
/// closed) when the peer is another user or says nothing a login says.
/// The connection stays open in conn for the answer.
bool DoorTake(int listenFd, int& conn, LoginNote& note);
/// Answers the hook: its login is held. Closes the connection.
void DoorAnswer(int conn);

/// What a hand-over did.
enum class HandResult { Held, NoKeeper, Closed };
/// The hook's side: hands the login to the keeper and waits for its
/// answer. NoKeeper: nobody listens; Closed: the keeper closed the
/// connection before it answered (it was ending).
HandResult DoorHand(const LoginNote& note);

/// The process of a pidfd as the kernel tells it (its fdinfo): 0 when it
/// has ended, -1 when the descriptor is no pidfd.
int64_t PidOfPidfd(int pidfd);
/// A pidfd of the process, or -1 when it is not this user's or has ended.
int OpenOwnPidfd(int64_t pid);
/// When the process started (field 22 of /proc/PID/stat, clock ticks since
/// boot), -1 when it cannot be read: with the boot it tells the process
/// from a later one of the same id.
int64_t ProcessStarted(int64_t pid);
/// When the process of a pidfd started, read while the pidfd shows it runs
/// (so that the start is its own, not a later process's of its id); -1
/// when it has ended or cannot be read.
int64_t PidfdStarted(int pidfd, int64_t pid);
/// A pidfd of this user's process pid that started at started, or -1: it
/// has ended, or the id is another process's now.
int OpenPidfdStarted(int64_t pid, int64_t started);
