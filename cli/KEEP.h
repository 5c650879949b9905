#pragma once
// `velkor keep [--login PID | --desktop | --display] [--interval SECONDS] |
// --status`: the keeper of the sessions (watch/KEEPER) run as the user's
// service, a login handed to it by a hook, or what keeps now. The metrics
// file it refreshes is the one velkor-setup --metrics chose (its directory
// is the first line of ".metrics" in the working directory).
#include "cli/CLICMD.h"

constexpr const char* MetricsSettingName = ".metrics";

extern const CliCommand KeepCommand;
