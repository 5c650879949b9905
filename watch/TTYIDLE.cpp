#include "watch/TTYIDLE.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsTerminal(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool tty = isatty(fd) != 0;
  close(fd);
  return tty;
}

}  // namespace

bool TtyFind(const std::string& given, std::string& path) {
  if (!given.empty()) {
    if (!IsTerminal(given)) return false;
    path = given;
    return true;
  }
  for (int fd = 0; fd <= 2; ++fd) {
    if (!isatty(fd)) continue;
    char name[256];
    if (ttyname_r(fd, name, sizeof name) != 0) continue;
    path = name;
    return true;
  }
  return false;
}

bool TtyLastInput(const std::string& path, int64_t& epoch) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  epoch = static_cast<int64_t>(st.st_atime);
  return true;
}
