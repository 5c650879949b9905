#pragma once
// The small "date" and "time" dialogue of the session end, in the manner of
// the old command interpreter: show the current value, RETURN keeps it,
// anything that is no date or time is asked for again. A typed value is the
// end of the session for the booking and must lie between the session's
// start and now; the system clock is never set. Output and input go through
// the console in video memory.
#include <string>
#include <string_view>

#include "timedata/CLOCK.h"

/// A date typed as TT.MM.JJJJ or TT.MM.JJ ("-" or "/" between as well);
/// two-digit years are 1980 to 2079. Sets year, month and day only.
bool ParseDate(std::string_view text, LocalTime& date);
/// A time typed as HH, HH:MM, HH:MM:SS or HH:MM:SS,hh ("." between as well).
/// Sets hour, minute, second and hundredths only.
bool ParseTime(std::string_view text, LocalTime& time);

/// Two-letter German weekday of a date (Mo .. So).
std::string WeekdayName(const LocalTime& date);

/// Asks for the date, then the time the session being closed ended, from
/// the console cursor on. True with end set when a value was typed (it lies
/// between start and the clock's now); false when both were kept with
/// RETURN: the session then ends when it is booked. Ends at the start of
/// the line after its last one.
bool AskSessionEnd(const LocalTime& start, LocalTime& end);
