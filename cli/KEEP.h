#pragma once
// `velkor keep`: the keeper of the sessions (watch/KEEPER) run as the
// user's service, a login handed to it by a hook (--login, --desktop,
// --display), or what runs now (--status). The metrics file it refreshes
// is the one velkor-setup --metrics chose (its directory in ".metrics").
#include <cstdint>
#include <string>

constexpr const char* MetricsSettingName = ".metrics";

struct KeepRequest {
  bool status = false;
  int64_t loginPid = 0;  // --login PID
  bool desktop = false;  // --desktop: the caller's parent and its X display
  bool display = false;  // --display: the X display alone (or with --login)
  int interval = 300;    // --interval SECONDS
};

/// Whether the arguments make sense (a process id, an interval of 1 to
/// 86400 s, --status alone); false with err.
bool CheckKeep(const KeepRequest& r, std::string& err);
/// The exit status; out gets the lines of --status, err the line of a failure.
int RunKeepCommand(const KeepRequest& r, std::string& out, std::string& err);
