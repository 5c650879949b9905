/*
 * Decides which device counts as the session's terminal and reads that device's access time.
 * TtyFind takes a given path only if it is a character device that the driver table accepts, or
 * the fixed numbers where no table can be read; without a path it asks the open descriptors. The
 * path it yields is what TtyLastInput stats anew at each call. Nothing is kept between calls.
 */
#include "watch/TTYIDLE.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

constexpr const char* DriversFile = "/proc/tty/drivers";

// Where the kernel's table cannot be read: the virtual consoles and the
// pseudo-terminals, whose numbers are fixed.
bool KnownTerminal(unsigned major, unsigned minor) {
  // Narrower than the table can be: a serial line such as 4:64 is refused here.
  return (major == 4 && minor >= 1 && minor <= 63) || (major >= 136 && major <= 143);
}

bool Number(std::string_view text, unsigned& n) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text must be the number: "63" passes, while "63x", an empty text or a value too
  // large for unsigned fails.
  return ec == std::errc() && end == text.data() + text.size();
}

// "7" or "0-1048575".
bool InRange(std::string_view range, unsigned minor) {
  const size_t dash = range.find('-');
  unsigned low = 0, high = 0;
  if (dash == std::string_view::npos) return Number(range, low) && minor == low;
  return Number(range.substr(0, dash), low) && Number(range.substr(dash + 1), high) && minor >= low &&
         minor <= high;
}

// A line: driver name, device node, major, minors, type; split at blanks.
bool LineMatches(const std::string& line, unsigned major, unsigned minor) {
  std::istringstream in(line);
  std::vector<std::string> f;
  for (std::string word; in >> word;) f.push_back(word);
  // Guards the indexing from the end below, which reaches back to the third field from last.
  if (f.size() < 5) return false;
  const std::string& type = f.back();
  // "system...": /dev/tty, /dev/console, /dev/ptmx, /dev/vc/0 stand for other devices
  if (type.starts_with("system") || type == "pty:master") return false;
  unsigned m = 0;
  return Number(f[f.size() - 3], m) && m == major && InRange(f[f.size() - 2], minor);
}

bool IsTerminalDevice(const struct stat& st) {
  if (!S_ISCHR(st.st_mode)) return false;
  const unsigned major = ::major(st.st_rdev), minor = ::minor(st.st_rdev);
  std::ifstream in(DriversFile);
  std::stringstream text;
  text << in.rdbuf();
  // An empty table counts as an unreadable one.
  if (!in || text.str().empty()) return KnownTerminal(major, minor);
  return TtyDriverDevice(text.str(), major, minor);
}

}  // namespace

bool TtyDriverDevice(std::string_view drivers, unsigned major, unsigned minor) {
  std::istringstream in{std::string(drivers)};
  for (std::string line; std::getline(in, line);) {
    if (LineMatches(line, major, minor)) return true;
  }
  return false;
}

bool TtyFind(const std::string& given, std::string& path) {
  if (!given.empty()) {
    struct stat st {};
    // A given path that is refused ends the search; the descriptors are not tried in its place.
    if (stat(given.c_str(), &st) != 0 || !IsTerminalDevice(st)) return false;
    path = given;
    return true;
  }
  // the descriptors are open already: asking them opens nothing
  for (int fd = 0; fd <= 2; ++fd) {
    if (!isatty(fd)) continue;
    char name[256];
    // A name that does not fit the buffer is an error too, and the next descriptor gets its turn.
    if (ttyname_r(fd, name, sizeof name) != 0) continue;
    path = name;
    return true;
  }
  return false;
}

bool TtyLastInput(const std::string& path, int64_t& epoch) {
  struct stat st {};
  // Checks for a character device only; that it is a terminal was settled by TtyFind.
  if (stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  epoch = static_cast<int64_t>(st.st_atime);
  return true;
}
