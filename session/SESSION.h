#pragma once
// What a session start and a session end do to the state record and the
// day list, and the one locked read-change-write of the two files that all
// four session programs run. The changes are pure functions of the record
// and the local time, so they are tested without files or a screen.
#include <string>

#include "timedata/CLOCK.h"
#include "timedata/VKFILES.h"

/// The record to write and, when the recorded day is over, its day-list entry.
struct SessionChange {
  StateRecord record;
  bool closesDay = false;
  DayListEntry entry;
};

/// A new session begins at now; a recorded day that is not today is closed.
SessionChange BeginSession(const StateRecord& old, const LocalTime& now);
/// The session that began at sessionStart ends at now and is counted.
SessionChange EndSession(const StateRecord& old, const LocalTime& now);

/// A failure: its error code and the file it concerns.
struct SessionError {
  int code = 0;
  std::string file;
};

using SessionStep = SessionChange (*)(const StateRecord&, const LocalTime&);

/// Under the lock on the current directory: reads "VKDATEN.DAX", reads the
/// clock, applies the step, appends the closed day (spelled dayList) and
/// then replaces the state file. Nothing is written after a failure.
SessionError RunSessionStep(SessionStep step, const std::string& dayList);
