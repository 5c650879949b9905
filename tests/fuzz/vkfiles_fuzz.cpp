// The state-file and day-list readers (and the reader of the day list's last
// dates, and the mending of its marks) take any bytes without crashing, and a state record they accept
// writes back to bytes that read the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "timedata/LISTMEND.h"
#include "timedata/VKFILES.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  StateRecord record;
  if (ParseStateRecord(bytes, record) == 0) {
    StateRecord again;
    if (ParseStateRecord(StateRecordBytes(record), again) != 0 || again.recordDay != record.recordDay ||
        again.sessionStart != record.sessionStart || again.dayTotal != record.dayTotal ||
        again.grandTotal != record.grandTotal || again.sessionCount != record.sessionCount)
      std::abort();
  }
  // the day-list guard reads a tail cut anywhere
  TrailingListedDates(bytes, size % 2 == 0);
  ItemReader reader = ItemsFromBytes(bytes);
  DayListEntry entry;
  for (int n = 0; n < 100000 && !ItemsAtEnd(reader); ++n)
    if (ReadDayListEntry(reader, entry) != 0) break;
  // a list made whole again holds no mark and reads to its end
  const ListMend mend = ExamineDayList(bytes);
  if (mend.shape == ListShape::Hidden) {
    const std::string mended = DayListBytes(mend.entries);
    if (ExamineDayList(mended).shape != ListShape::Clean || ExamineDayList(mended).visible != mend.entries.size())
      std::abort();
  }
  return 0;
}
