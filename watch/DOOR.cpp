/*
 * Passes a login from one process to another over a Unix stream socket, as one message: a
 * greeting, two lines of text and, if there is a process, its pidfd as ancillary data. DoorHand
 * connects, sends and waits; on the other side DoorOpen listens, DoorTake checks and unpacks the
 * message, and DoorAnswer releases the waiting sender. The process id is not sent as text: the
 * receiver reads it from the pidfd. The remaining functions look up processes through pidfds and
 * /proc, so the code needs Linux.
 */
#include "watch/DOOR.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kHello = "VKLOGIN\n";
constexpr std::string_view kHeld = "ok\n";
constexpr size_t kMaxNote = 1024;

sockaddr_un DoorAddress() {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  // The structure starts zeroed and the last byte is never written, so the name stays terminated.
  std::strncpy(a.sun_path, DoorFileName, sizeof a.sun_path - 1);
  return a;
}

// When the time is up, the blocked call fails with an error other than EINTR, which also ends the
// retry loops below.
void Timeout(int fd, int option, int seconds) {
  timeval tv{seconds, 0};
  setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

// The kernel supplies the peer's user id, so the peer can't choose it. A failed query counts as
// another user.
bool PeerIsMe(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
}

// Must match ParseNote: a line break inside tty or display would add a line and have the note
// refused.
std::string NoteText(const LoginNote& note) { return std::string(kHello) + note.tty + "\n" + note.display + "\n"; }

// The lines after the greeting: terminal, display; false for anything else.
bool ParseNote(std::string_view text, LoginNote& note) {
  if (!text.starts_with(kHello)) return false;
  text.remove_prefix(kHello.size());
  // For "/dev/pts/9\n:3\n" a is 10 and b is 13, and b + 1 equals the size, 14. Either line may be
  // empty, but both breaks must be there and nothing may follow the second.
  const size_t a = text.find('\n');
  if (a == std::string_view::npos) return false;
  const size_t b = text.find('\n', a + 1);
  if (b == std::string_view::npos || b + 1 != text.size()) return false;
  note.tty = std::string(text.substr(0, a));
  note.display = std::string(text.substr(a + 1, b - a - 1));
  // a terminal is a device path; anything else is not looked at
  if (!note.tty.empty() && !note.tty.starts_with("/dev/")) note.tty.clear();
  return true;
}

// The one descriptor a message carried, or -1.
int PassedFd(msghdr& msg) {
  int fd = -1;
  for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    // The length includes the header: with two descriptors on a 64-bit system it is 24, less 16
    // leaves 8 bytes, so n is 2.
    const size_t n = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (size_t i = 0; i < n; ++i) {
      int got = -1;
      std::memcpy(&got, CMSG_DATA(c) + i * sizeof(int), sizeof got);
      // Received descriptors are already open in this process; the surplus ones are closed here or
      // they would leak.
      if (fd < 0) fd = got; else close(got);
    }
  }
  return fd;
}

}  // namespace

int64_t PidOfPidfd(int pidfd) {
  if (pidfd < 0) return -1;
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fdinfo/%d", pidfd);
  FILE* f = std::fopen(path, "re");
  if (!f) return 0;
  char line[256];
  long long pid = 0;
  bool found = false;
  while (std::fgets(line, sizeof line, f)) {
    if (std::sscanf(line, "Pid: %lld", &pid) == 1) {
      found = true;
      break;
    }
  }
  std::fclose(f);
  if (!found) return -1;
  // Once the process has ended and been reaped, the kernel shows -1 here, which becomes 0; -1 as a
  // result is kept for a descriptor without a Pid line.
  return pid > 0 ? pid : 0;
}

int OpenOwnPidfd(int64_t pid) {
  if (pid <= 0) return -1;
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
  if (fd < 0) return -1;
  // whose it is, asked after the pidfd holds it: if /proc shows another
  // process of that id, the one of the pidfd has ended by then
  char proc[32];
  std::snprintf(proc, sizeof proc, "/proc/%lld", static_cast<long long>(pid));
  struct stat st {};
  pollfd p{fd, POLLIN, 0};
  // A pidfd becomes readable when its process ends, so poll must return 0. A zombie is thus
  // refused although /proc still lists it.
  if (stat(proc, &st) != 0 || st.st_uid != getuid() || poll(&p, 1, 0) != 0) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  return fd;
}

int64_t ProcessStarted(int64_t pid) {
  if (pid <= 0) return -1;
  char path[48];
  std::snprintf(path, sizeof path, "/proc/%lld/stat", static_cast<long long>(pid));
  FILE* f = std::fopen(path, "re");
  if (!f) return -1;
  char text[1024];
  const size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  text[n] = '\0';
  // the name in parentheses may hold blanks and parentheses: the fields follow its last ')'
  const char* at = std::strrchr(text, ')');
  if (!at) return -1;
  // the state is field 3; the start, field 22, is 19 fields on
  for (int field = 3; field < 22; ++field) {
    at = std::strchr(at + 1, ' ');
    if (!at) return -1;
  }
  char* end = nullptr;
  const long long started = std::strtoll(at + 1, &end, 10);
  return end != at + 1 && started >= 0 ? started : -1;
}

