#pragma once
// `velkor repair`: the day list mended by hand in the working directory.
// Under the directory lock (finishing a change a killed program left
// pending) the list is mended as timedata/LISTMEND says, and one line
// (German) tells what was found and done. Status 1 also for a list left as
// it is because the bytes behind its mark make no entries.
#include "cli/CLICMD.h"

extern const CliCommand RepairCommand;
