#pragma once
// Real time on local days. A wall-clock date and time of day is read through
// the time-zone rules, so that a summer-time night is as long as it really
// was; a stretch of real time, less the spans the machine slept, is given to
// the local days it touched. Pure functions of their arguments and the zone
// rules of TZ: no clock is read here. The wall times last converted are
// kept (the status line asks for the same ones every second), forgotten when
// TZ or the zone changes and on ResetAll.
#include <cstdint>
#include <string_view>
#include <vector>

#include "timedata/TIMEFORM.h"

/// The day of a system date text MM-DD-YYYY (a DayNumber).
int64_t DayOfSystemDate(std::string_view date);

/// The moments (seconds since the epoch) a wall time of a day can mean: two
/// in the hour the autumn night repeats, else one (earlier == later). A time
/// the spring night skips is moved on as the zone rules move it.
struct WallMeanings {
  int64_t earlier = 0, later = 0;
  int earlierIsDst = 0, laterIsDst = 0;
};
/// secondsOfDay counts from midnight; 86400 is the next midnight.
WallMeanings WallToEpoch(int64_t day, int32_t secondsOfDay);
/// The local midnight at which a day begins.
int64_t MidnightOf(int64_t day);
/// The moment a clock reading stands for, rounded to the whole second as the
/// time of day is: the meaning its summer-time flag names, else the earlier.
int64_t EpochOfReading(const LocalTime& t);

/// A stretch of real time, from <= to.
struct Span {
  int64_t from = 0, to = 0;
};
/// The awake seconds of each local day from firstDay to lastDay (one value a
/// day, in order): the part of session within the day, less its overlap with
/// the slept spans. Days outside [firstDay, lastDay] get nothing.
std::vector<int64_t> AwakeByDay(int64_t firstDay, int64_t lastDay, Span session, const std::vector<Span>& slept);
