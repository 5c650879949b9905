#include "timedata/VKFILES.h"

#include <algorithm>

#include "timedata/ERRCODES.h"
#include "timedata/TIMEFORM.h"

namespace {

const char* const kLineEnd = "\r\n";

// 01-01-1980 is the first day a DOS clock can show: an earlier record (or
// one of a day that never was) is damaged, and booking from it would count
// decades, or list days that do not exist.
int ReadDate(ItemReader& reader, int64_t& day) {
  std::string date;
  if (const int rc = ReadTextItem(reader, date)) return rc;
  return ParseSystemDate(date, day) && day >= DayNumber(1980, 1, 1) ? 0 : ErrTypeMismatch;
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
  int rc = ReadDate(reader, r.recordDay);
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
  return SystemDateOfDay(r.recordDay) + kLineEnd + IntItem(r.sessionStart) + kLineEnd + IntItem(r.dayTotal) + kLineEnd +
         r.grandTotal + kLineEnd + IntItem(r.sessionCount) + kLineEnd;
}

int WriteStateRecord(const StateRecord& record) {
  const std::string bytes = StateRecordBytes(record);
  // a record the next program would refuse would lock the user out
  StateRecord check;
  if (const int rc = ParseStateRecord(bytes, check)) return rc;
  return ReplaceFile(StateFileName, bytes);
}

int ReadListedTexts(ItemReader& reader, DayListEntry& entry) {
  // straight into the entry, whose strings keep their room from the last one: the reports read every entry
  int rc = ReadTextItem(reader, entry.entryDate);
  if (rc == 0) rc = ReadTextItem(reader, entry.entryTotal);
  if (rc == 0) rc = ReadCountItem(reader, entry.entrySessions);
  entry.entryDay = NoListedDay;
  entry.entrySeconds = 0;
  return rc;
}

void ReadListedFigures(DayListEntry& entry) {
  if (!ParseListDate(entry.entryDate, entry.entryDay)) entry.entryDay = NoListedDay;
  entry.entrySeconds = ListedSeconds(entry.entryTotal);
}

int ReadDayListEntry(ItemReader& reader, DayListEntry& entry) {
  const int rc = ReadListedTexts(reader, entry);
  ReadListedFigures(entry);
  return rc;
}

DayListEntry ListEntry(int64_t day, int64_t seconds, int16_t sessions) {
  return DayListEntry{ListDateOfDay(day), SecondsToClock(static_cast<int32_t>(seconds)), sessions, day, seconds};
}

int SplitListedTail(std::string_view bytes, size_t most, std::vector<DayListEntry>& tail, std::vector<size_t>& at) {
  tail.clear();
  at.clear();
  if (bytes.find('\x1a') != std::string_view::npos || most == 0) return ErrTypeMismatch;
  ItemReader reader = ItemsFromBytes(bytes);
  std::vector<size_t> starts;
  DayListEntry e;
  while (!ItemsAtEnd(reader)) {
    starts.push_back(reader.pos);
    if (ReadDayListEntry(reader, e) != 0) return ErrTypeMismatch;
  }
  if (starts.empty()) return ErrTypeMismatch;
  const size_t first = starts.size() > most ? starts.size() - most : 0;
  reader.pos = starts[first];
  for (size_t i = first; i < starts.size(); ++i) {
    ReadDayListEntry(reader, e);
    tail.push_back(e);
    at.push_back(starts[i]);
  }
  return 0;
}

std::string DayListEntryBytes(const DayListEntry& e) {
  return e.entryDate + kLineEnd + e.entryTotal + kLineEnd + IntItem(e.entrySessions) + kLineEnd;
}

std::string DayListBytes(const std::vector<DayListEntry>& entries) {
  std::string bytes;
  for (const DayListEntry& e : entries) bytes += DayListEntryBytes(e);
  return bytes;
}

std::vector<DayListEntry> TrailingListedEntries(std::string_view tail, bool fromStart) {
  if (!fromStart) {  // the first line may begin before the tail
    const size_t nl = tail.find('\n');
    tail.remove_prefix(nl == std::string_view::npos ? tail.size() : nl + 1);
  }
  // entries are told from the end, three lines each: the first lines that make no whole entry are skipped
  size_t lines = static_cast<size_t>(std::count(tail.begin(), tail.end(), '\n'));
  if (!tail.empty() && tail.back() != '\n') ++lines;
  for (size_t skip = lines % 3; skip > 0; --skip) tail.remove_prefix(tail.find('\n') + 1);
  ItemReader reader = ItemsFromBytes(tail);
  std::vector<DayListEntry> entries;
  DayListEntry e;
  while (ReadDayListEntry(reader, e) == 0) entries.push_back(e);
  return entries;
}

std::vector<std::string> TrailingListedDates(std::string_view tail, bool fromStart) {
  std::vector<std::string> dates;
  for (const DayListEntry& e : TrailingListedEntries(tail, fromStart)) dates.push_back(e.entryDate);
  return dates;
}

namespace {

// Where a failed run's entries end the list: from the last entry dated as
// the first new one, the dates rise to the end (a run appends days in date
// order). Those dates are listed already; npos when there is no such run.
size_t ListedRun(const std::vector<DayListEntry>& had, int64_t firstNew) {
  size_t run = had.size();
  while (run > 0 && had[run - 1].entryDay != NoListedDay &&
         (run == had.size() || had[run - 1].entryDay < had[run].entryDay)) {
    --run;
    if (had[run].entryDay == firstNew) return run;
  }
  return std::string::npos;
}

}  // namespace

namespace {

// The entries' bytes with those of a failed run's append left out (see AppendDayListEntries).
std::string NewEntryBytes(const std::vector<DayListEntry>& entries, std::string_view tail, bool fromStart,
                          ListedBefore& listed) {
  const std::vector<DayListEntry> had = TrailingListedEntries(tail, fromStart);
  const size_t run = entries.empty() ? std::string::npos : ListedRun(had, entries.front().entryDay);
  if (run != std::string::npos) listed.run.assign(had.begin() + static_cast<long>(run), had.end());
  std::string bytes;
  for (const DayListEntry& e : entries) {
    const bool there = run != std::string::npos &&
                       std::any_of(listed.run.begin(), listed.run.end(),
                                   [&e](const DayListEntry& l) { return l.entryDay == e.entryDay; });
    if (there)
      listed.skipped.push_back(e);
    else
      bytes += DayListEntryBytes(e);
  }
  return bytes;
}

}  // namespace

int AppendDayListEntries(const std::vector<DayListEntry>& entries, const std::string& spelling, ListedBefore* found) {
  TextAppend append;
  if (const int rc = BeginTextAppend(spelling, append)) return rc;
  ListedBefore listed;
  const std::string bytes = NewEntryBytes(entries, append.tail, append.fromStart, listed);
  const int rc = FinishTextAppend(append, bytes);
  if (rc == 0 && found) *found = listed;
  return rc;
}

int PlanDayListEntries(const std::vector<DayListEntry>& entries, const std::string& spelling, std::string& bytes,
                       int64_t& offset, ListedBefore* found) {
  TextAppend append;
  if (const int rc = BeginTextAppend(spelling, append)) return rc;
  ListedBefore listed;
  const std::string added = NewEntryBytes(entries, append.tail, append.fromStart, listed);
  const int rc = PlanTextAppend(append, added, offset, bytes);
  if (rc == 0 && found) *found = listed;
  return rc;
}

namespace {

// The list with the entries in front of the mark; "" when none is new.
int InsertedList(const std::vector<DayListEntry>& entries, const std::string& spelling, size_t mark, std::string& out,
                 ListedBefore& listed) {
  std::string bytes;
  if (const int rc = ReadWholeFile(spelling, bytes)) return rc;
  if (mark > bytes.size()) return ErrTypeMismatch;
  std::string text = bytes.substr(0, mark);
  const std::string added = NewEntryBytes(entries, text, true, listed);
  out.clear();
  if (added.empty()) return 0;
  if (!text.empty() && text.back() != '\n') text += text.back() == '\r' ? "\n" : "\r\n";
  out = text + added + bytes.substr(mark);
  return 0;
}

}  // namespace

int InsertDayListEntries(const std::vector<DayListEntry>& entries, const std::string& spelling, size_t mark,
                         ListedBefore* found) {
  std::string list;
  ListedBefore listed;
  if (const int rc = InsertedList(entries, spelling, mark, list, listed)) return rc;
  if (!list.empty())
    if (const int rc = ReplaceFile(spelling, list)) return rc;
  if (found) *found = listed;
  return 0;
}

int PlanInsertDayListEntries(const std::vector<DayListEntry>& entries, const std::string& spelling, size_t mark,
                             std::string& list, ListedBefore* found) {
  ListedBefore listed;
  if (const int rc = InsertedList(entries, spelling, mark, list, listed)) return rc;
  if (found) *found = listed;
  return 0;
}