int64_t PidfdStarted(int pidfd, int64_t pid) {
  const int64_t started = ProcessStarted(pid);
  pollfd p{pidfd, POLLIN, 0};
  // Polled after the read: if the process is still running now, the id was its own during the
  // read.
  return started >= 0 && poll(&p, 1, 0) == 0 ? started : -1;
}

int OpenPidfdStarted(int64_t pid, int64_t started) {
  const int fd = OpenOwnPidfd(pid);
  // the start read after the pidfd holds the process: the same one, or the id's new owner
  if (fd >= 0 && PidfdStarted(fd, pid) == started) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

int DoorOpen() {
  // bind fails on a name that exists, even if nobody listens there any more. The lock is what
  // keeps this from removing a running keeper's socket.
  unlink(DoorFileName);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  const sockaddr_un a = DoorAddress();
  // Takes all rights of group and others from the socket file as bind creates it. The mask applies
  // to the whole process, so it is put back at once, whether bind worked or not.
  const mode_t old = umask(0077);
  const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
  umask(old);
  if (bound != 0 || listen(fd, 16) != 0) {
    // close may change errno, which the caller is to read.
    const int err = errno;
    close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

void DoorClose(int fd) {
  if (fd < 0) return;
  unlink(DoorFileName);
  close(fd);
}

bool DoorTake(int listenFd, int& conn, LoginNote& note) {
  note = LoginNote{};
  conn = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (conn < 0) return false;
  // a hook of this user says its piece at once; nobody else is heard
  Timeout(conn, SO_RCVTIMEO, 2);
  Timeout(conn, SO_SNDTIMEO, 2);
  char text[kMaxNote];
  // Room for four descriptors; if more are sent, the kernel sets MSG_CTRUNC and the message is
  // refused below.
  alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))];
  iovec iov{text, sizeof text};
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  ssize_t n = -1;
  // Checked before anything is read; for another user n stays -1 and the connection is closed
  // below.
  if (PeerIsMe(conn)) {
    while ((n = recvmsg(conn, &msg, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
    }
  }
  // Unpacked before the message is judged, so that a refused one does not leave its descriptor
  // open.
  const int fd = n >= 0 ? PassedFd(msg) : -1;
  const int64_t pid = fd >= 0 ? PidOfPidfd(fd) : 0;
  const bool whole = n > 0 && !(msg.msg_flags & (MSG_TRUNC | MSG_CTRUNC));
  // a descriptor passed must be a pidfd: nothing else is watched for its end
  if (!whole || !ParseNote(std::string_view(text, static_cast<size_t>(n)), note) || pid < 0) {
    if (fd >= 0) close(fd);
    close(conn);
    conn = -1;
    return false;
  }
  // The caller owns the pidfd from here on and has to close it.
  note.pidfd = fd;
  note.pid = pid;
  return true;
}

void DoorAnswer(int conn) {
  if (conn < 0) return;
  // If the hook has gone, MSG_NOSIGNAL makes send fail instead of raising SIGPIPE, which would end
  // the process by default.
  while (send(conn, kHeld.data(), kHeld.size(), MSG_NOSIGNAL) < 0 && errno == EINTR) {
  }
  close(conn);
}

HandResult DoorHand(const LoginNote& note) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return HandResult::NoKeeper;
  const sockaddr_un a = DoorAddress();
  if (connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return HandResult::NoKeeper;
  }
  // the keeper answers once it holds the login, a session begun
  Timeout(fd, SO_RCVTIMEO, 30);
  const std::string text = NoteText(note);
  iovec iov{const_cast<char*>(text.data()), text.size()};
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  // Without a process, no ancillary data is attached, and DoorTake reports pidfd -1 and pid 0.
  if (note.pidfd >= 0) {
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &note.pidfd, sizeof(int));
  }
  ssize_t n = -1;
  while ((n = sendmsg(fd, &msg, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
  }
  char answer[8] = {};
  ssize_t got = -1;
  if (n == static_cast<ssize_t>(text.size())) {
    while ((got = recv(fd, answer, sizeof answer, 0)) < 0 && errno == EINTR) {
    }
  }
  close(fd);
  // A failed or partial send, a timeout, a connection closed without an answer and any other reply
  // all end as Closed; only exactly "ok\n" counts as Held.
  return got == static_cast<ssize_t>(kHeld.size()) && std::string_view(answer, kHeld.size()) == kHeld
             ? HandResult::Held
             : HandResult::Closed;
}
