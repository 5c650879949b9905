/*
 * Holds the one shared terminal state and sends output either to the device standing in for the
 * terminal or through a write loop to standard output. TermSend picks the route.
 */
#include "screen/TERMSTAT.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

TermState gTerm;
volatile sig_atomic_t gFrameOpen = 0;

}  // namespace

TermState& Term() { return gTerm; }

bool TermFrameOpen() { return gFrameOpen != 0; }

bool TermWriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    // Another program may have left the shared description non-blocking:
    // wait until the terminal takes more, as a blocking write would.
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // revents starts at 0, so a poll broken off by a signal passes the check below and the write
      // is tried again.
      pollfd out{fd, POLLOUT, 0};
      if (poll(&out, 1, -1) < 0 && errno != EINTR) return false;
      if (out.revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
      continue;
    }
    if (w <= 0) return false;
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool TermSend(std::string_view bytes) {
  if (bytes.empty()) return true;
  if (gTerm.device) {
    gTerm.device->send(bytes);
    return true;
  }
  // Raised before the first byte and cleared after the last, so a signal in between can tell that
  // a frame is half written.
  gFrameOpen = bytes.find("\x1b[?2026h") != std::string_view::npos;
  const bool sent = TermWriteAll(TermOutFd, bytes.data(), bytes.size());
  gFrameOpen = 0;
  return sent;
}
