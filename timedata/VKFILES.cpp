#include "timedata/VKFILES.h"

#include "timedata/ERRCODES.h"
#include "timedata/TIMEFORM.h"

namespace {

const char* const kLineEnd = "\r\n";

int ReadDate(ItemReader& reader, std::string& date) {
  if (const int rc = ReadTextItem(reader, date)) return rc;
  return IsSystemDate(date) ? 0 : ErrTypeMismatch;
}

// A number that is out of the range the record's arithmetic relies on.
int ReadIntBetween(ItemReader& reader, int32_t low, int32_t high, int32_t& value) {
  if (const int rc = ReadIntItem(reader, value)) return rc;
  return value >= low && value <= high ? 0 : ErrTypeMismatch;
}

int ReadTotalText(ItemReader& reader, std::string& total) {
  if (const int rc = ReadTextItem(reader, total)) return rc;
  return IsTotalText(total) ? 0 : ErrTypeMismatch;
}

}  // namespace

int ParseStateRecord(std::string_view bytes, StateRecord& record) {
  ItemReader reader = ItemsFromBytes(bytes);
  StateRecord r;
  int rc = ReadDate(reader, r.recordDate);
  if (rc == 0) rc = ReadIntBetween(reader, 0, 86400, r.sessionStart);
  if (rc == 0) rc = ReadIntBetween(reader, -359999, 359999, r.dayTotal);
  if (rc == 0) rc = ReadTotalText(reader, r.grandTotal);
  if (rc == 0) rc = ReadIntItem(reader, r.sessionCount);
  if (rc == 0) record = r;
  return rc;
}

int ReadStateRecord(StateRecord& record) {
  std::string bytes;
  if (const int rc = ReadWholeFile(StateFileName, bytes)) return rc;
  return ParseStateRecord(bytes, record);
}

std::string StateRecordBytes(const StateRecord& r) {
  return r.recordDate + kLineEnd + IntItem(r.sessionStart) + kLineEnd + IntItem(r.dayTotal) + kLineEnd +
         r.grandTotal + kLineEnd + IntItem(r.sessionCount) + kLineEnd;
}

int WriteStateRecord(const StateRecord& record) { return ReplaceFile(StateFileName, StateRecordBytes(record)); }

int ReadDayListEntry(ItemReader& reader, DayListEntry& entry) {
  DayListEntry e;
  int rc = ReadTextItem(reader, e.entryDate);
  if (rc == 0) rc = ReadTextItem(reader, e.entryTotal);
  if (rc == 0) rc = ReadIntItem(reader, e.entrySessions);
  if (rc == 0) entry = e;
  return rc;
}

std::string DayListEntryBytes(const DayListEntry& e) {
  return e.entryDate + kLineEnd + e.entryTotal + kLineEnd + IntItem(e.entrySessions) + kLineEnd;
}

namespace {

// The date line of the list's last whole entry, empty when there is none.
std::string LastListedDate(std::string_view list) {
  ItemReader reader = ItemsFromBytes(list);
  std::string last;
  DayListEntry e;
  while (!ItemsAtEnd(reader) && ReadDayListEntry(reader, e) == 0) last = e.entryDate;
  return last;
}

}  // namespace

int AppendDayListEntry(const DayListEntry& entry, const std::string& spelling) {
  return AppendDayListEntries({entry}, spelling);
}

int AppendDayListEntries(const std::vector<DayListEntry>& entries, const std::string& spelling) {
  // A run that failed after its append and a run after it must not close a day twice.
  std::string list;
  const int rc = ReadWholeFile(spelling, list);
  if (rc != 0 && rc != ErrFileNotFound) return rc;
  const std::string last = LastListedDate(list);
  size_t first = 0;
  for (size_t i = entries.size(); i-- > 0;)
    if (!last.empty() && entries[i].entryDate == last) {
      first = i + 1;
      break;
    }
  std::string bytes;
  for (size_t i = first; i < entries.size(); ++i) bytes += DayListEntryBytes(entries[i]);
  return bytes.empty() ? 0 : AppendFile(spelling, bytes, true);
}
