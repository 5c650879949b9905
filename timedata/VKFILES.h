#pragma once
// The two time-keeping files: the state file "VKDATEN.DAX" (one StateRecord
// of five lines) and the day list "VKLISTE.DAX" (DayListEntry after
// DayListEntry, three lines each, append only). Reading checks every item,
// so a damaged record is reported instead of being rewritten with wrong
// numbers. Errors are returned as codes (timedata/ERRCODES.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "timedata/DOSFILE.h"

constexpr const char* StateFileName = "VKDATEN.DAX";
// The same file: the start programs spell it in upper case, the others in lower.
constexpr const char* DayListUpper = "VKLISTE.DAX";
constexpr const char* DayListLower = "vkliste.dax";

struct StateRecord {
  std::string recordDate;    // system date MM-DD-YYYY
  int32_t sessionStart = 0;  // seconds since midnight
  int32_t dayTotal = 0;      // seconds of the closed sessions of recordDate
  std::string grandTotal;    // total text H:MM:SS, may be empty
  int16_t sessionCount = 0;  // sessions begun on recordDate
};

struct DayListEntry {
  std::string entryDate;  // list date DD.MM.YYYY
  std::string entryTotal; // clock text HH:MM:SS
  int16_t entrySessions = 0;
};

/// The five items in line order: 62 when there are fewer, 13 when a number
/// is none, the date is no system date, the total no total text, the start
/// no time of day (0 to 86400) or the day total 100 hours or more.
int ParseStateRecord(std::string_view bytes, StateRecord& record);
/// 53 when the file is missing, else as ParseStateRecord.
int ReadStateRecord(StateRecord& record);
std::string StateRecordBytes(const StateRecord& record);
/// Replaces "VKDATEN.DAX" in one step.
int WriteStateRecord(const StateRecord& record);

/// The next entry of an open day list: 62 when it is cut short.
int ReadDayListEntry(ItemReader& reader, DayListEntry& entry);
std::string DayListEntryBytes(const DayListEntry& entry);
/// Appends one entry with one write, fsynced; creates the list if missing.
/// Nothing when the list already ends with an entry of this date (left there
/// by a run that failed after its append, maybe a program of the other kind).
int AppendDayListEntry(const DayListEntry& entry, const std::string& spelling = DayListUpper);
/// Appends entries in one write, fsynced. When the list's last entry has the
/// date of one of them, that one and those before it are already listed.
int AppendDayListEntries(const std::vector<DayListEntry>& entries, const std::string& spelling = DayListUpper);
