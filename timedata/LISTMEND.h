#pragma once
// End-of-file marks (byte 26, Ctrl-Z) inside the day list. DOS text files
// often end in one, and every reader of the list stops at the first: what
// stands behind it is seen by no program. When only padding follows the
// first mark (line ends, NULs, blanks, more marks: what DOS editors and
// copy tools leave), the list is cut at the mark; when entries follow it
// (appended after a trailing mark by an earlier build), the list is
// rewritten once, in one step, with every entry visible, in date order, no
// date twice. Pre for MendDayList: the directory lock is held.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "timedata/VKFILES.h"

enum class ListShape {
  Clean,       // no mark, or marks only at the very end
  Padding,     // only padding after the first mark
  Hidden,      // entries after the first mark
  Unreadable,  // after the first mark stand bytes that make no entries
};

struct ListMend {
  ListShape shape = ListShape::Clean;
  size_t mark = 0;      // where the first mark stands (Clean: the size)
  size_t size = 0;      // the list's size as found
  size_t visible = 0;   // the entries a reader saw (before the mark); counted when asked, and for Hidden
  size_t hidden = 0;    // the entries a reader did not see
  std::vector<DayListEntry> entries;  // Hidden: the list as rewritten
  std::vector<DayListEntry> dropped;  // Hidden: entries of a date listed before
};

/// What the list's bytes hold; pure. The entries before the mark are
/// counted (visible) for velkor repair's message when countVisible, else only
/// where entries hide behind the mark: a session step that closes a day
/// then reads the list for its mark, and parses no entry.
ListMend ExamineDayList(std::string_view bytes, bool countVisible = true);
/// Reads the list (spelled so), cuts it (fsynced) or rewrites it as
/// ExamineDayList says; an Unreadable list stays as it is (new entries then
/// go in front of its mark: InsertDayListEntries). 53 when it is
/// missing, else 0 or the error of the read or the write.
int MendDayList(const std::string& spelling, ListMend& mend, bool countVisible = true);
/// One line (German) on a rewritten or unreadable list for the user and the
/// system journal; "" when nothing needs saying (a clean list, a cut of padding).
/// entriesBeforeMark: new entries were put in front of the mark of an
/// Unreadable list (a session step) rather than the list left alone.
std::string MendNotice(const ListMend& mend, const std::string& file, bool entriesBeforeMark = false);
