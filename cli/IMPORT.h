#pragma once
// `velkor import --wtmp [FILE] [--user NAME] [--dry-run]`: what happened
// before the meter was installed, from the logins the system kept in wtmp
// (default /var/log/wtmp): the user's logins with a known end (booking/
// LOGINS), those at once on several terminals merged, booked as sessions on
// the days before the first day the record knows, as one correction with
// one line in the corrections' log and one undo. --dry-run lists the logins
// and what would be booked, and writes nothing. A file that is no utmp is
// refused (status 1); records of no known type are passed over and counted.
#include "cli/CLICMD.h"

extern const CliCommand ImportCommand;
