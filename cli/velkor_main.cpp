#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "cli/VELKOR.h"
#include "timedata/ERRCODES.h"
#include "timedata/NOTICE.h"

namespace {

// All of the bytes, a write a signal interrupted made again; the errno of a
// failure is kept.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, err;
  bool changes = false;
  int rc = RunVelkor(std::vector<std::string>(argv + 1, argv + argc), out, err, &changes);
  if (!WriteAll(STDOUT_FILENO, out) && rc == VelkorOk) {
    const int code = DosErrorFromErrno(errno);
    const std::string line = "velkor: Standardausgabe: " + std::string(ErrorName(code)) + " (Fehler " +
                             std::to_string(code) + ")";
    if (changes) {
      // the work is done: a report that could not be printed does not undo it
      LogNotice(line);
    } else {
      // a script must not take a cut-off report for a whole one (a full disk behind its redirection)
      rc = VelkorFileError;
    }
    err = line + "\n" + err;
  }
  WriteAll(STDERR_FILENO, err);
  return rc;
}
