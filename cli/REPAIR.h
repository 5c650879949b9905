#pragma once
// `velkor repair`: the day list mended by hand in the working directory.
// Under the directory lock (finishing a change a killed program left
// pending) the list is mended as timedata/LISTMEND says, and one line
// (German) tells what was found and done. Status 1 also for a list left as
// it is because the bytes behind its mark make no entries.
//
// `velkor repair --check` compares the session log with the day list and
// the state file and says, a line per day, where the log replayed does not
// give their figures (status 1), or that it does. It changes no file, takes
// no lock and finishes no pending change: it reads the files as that change
// will leave them.
#include "cli/CLICMD.h"

extern const CliCommand RepairCommand;
