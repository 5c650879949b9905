// The journal's reader takes any bytes without crashing; a journal it
// accepts writes back to the same bytes, and a session end booked with it
// (sleep spans of any shape) stays within the session.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "booking/SESSION.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool utc = (setenv("TZ", "UTC", 1), tzset(), true);
  (void)utc;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Journal journal;
  if (ParseJournal(bytes, journal) != 0) return 0;
  Journal again;
  if (ParseJournal(JournalBytes(journal), again) != 0 || JournalBytes(again) != JournalBytes(journal)) std::abort();
  // an end and a last checkpoint a few days after the record's date, so that
  // the days to book stay few (every day costs the zone rules' work)
  const int64_t day = journal.record.recordDay;
  const int64_t midnight = MidnightOf(day);
  if (journal.last.wall < midnight - 86400 * 40 || journal.last.wall > midnight + 86400 * 40) return 0;
  SessionNow now;
  now.local = DateOfDay(day + static_cast<int64_t>(size % 40));
  now.local.hour = static_cast<int>(size % 24);
  now.reading = journal.last;
  now.journal = &journal;
  const SessionChange c = EndStep(journal.record, now);
  if (c.booked < 0) std::abort();
  BeginStep(journal.record, now);
  return 0;
}
