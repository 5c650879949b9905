#pragma once
// `velkor watch [--once] [--tty DEVICE]`: the watcher of watch/WATCHER,
// following whether the PC is in use while a session runs.
#include "cli/CLICMD.h"

extern const CliCommand WatchCommand;
