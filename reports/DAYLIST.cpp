#include "reports/DAYLIST.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "reports/MONTHSUM.h"
#include "timedata/DOSFILE.h"
#include "timedata/ERRCODES.h"
#include "timedata/RESET.h"

namespace {

// The whole list is read at the open; reading an entry walks the bytes.
std::string gBytes;
size_t gPos = 0;
bool gOpen = false;

// The next line without its line end (CR LF, or a lone LF); false past the end.
bool NextLine(std::string_view& line) {
  if (gPos >= gBytes.size()) return false;
  const char* start = gBytes.data() + gPos;
  const size_t rest = gBytes.size() - gPos;
  const void* nl = std::memchr(start, '\n', rest);
  const size_t length = nl ? static_cast<size_t>(static_cast<const char*>(nl) - start) : rest;
  line = std::string_view(start, length);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  gPos += nl ? length + 1 : length;
  return true;
}

// A text item: the line without its leading blanks, up to a comma.
bool NextText(std::string& text) {
  std::string_view line;
  if (!NextLine(line)) return false;
  const size_t first = line.find_first_not_of(' ');
  line = first == std::string_view::npos ? std::string_view() : line.substr(first);
  text.assign(line.substr(0, line.find(',')));
  return true;
}

}  // namespace

int DayListReopen() {
  DayListClose();
  if (const int rc = ReadWholeFile(DayListLower, gBytes)) return rc;
  gBytes.resize(std::min(gBytes.size(), gBytes.find('\x1a')));  // byte 26 ends the file
  gOpen = true;
  return 0;
}

bool DayListAtEnd() { return !gOpen || gPos >= gBytes.size(); }

int DayListNext(DayListEntry& entry) {
  static std::string sessions;
  if (!NextText(entry.entryDate) || !NextText(entry.entryTotal) || !NextText(sessions)) return ErrInputPastEnd;
  const int value = TextValue(sessions);
  entry.entrySessions = static_cast<int16_t>(value < INT16_MIN ? INT16_MIN : value > INT16_MAX ? INT16_MAX : value);
  return 0;
}

void DayListClose() {
  gBytes.clear();
  gPos = 0;
  gOpen = false;
}

bool DayListIsOpen() { return gOpen; }

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll([] {
  gBytes.clear();
  gPos = 0;
  gOpen = false;
});

}  // namespace
