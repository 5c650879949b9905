#pragma once
// `velkor metrics [--output FILE]`: the live figures in the Prometheus text
// format, printed or put in FILE in one step (a relative FILE is the
// caller's, not of --dir), so that a collector never reads half of it.
#include "cli/CLICMD.h"

extern const CliCommand MetricsCommand;
