#pragma once
// The status line of the main screen: row 25 with the running session,
// today's time, today's session count and the overall total, and the time
// of day at row 1, column 72, redrawn once a second by the periodic timer
// event; the date at row 1, column 2 when it has changed (midnight). The figures come from the state file as read at start-up and from
// the clock.
#include <string>

#include "timedata/CLOCK.h"

/// The handler of the one-second timer event.
void StatusLineTick();

/// Sets the timer event to period 1 with StatusLineTick and switches it on
/// (start-up; the countdown puts it back this way after it counted).
void StatusLineStart();

/// The 78 characters of row 25 for the given moment (code page 437).
std::string StatusLineText(const LocalTime& now);
