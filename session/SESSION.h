#pragma once
// What a session start and a session end do to the state record and the
// day list, and the one locked read-change-write of the two files that all
// four session programs run. The changes are pure functions of the record
// and the local time, so they are tested without files or a screen.
#include <string>
#include <vector>

#include "session/BOOKING.h"
#include "timedata/CLOCK.h"
#include "timedata/VKFILES.h"

/// The record to write and the days it closes, in date order.
struct SessionChange {
  StateRecord record;
  std::vector<DayListEntry> closedDays;
  /// false: the clock stands before the record (set back); nothing is written.
  bool writes = true;
  /// The real seconds the session counted.
  int64_t booked = 0;
};

/// A new session begins at now; a recorded day before today is closed. A
/// record dated after today (the clock set back) is carried into today: its
/// time and sessions stay, nothing is listed.
SessionChange BeginSession(const StateRecord& old, const LocalTime& now);
/// The session that began at sessionStart on recordDate ends at now: its
/// real length goes to the days it touched, the start day's up to midnight,
/// each whole day between as an entry of its own, today's from midnight.
SessionChange EndSession(const StateRecord& old, const LocalTime& now);
/// The same, with the spans the machine slept during the session left out:
/// a day slept through gets no entry.
SessionChange EndSessionAwake(const StateRecord& old, const LocalTime& now, const std::vector<Span>& slept);

/// A failure: its error code and the file it concerns.
struct SessionError {
  int code = 0;
  std::string file;
};

using SessionStep = SessionChange (*)(const StateRecord&, const LocalTime&);

/// Under the lock on the current directory: reads "VKDATEN.DAX", reads the
/// clock, applies the step, appends the closed day (spelled dayList) and
/// then replaces the state file. Nothing is written after a failure.
/// A given end (a session end typed by the user) is used instead of the
/// clock unless it lies before the start of the session now recorded.
SessionError RunSessionStep(SessionStep step, const std::string& dayList, const LocalTime* end = nullptr);

/// When the session recorded began: recordDate at sessionStart; a date that
/// is no system date counts as long ago.
LocalTime SessionStartOf(const StateRecord& record);
/// Whether a is before b.
bool LocalTimeBefore(const LocalTime& a, const LocalTime& b);
