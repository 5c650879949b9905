/*
 * Holds the one TermState and sends bytes to the device or to standard output, marking a
 * synchronised frame while it is written, so that a signal handler can close it.
 */
#include "screen/TERMSTAT.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

TermState gTerm;
volatile sig_atomic_t gFrameOpen = 0;

}  // namespace

TermState& Term() { return gTerm; }

bool TermFrameOpen() { return gFrameOpen != 0; }

void TermWriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    // Other failures drop the rest silently.
    if (w <= 0) return;
    data += w;
    n -= static_cast<size_t>(w);
  }
}

void TermSend(std::string_view bytes) {
  if (bytes.empty()) return;
  if (gTerm.device) return gTerm.device->send(bytes);
  gFrameOpen = bytes.find("\x1b[?2026h") != std::string_view::npos;
  TermWriteAll(TermOutFd, bytes.data(), bytes.size());
  gFrameOpen = 0;
}
