/*
 * Turns active time per day into text lines and back, for a file that only grows. ActiveDayBytes
 * forms the lines and AppendActiveDays adds them at the end of the file; ReadActiveDays loads the
 * whole file and ParseActiveDays adds up the lines of each date. Nothing is merged on writing, so
 * several lines for a date are normal.
 */
#include "booking/ACTDAYS.h"

#include "timedata/DOSFILE.h"
#include "timedata/ERRCODES.h"
#include "timedata/TIMEFORM.h"

namespace {

bool IsDigits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return !s.empty();
}

// "DD.MM.YYYY HH:MM:SS"
bool ParseLine(std::string_view line, int64_t& day, int64_t& seconds) {
  // 19 is 10 for the date, a blank and 8 for the time; every fixed index below relies on this
  // check.
  if (line.size() != 19 || line[10] != ' ') return false;
  const std::string_view d = line.substr(0, 10), t = line.substr(11);
  if (d[2] != '.' || d[5] != '.' || !IsDigits(d.substr(0, 2)) || !IsDigits(d.substr(3, 2)) || !IsDigits(d.substr(6)))
    return false;
  if (t[2] != ':' || t[5] != ':' || !IsDigits(t.substr(0, 2)) || !IsDigits(t.substr(3, 2)) || !IsDigits(t.substr(6)))
    return false;
  if (t[3] > '5' || t[6] > '5') return false;
  // A well-formed date that is no day does not fail the line; ParseActiveDays skips it by this
  // mark.
  if (!ParseListDate(d, day)) day = NoListedDay;
  seconds = ClockToSeconds(t);
  return true;
}

}  // namespace

std::string ActiveDayBytes(const std::vector<ActiveDay>& days) {
  std::string bytes;
  for (const ActiveDay& d : days) {
    bytes += ListDateOfDay(d.day) + " " + SecondsToClock(static_cast<int32_t>(d.seconds)) + "\r\n";
  }
  return bytes;
}

int AppendActiveDays(const std::vector<ActiveDay>& days) {
  if (days.empty()) return 0;
  TextAppend append;
  if (const int rc = BeginTextAppend(ActiveFileName, append)) return rc;
  return FinishTextAppend(append, ActiveDayBytes(days));
}

int ParseActiveDays(std::string_view bytes, ActiveSums& sums) {
  ItemReader reader = ItemsFromBytes(bytes);
  std::string line;
  while (!ItemsAtEnd(reader)) {
    if (const int rc = ReadTextItem(reader, line)) return rc;
    int64_t day = 0, seconds = 0;
    if (line.empty()) continue;
    if (!ParseLine(line, day, seconds)) return ErrTypeMismatch;
    // Adds to what the caller's map already holds; it is not cleared first.
    if (day != NoListedDay) sums[day] += seconds;
  }
  return 0;
}

int ReadActiveDays(ActiveSums& sums) {
  std::string bytes;
  const int rc = ReadWholeFile(ActiveFileName, bytes);
  if (rc == ErrFileNotFound) return 0;
  return rc ? rc : ParseActiveDays(bytes, sums);
}
