#pragma once
// The active-time day file "VKAKTIV.DAX": one line for each day a session
// end books active time to, "DD.MM.YYYY HH:MM:SS" (the list date and that
// session's active time on it) with CR LF, appended whole and fsynced as the
// day list is. A day with several sessions has several lines; the readers
// add them. A day without a line has no known active time.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "booking/ACTIVE.h"

constexpr const char* ActiveFileName = "VKAKTIV.DAX";

std::string ActiveDayBytes(const std::vector<ActiveDay>& days);
/// Appends the days' lines (nothing for none) in the current directory.
int AppendActiveDays(const std::vector<ActiveDay>& days);

/// The active seconds of each day (a DayNumber), the lines of a date added.
using ActiveSums = std::map<int64_t, int64_t>;
/// 13 when a line is no date and time; a line of a date that is no day
/// (31.02.) counts for none.
int ParseActiveDays(std::string_view bytes, ActiveSums& sums);
/// As ParseActiveDays; a missing file is no error (no day known).
int ReadActiveDays(ActiveSums& sums);
