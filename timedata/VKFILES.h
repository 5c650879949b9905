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
#include "timedata/TIMEFORM.h"

constexpr const char* StateFileName = "VKDATEN.DAX";
// The same file: the start programs spell it in upper case, the others in lower.
constexpr const char* DayListUpper = "VKLISTE.DAX";
constexpr const char* DayListLower = "vkliste.dax";

// The record's date is read into a day number and written back as the
// system date MM-DD-YYYY. The total stays a total text: set-up writes it
// empty, a start keeps it as it stands, and a session is added to it field
// by field.
struct StateRecord {
  int64_t recordDay = 0;     // the day (DayNumber) of the system date MM-DD-YYYY
  int32_t sessionStart = 0;  // seconds since midnight
  int32_t dayTotal = 0;      // seconds of the closed sessions of recordDay
  std::string grandTotal;    // total text H:MM:SS, may be empty
  int16_t sessionCount = 0;  // sessions begun on recordDay
};

/// An entry as the list holds it, and its day and seconds as the reader
/// read them: the booking, the figures and the corrections work in those;
/// the texts are written back as they stand (a list is rewritten byte for
/// byte where it is not changed) and the month rule of the reports reads
/// them as the old programs did. An entry made anew comes from ListEntry.
struct DayListEntry {
  std::string entryDate;  // list date DD.MM.YYYY
  std::string entryTotal; // clock text HH:MM:SS, more hour digits from 100 hours on
  int16_t entrySessions = 0;
  int64_t entryDay = NoListedDay;  // the day of entryDate; NoListedDay for a text that is none
  int64_t entrySeconds = 0;        // ListedSeconds of entryTotal
};
/// The entry of a day with seconds (0 to DayTotalLimit) and sessions.
DayListEntry ListEntry(int64_t day, int64_t seconds, int16_t sessions);

/// The widest day total a record holds, in seconds: 99999:59:59 either way,
/// what a total text can show. Session ends without a start in between each
/// add up to 24 hours to the same day, so a day may well exceed 100 hours;
/// a number past this bound is no total of a day but a damaged line.
constexpr int32_t DayTotalLimit = 99999 * 3600 + 59 * 60 + 59;

/// The five items in line order: 62 when there are fewer, 13 when a number
/// is none, the date is no day from 01-01-1980 on in the system date form
/// (month 13, day 00 and 30 February are none), the total no total text, the start
/// no time of day (0 to 86400) or the day total beyond DayTotalLimit.
int ParseStateRecord(std::string_view bytes, StateRecord& record);
/// 53 when the file is missing, else as ParseStateRecord.
int ReadStateRecord(StateRecord& record);
std::string StateRecordBytes(const StateRecord& record);
/// Replaces "VKDATEN.DAX" in one step; 13 and nothing written for a record
/// that ParseStateRecord would refuse.
int WriteStateRecord(const StateRecord& record);

/// The one reader of the day list: the next entry (date and time as texts,
/// as written, with their day and seconds; a session count that is no
/// number counts as 0). 62 when the
/// list ends inside an entry (the entry then holds what was read). A mark
/// (byte 26) ends the list, as ItemsFromBytes says.
int ReadDayListEntry(ItemReader& reader, DayListEntry& entry);
/// The same without the day and the seconds (NoListedDay, 0): for the month
/// rule of velkors' reports, which reads the texts alone, over every entry
/// of a list of decades at every build.
int ReadListedTexts(ItemReader& reader, DayListEntry& entry);
/// The day and the seconds of an entry read so, for the entries a reader keeps.
void ReadListedFigures(DayListEntry& entry);
std::string DayListEntryBytes(const DayListEntry& entry);
/// A list read whole, its last entries apart: up to most of them, oldest
/// first, and where each begins in bytes (what stands before is kept as it
/// is). 13 when the list holds no entry, ends in anything but whole entries,
/// or holds an end-of-file mark.
int SplitListedTail(std::string_view bytes, size_t most, std::vector<DayListEntry>& tail, std::vector<size_t>& at);
std::string DayListBytes(const std::vector<DayListEntry>& entries);
/// The whole entries at the end of a day list, oldest first, told from its
/// last bytes (the whole list when fromStart); and their dates.
std::vector<DayListEntry> TrailingListedEntries(std::string_view tail, bool fromStart);
std::vector<std::string> TrailingListedDates(std::string_view tail, bool fromStart);
/// What an append found listed already: the entries the list ends with from
/// the first new entry's date on (a failed run's append, as it stands in the
/// list), and the new entries left out for them.
struct ListedBefore {
  std::vector<DayListEntry> run;
  std::vector<DayListEntry> skipped;
};
/// Appends the entries (a day closed, or days in date order) with one write,
/// fsynced, so that every reader sees them: after a trailing end-of-file mark
/// is dropped and an unfinished last line finished. The list is created if
/// missing (spelled so). A day is listed once: when the list ends with the
/// entries of a run that failed after its append (from the date of the first
/// new entry on, dates rising to the end), maybe of another program closing
/// the same days with other totals, the days listed there are left out. So
/// two neighbouring entries never share a date. Only the list's tail is read.
/// What was found listed goes to found.
int AppendDayListEntries(const std::vector<DayListEntry>& entries, const std::string& spelling = DayListUpper,
                         ListedBefore* found = nullptr);
/// The same for a list whose end-of-file mark at offset mark is followed by
/// bytes that are no entries: the entries go in front of the mark, where
/// every reader sees them, and what stands behind it is kept as it is; the
/// list is replaced in one step.
int InsertDayListEntries(const std::vector<DayListEntry>& entries, const std::string& spelling, size_t mark,
                         ListedBefore* found = nullptr);
/// The two planned for a change of several files, nothing written: the
/// bytes an append would add and where they go (the list's text end); the
/// whole list an insert would write ("" when no entry is new).
int PlanDayListEntries(const std::vector<DayListEntry>& entries, const std::string& spelling, std::string& bytes,
                       int64_t& offset, ListedBefore* found = nullptr);
int PlanInsertDayListEntries(const std::vector<DayListEntry>& entries, const std::string& spelling, size_t mark,
                             std::string& list, ListedBefore* found = nullptr);
