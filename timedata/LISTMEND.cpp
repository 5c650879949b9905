#include "timedata/LISTMEND.h"

#include <algorithm>

#include "timedata/DOSFILE.h"
#include "timedata/ERRCODES.h"

namespace {

constexpr char kMark = '\x1a';

bool IsPadding(char c) { return c == '\r' || c == '\n' || c == '\0' || c == ' ' || c == kMark; }

// The lines of the bytes without marks and NULs, lines of padding left out,
// joined again by CR LF: the entries wherever they stood.
std::string EntryLines(std::string_view bytes) {
  std::string out, line;
  const auto keep = [&] {
    while (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \r") != std::string::npos) out += line + "\r\n";
    line.clear();
  };
  for (char c : bytes) {
    if (c == kMark || c == '\0') continue;
    if (c == '\n')
      keep();
    else
      line += c;
  }
  keep();
  return out;
}

size_t CountEntries(std::string_view bytes) {
  ItemReader reader = ItemsFromBytes(bytes);
  size_t n = 0;
  DayListEntry e;
  while (!ItemsAtEnd(reader) && ReadListedTexts(reader, e) == 0) ++n;
  return n;
}

// Every line in an entry and every entry dated: anything else cannot be put in date order.
bool ReadAllEntries(const std::string& lines, std::vector<DayListEntry>& entries) {
  if (std::count(lines.begin(), lines.end(), '\n') % 3 != 0) return false;
  ItemReader reader = ItemsFromBytes(lines);
  DayListEntry e;
  while (!ItemsAtEnd(reader)) {
    if (ReadDayListEntry(reader, e) != 0 || e.entryDay == NoListedDay) return false;
    entries.push_back(e);
  }
  return true;
}

// Date order; of one date the entry listed first stays (as an append keeps the day listed first).
void SortAndDropTwice(ListMend& m) {
  std::stable_sort(m.entries.begin(), m.entries.end(), [](const DayListEntry& a, const DayListEntry& b) {
    return a.entryDay < b.entryDay;
  });
  std::vector<DayListEntry> kept;
  for (const DayListEntry& e : m.entries) {
    if (!kept.empty() && kept.back().entryDay == e.entryDay)
      m.dropped.push_back(e);
    else
      kept.push_back(e);
  }
  m.entries = std::move(kept);
}

}  // namespace

ListMend ExamineDayList(std::string_view bytes, bool countVisible) {
  ListMend m;
  m.size = bytes.size();
  m.mark = bytes.find(kMark);
  // marks alone at the end are what DOS leaves; the append writes over them
  if (m.mark == std::string_view::npos || bytes.find_first_not_of(kMark, m.mark) == std::string_view::npos) {
    m.mark = bytes.size();
    if (countVisible) m.visible = CountEntries(bytes);
    return m;
  }
  const std::string_view after = bytes.substr(m.mark);
  if (std::all_of(after.begin(), after.end(), IsPadding)) {
    m.shape = ListShape::Padding;
    if (countVisible) m.visible = CountEntries(bytes.substr(0, m.mark));
    return m;
  }
  m.visible = CountEntries(bytes.substr(0, m.mark));
  if (!ReadAllEntries(EntryLines(bytes), m.entries)) {
    m.shape = ListShape::Unreadable;
    m.entries.clear();
    return m;
  }
  m.shape = ListShape::Hidden;
  m.hidden = m.entries.size() > m.visible ? m.entries.size() - m.visible : 0;
  SortAndDropTwice(m);
  return m;
}

int MendDayList(const std::string& spelling, ListMend& mend, bool countVisible) {
  mend = ListMend{};
  if (!countVisible) {
    // most lists hold no mark: they are searched, not read whole
    size_t at = 0, size = 0;
    if (const int rc = FindByteInFile(spelling, kMark, at, size)) return rc;
    mend.size = mend.mark = size;
    if (at == size) return 0;
  }
  std::string bytes;
  if (const int rc = ReadWholeFile(spelling, bytes)) return rc;
  mend = ExamineDayList(bytes, countVisible);
  if (mend.shape == ListShape::Padding) return CutFile(spelling, static_cast<off_t>(mend.mark));
  if (mend.shape == ListShape::Hidden) return ReplaceFile(spelling, DayListBytes(mend.entries));
  return 0;
}

std::string MendNotice(const ListMend& m, const std::string& file, bool entriesBeforeMark) {
  const std::string mark = "Dateiende-Zeichen (Strg+Z) nach " + std::to_string(m.mark) + " Bytes";
  if (m.shape == ListShape::Unreadable)
    return file + ": hinter dem " + mark + " stehen Daten, die keine Einträge sind; " +
           (entriesBeforeMark ? "sie bleiben, wie sie sind, neue Einträge stehen vor dem Zeichen"
                              : "die Liste bleibt, wie sie ist");
  if (m.shape != ListShape::Hidden) return "";
  std::string text = file + ": das " + mark + " verbarg " + std::to_string(m.hidden) +
                     (m.hidden == 1 ? " Eintrag" : " Einträge") + "; die Liste ist neu geschrieben, " +
                     std::to_string(m.entries.size()) + " Einträge nach Datum";
  for (const DayListEntry& e : m.dropped)
    text += "; doppelt, entfernt: " + e.entryDate + " " + e.entryTotal + " " + std::to_string(e.entrySessions);
  return text;
}
