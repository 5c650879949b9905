#pragma once
// What the subcommands of `velkor` read in the working directory, each
// failure told as one line naming the file: the state record, the booked
// active time, the session log's days, the clocks with the running
// session's journal, and from them the live figures of `status` and
// `metrics`. Nothing is written here.
// Pre for all: the current directory is the working directory.
#include <cstdint>
#include <string>
#include <vector>

#include "booking/ACTDAYS.h"
#include "booking/JOURNAL.h"
#include "booking/SESSLOG.h"
#include "booking/SESSION.h"
#include "figures/FIGURES.h"
#include "timedata/VKFILES.h"

/// 0, or VelkorFileError with err.
int ReadRecordFor(StateRecord& record, std::string& err);
int ReadBookedActiveFor(ActiveSums& booked, std::string& err);
/// The session log's lines of the days from to to (a damaged line named
/// with where it stands).
int ReadLogFor(int64_t from, int64_t to, std::vector<LogLine>& lines, std::string& err);
/// The clocks and the journal now; a journal there that cannot be read is an
/// error: without it a running session would be told as none.
int NowHere(const StateRecord& record, Journal& journal, SessionNow& now, std::string& err);
/// The figures a session end now would leave. A damaged active-time file
/// costs the active time only (unknown then, why in err), not the figures
/// that monitoring reads: the status stays 0.
int ReadLive(LiveFigures& live, std::string& err);
