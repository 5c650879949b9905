#pragma once
// `velkor status [--json]`: the running session, today's time and sessions
// and the overall total as one German line or a JSON object.
#include "cli/CLICMD.h"

extern const CliCommand StatusCommand;
