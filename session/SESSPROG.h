#pragma once
// The four session programs from start to end: their screens, their keys,
// their file work through the session step, the fatal error report and the
// behaviour without a terminal. Each returns the program's exit code; the
// backend is the terminal in the programs and memory in tests.
#include <string_view>

#include "screen/TERMINAL.h"
#include "session/SESSION.h"

int RunVkStart(ScreenBackend backend);
int RunVkStartX(ScreenBackend backend);
int RunVkStop(ScreenBackend backend);
int RunVkStopX(ScreenBackend backend);

/// The one-line German report of a failure (UTF-8), naming the error and the file.
std::string FatalReportText(std::string_view program, const SessionError& err);
