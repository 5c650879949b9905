/*
 * Turns the keep options into a KeepRequest, then into a job that prints the status, runs the
 * keeper or hands one login to it. Prepare checks the combinations before the job runs, so Run can
 * tell the three cases apart by its fields alone. For a login, MakeNote fills a LoginNote that
 * HandLogin passes on, and Run closes the process descriptor in it. The keeper gets
 * RefreshMetricsFile as a callback.
 */
#include "cli/KEEP.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "cli/VELKOR.h"
#include "timedata/DOSFILE.h"
#include "timedata/NOTICE.h"
#include "watch/KEEPER.h"

namespace {

// The error text in Prepare spells this limit out too, so the two change together.
constexpr int kMaxInterval = 86400;

constexpr CliOption Options[] = {
    {.option = "--login", .takesValue = true, .valueKind = "pid"},
    {.option = "--desktop"},
    {.option = "--display"},
    {.option = "--interval", .takesValue = true, .valueKind = "seconds"},
    {.option = "--status"},
};

// With every field at its default the request means: be the keeper.
struct KeepRequest {
  bool status = false;
  int64_t loginPid = 0;  // --login PID
  bool desktop = false;  // --desktop: the caller's parent and its X display
  bool display = false;  // --display: the X display alone (or with --login)
  int interval = KeepDefaultInterval;
};

// The directory of velkor-setup --metrics, "" for none.
std::string MetricsDir() {
  std::string bytes;
  if (ReadWholeFile(MetricsSettingName, bytes) != 0) return "";
  // Without a newline find gives npos and the whole content counts as the directory; a file
  // beginning with a newline means none.
  return bytes.substr(0, bytes.find('\n'));
}

// True also when no directory is set: having nothing to refresh is no failure.
bool RefreshMetricsFile(std::string& err) {
  const std::string dir = MetricsDir();
  if (dir.empty()) return true;
  std::string out;
  if (RunVelkor({"metrics", "--output", dir + "/velkor.prom"}, out, err) == VelkorOk) return true;
  while (!err.empty() && err.back() == '\n') err.pop_back();
  // The prefix is 8 characters long; it and the trailing newlines go, so that the caller gets the
  // bare message to put into its own.
  if (err.starts_with("velkor: ")) err.erase(0, 8);
  return false;
}

// The terminal the hook runs on: the login's own.
std::string Terminal() {
  // All three standard descriptors are tried, because a hook may have some of them redirected; the
  // first that is a terminal with a name wins.
  for (int fd = 0; fd <= 2; ++fd) {
    char name[256];
    if (isatty(fd) && ttyname_r(fd, name, sizeof name) == 0) return name;
  }
  return "";
}

std::string Display() {
  const char* d = std::getenv("DISPLAY");
  // A std::string must not be built from a null pointer, so an unset DISPLAY becomes an empty one.
  return d ? d : "";
}

// What the hook hands over; false with err when there is nothing to hand.
bool MakeNote(const KeepRequest& r, LoginNote& note, std::string& err) {
  int64_t pid = r.loginPid;
  // started by the desktop's session manager: its end is the desktop's
  if (r.desktop && getppid() > 1) pid = getppid();
  if (pid > 0) {
    // The descriptor keeps meaning this very process even if its number is given out again. It
    // belongs to the note, and Run closes it.
    note.pidfd = OpenOwnPidfd(pid);
    if (note.pidfd < 0) {
      err = "keep: kein laufender Prozess " + std::to_string(pid) + " dieses Benutzers";
      return false;
    }
    note.pid = pid;
    note.tty = Terminal();
  }
  if (r.desktop || r.display) note.display = Display();
  // A process without a display is enough, and so is a display without a process. With --desktop
  // and a parent of 1 no process is taken, so DISPLAY alone decides.
  if (note.pidfd < 0 && note.display.empty()) {
    err = "keep: keine Anzeige (DISPLAY ist nicht gesetzt)";
    return false;
  }
  return true;
}

int Run(const KeepRequest& r, std::string& out, std::string& err) {
  if (r.status) {
    out = KeeperStatus();
    return VelkorOk;
  }
  KeepOptions options;
  options.interval = r.interval;
  options.refreshMetrics = RefreshMetricsFile;
  // --interval alone still ends here: it sets the keeper up but names no login.
  if (r.loginPid == 0 && !r.desktop && !r.display) return RunKeeper(options, err);
  // a hook's failure is told in the system journal: its output goes nowhere
  LoginNote note;
  const int rc = MakeNote(r, note, err) ? HandLogin(options, note, err) : VelkorFileError;
  // Closed only after HandLogin has used it, and also when MakeNote failed.
  if (note.pidfd >= 0) close(note.pidfd);
  if (rc != VelkorOk) {
    SayNotice("velkor " + err);
    err.clear();
  }
  return rc;
}

// A whole number from 1 to max, else 0.
int64_t Number(const std::string& v, int64_t max) {
  // At most ten digits reach stoll, so it can't overflow or throw. Since 0 means refused, "0" is
  // refused as well; with max 86400, "86400" passes and "86401" gives 0.
  if (v.empty() || v.size() > 10 || v.find_first_not_of("0123456789") != std::string::npos) return 0;
  const int64_t n = std::stoll(v);
  return n <= max ? n : 0;
}

bool Prepare(const CliCall& call, CliJob& job, std::string& err) {
  KeepRequest r;
  r.status = CliHas(call, "--status");
  r.desktop = CliHas(call, "--desktop");
  r.display = CliHas(call, "--display");
  const bool login = CliHas(call, "--login");
  // The assignment inside the condition is meant: it stores the number and tests it for 0 in one
  // go.
  if (login && !(r.loginPid = Number(CliValue(call, "--login"), 1LL << 31))) {
    err = "--login braucht eine Prozessnummer";
    return false;
  }
  if (CliHas(call, "--interval") && !(r.interval = static_cast<int>(Number(CliValue(call, "--interval"), kMaxInterval)))) {
    err = "--interval braucht Sekunden von 1 bis 86400";
    return false;
  }
  // --dir only chooses the working directory and may stand beside --status; --interval may not.
  const bool others = std::any_of(call.options.begin(), call.options.end(),
                                  [](const auto& o) { return o.first != "--dir" && o.first != "--status"; });
  if (r.status && others) {
    err = "--status geht nur allein";
    return false;
  }
  if (r.desktop && (login || r.display)) {
    err = "--desktop geht nicht mit --login oder --display";
    return false;
  }
  // The request is captured by value, because the job runs after Prepare and its locals are gone.
  job = [r](std::string& out, std::string& err) { return Run(r, out, err); };
  return true;
}

}  // namespace

const CliCommand KeepCommand = {
    .name = "keep",
    .usage = "  keep [--login PID | --desktop | --display] [--interval SEKUNDEN] | --status\n"
             "                           der Hüter der Sitzungen: beginnt sie mit der ersten\n"
             "                           Anmeldung, sichert sie alle 5 Minuten, vermerkt die\n"
             "                           aktive Zeit und beendet sie mit der letzten Abmeldung;\n"
             "                           --login, --desktop und --display übergeben ihm eine\n"
             "                           Anmeldung, --status zeigt, wer hütet\n",
    .options = Options,
    .prepare = Prepare,
};
