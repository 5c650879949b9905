#include "cli/KEEP.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "cli/VELKOR.h"
#include "timedata/DOSFILE.h"
#include "watch/KEEPER.h"

namespace {

constexpr int kMaxInterval = 86400;

// The directory of velkor-setup --metrics, "" for none.
std::string MetricsDir() {
  std::string bytes;
  if (ReadWholeFile(MetricsSettingName, bytes) != 0) return "";
  const size_t nl = bytes.find('\n');
  return bytes.substr(0, nl);
}

bool RefreshMetricsFile(std::string& err) {
  const std::string dir = MetricsDir();
  if (dir.empty()) return true;
  std::string out;
  if (RunVelkor({"metrics", "--output", dir + "/velkor.prom"}, out, err) == VelkorOk) return true;
  while (!err.empty() && err.back() == '\n') err.pop_back();
  if (err.starts_with("velkor: ")) err.erase(0, 8);
  return false;
}

// The terminal the hook runs on: the login's own.
std::string Terminal() {
  for (int fd = 0; fd <= 2; ++fd) {
    char name[256];
    if (isatty(fd) && ttyname_r(fd, name, sizeof name) == 0) return name;
  }
  return "";
}

std::string Display() {
  const char* d = std::getenv("DISPLAY");
  return d ? d : "";
}

// What the hook hands over; false with err when there is nothing to hand.
bool MakeNote(const KeepRequest& r, LoginNote& note, std::string& err) {
  int64_t pid = r.loginPid;
  // started by the desktop's session manager: its end is the desktop's
  if (r.desktop && getppid() > 1) pid = getppid();
  if (pid > 0) {
    note.pidfd = OpenOwnPidfd(pid);
    if (note.pidfd < 0) {
      err = "keep: kein laufender Prozess " + std::to_string(pid) + " dieses Benutzers";
      return false;
    }
    note.pid = pid;
    note.tty = Terminal();
  }
  if (r.desktop || r.display) note.display = Display();
  if (note.pidfd < 0 && note.display.empty()) {
    err = "keep: keine Anzeige (DISPLAY ist nicht gesetzt)";
    return false;
  }
  return true;
}

}  // namespace

bool CheckKeep(const KeepRequest& r, std::string& err) {
  const int ways = (r.loginPid != 0 || r.display) + r.desktop;
  if (r.status && (ways || r.interval != KeepDefaultInterval)) {
    err = "--status geht nur allein";
    return false;
  }
  if (ways > 1) {
    err = "--desktop geht nicht mit --login oder --display";
    return false;
  }
  if (r.loginPid < 0) {
    err = "--login braucht eine Prozessnummer";
    return false;
  }
  if (r.interval < 1 || r.interval > kMaxInterval) {
    err = "--interval braucht Sekunden von 1 bis 86400";
    return false;
  }
  return true;
}

int RunKeepCommand(const KeepRequest& r, std::string& out, std::string& err) {
  if (r.status) {
    out = KeeperStatus();
    return VelkorOk;
  }
  KeepOptions options;
  options.interval = r.interval;
  options.refreshMetrics = RefreshMetricsFile;
  if (r.loginPid == 0 && !r.desktop && !r.display) return RunKeeper(options, err);
  // a hook's failure is told in the system journal: its output goes nowhere
  LoginNote note;
  int rc = MakeNote(r, note, err) ? HandLogin(options, note, err) : VelkorFileError;
  if (note.pidfd >= 0) close(note.pidfd);
  if (rc != VelkorOk) {
    KeeperLog("velkor " + err);
    err.clear();
  }
  return rc;
}
