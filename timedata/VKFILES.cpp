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

int AppendDayListEntry(const DayListEntry& entry, const std::string& spelling) {
  const std::string bytes = DayListEntryBytes(entry);
  // A run that failed after its append and is run again must not close the day twice.
  std::string list;
  const int rc = ReadWholeFile(spelling, list);
  if (rc != 0 && rc != ErrFileNotFound) return rc;
  const size_t at = list.size() >= bytes.size() ? list.size() - bytes.size() : std::string::npos;
  if (at != std::string::npos && list.compare(at, bytes.size(), bytes) == 0 && (at == 0 || list[at - 1] == '\n'))
    return 0;
  return AppendFile(spelling, bytes, true);
}
