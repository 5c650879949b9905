#pragma once
// `velkor checkpoint`: notes the running session's progress in its journal
// (booking/JOURNAL), so that a crash loses little of it. A failure is told
// on standard error as "velkor checkpoint: …" and ends with status 1.
#include "cli/CLICMD.h"

extern const CliCommand CheckpointCommand;
