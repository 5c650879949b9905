#pragma once
// A sample history for a new working directory, so that the month views,
// the export and the chart have something to show: about 14 months of
// plausible days up to yesterday, made from a fixed seed. Each day's use
// follows from the seed and its date alone, so a history made a day later
// has the same days plus one. It is the history the session programs would
// have left: the last day of use is still in the state record, every earlier
// one in the day list, and the grand total is the sum of them all.
#include <cstdint>
#include <vector>

#include "timedata/VKFILES.h"

constexpr uint64_t SampleSeed = 19940303;

struct SampleHistory {
  std::vector<DayListEntry> days;  // closed days of use, oldest first
  StateRecord state;               // the last day of use, not yet closed
};

/// The history up to the day before year-month-day.
SampleHistory MakeSampleHistory(int year, int month, int day, uint64_t seed = SampleSeed);

/// Whether the current directory holds a state file or a day list (any case).
bool SampleFilesExist();
/// Writes both files into the current directory: 0, or the error code.
int WriteSampleHistory(const SampleHistory& history);
