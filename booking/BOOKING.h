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

/// The moments (seconds since the epoch) a wall time of a day can mean: two
/// in the hour the autumn night repeats, else one (earlier == later). A time
/// the spring night skips is moved on as the zone rules move it.
struct WallMeanings {
  int64_t earlier = 0, later = 0;
  int earlierIsDst = 0, laterIsDst = 0;
};
/// secondsOfDay counts from midnight; 86400 is the next midnight.
WallMeanings WallToEpoch(int64_t day, int32_t secondsOfDay);
/// The local midnight at which a day begins: its first second. A day the
/// zone skipped (Pacific/Apia's 30.12.2011) begins where the next one does.
int64_t MidnightOf(int64_t day);
/// The local day of a moment (a DayNumber).
int64_t DayOfEpoch(int64_t epoch);
/// The moment a clock reading stands for, rounded to the whole second as the
/// time of day is: the meaning its summer-time flag names, else the earlier.
int64_t EpochOfReading(const LocalTime& t);

/// A stretch of real time, from <= to.
struct Span {
  int64_t from = 0, to = 0;
};
/// The awake seconds of a session on one local day.
struct DayShare {
  int64_t day = 0;
  int64_t seconds = 0;
};
/// The awake time of a session on the local days from firstDay to lastDay:
/// the session less its overlap with the slept spans. The first day takes
/// what lies before its end, the last day what lies after its midnight.
struct DayShares {
  int64_t total = 0;
  int64_t first = 0, last = 0;  // both the total when firstDay == lastDay
  std::vector<DayShare> between;  // the days between with awake time, in order
};
/// The sums cost the same for a session of one day and of a million; the
/// days between are listed only when asked for (listDays), one a day.
DayShares AwakeShares(int64_t firstDay, int64_t lastDay, Span session, const std::vector<Span>& slept, bool listDays);

/// A session's awake time on one local day as a stretch: its first and its
/// last awake second there (slept time inside it left out of seconds).
struct DayPiece {
  int64_t day = 0;
  int64_t from = 0, to = 0;
  int64_t seconds = 0;
};
/// The days of AwakeShares that get awake time, each as its piece, in
/// order: the same days and seconds, one a day.
std::vector<DayPiece> AwakePieces(int64_t firstDay, int64_t lastDay, Span session, const std::vector<Span>& slept);
