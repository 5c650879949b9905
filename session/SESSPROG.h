#pragma once
// The four session programs from start to end: their screens, their keys,
// their file work through the session step, the fatal error report and the
// behaviour without a terminal. Each returns the program's exit code. The
// caller opens the screen (the terminal in the programs, memory in tests)
// and says whether that succeeded; each program closes it.
#include <string>
#include <string_view>

#include "booking/SESSION.h"

int RunVkStart(bool screenOpen);
int RunVkStartX(bool screenOpen);
int RunVkStop(bool screenOpen);
int RunVkStopX(bool screenOpen);

/// The one-line German report of a failure (UTF-8), naming the error and the file.
std::string FatalReportText(std::string_view program, const SessionError& err);
