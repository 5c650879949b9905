#include "screen/TERMSTAT.h"

#include <unistd.h>

#include <cerrno>

namespace {

TermState gTerm;

}  // namespace

TermState& Term() { return gTerm; }

void TermWriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    data += w;
    n -= static_cast<size_t>(w);
  }
}

void TermSend(std::string_view bytes) {
  if (bytes.empty()) return;
  if (gTerm.device) gTerm.device->send(bytes);
  else TermWriteAll(TermOutFd, bytes.data(), bytes.size());
}
