#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "cli/VELKOR.h"
#include "timedata/WORKDIR.h"

namespace {

// All of the bytes, a write a signal interrupted made again; errno tells a failure.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool PrintOut(std::string_view text) { return WriteAll(STDOUT_FILENO, text); }

}  // namespace

int main(int argc, char** argv) {
  std::string out, err;
  std::vector<std::string> args(argv + 1, argv + argc);
  int rc = 0;
  if (!AddWorkDir(args, VK_INSTALLED, rc)) return rc;
  rc = RunVelkor(args, out, err, PrintOut);
  WriteAll(STDERR_FILENO, err);
  return rc;
}
