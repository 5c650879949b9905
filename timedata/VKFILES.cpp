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
  if (rc == 0) rc = ReadIntBetween(reader, -DayTotalLimit, DayTotalLimit, r.dayTotal);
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

int WriteStateRecord(const StateRecord& record) {
  const std::string bytes = StateRecordBytes(record);
  // a record the next program would refuse would lock the user out
  StateRecord check;
  if (const int rc = ParseStateRecord(bytes, check)) return rc;
  return ReplaceFile(StateFileName, bytes);
}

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

std::string LastListedDate(std::string_view tail, bool fromStart) {
  std::string_view rest = tail;
  if (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
  // back over the last three lines: the entry's date is the first of them
  size_t begin = rest.size();
  for (int line = 0; line < 3; ++line) {
    if (line > 0) {
      if (begin == 0) return "";  // fewer lines than one entry
      --begin;                    // onto the line end before it
    }
    const size_t nl = begin == 0 ? std::string_view::npos : rest.rfind('\n', begin - 1);
    if (nl == std::string_view::npos && !fromStart) return "";  // the line starts before the tail
    begin = nl == std::string_view::npos ? 0 : nl + 1;
  }
  ItemReader reader = ItemsFromBytes(rest.substr(begin));
  std::string date;
  return ReadTextItem(reader, date) == 0 ? date : "";
}

int AppendDayListEntries(const std::vector<DayListEntry>& entries, const std::string& spelling) {
  TextAppend append;
  if (const int rc = BeginTextAppend(spelling, append)) return rc;
  const std::string last = LastListedDate(append.tail, append.fromStart);
  size_t first = 0;
  for (size_t i = 0; i < entries.size(); ++i)
    if (!last.empty() && entries[i].entryDate == last) first = i + 1;
  std::string bytes;
  for (size_t i = first; i < entries.size(); ++i) bytes += DayListEntryBytes(entries[i]);
  return FinishTextAppend(append, bytes);
}

int AppendDayListEntry(const DayListEntry& entry, const std::string& spelling) {
  return AppendDayListEntries({entry}, spelling);
}
