#include "reports/DAYLIST.h"

#include <cstdint>
#include <string>

#include "reports/MONTHSUM.h"
#include "timedata/DOSFILE.h"

namespace {

ItemReader gList;
bool gOpen = false;

}  // namespace

int DayListReopen() {
  DayListClose();
  if (const int rc = OpenItems(DayListLower, gList)) return rc;
  gOpen = true;
  return 0;
}

bool DayListAtEnd() { return !gOpen || ItemsAtEnd(gList); }

int DayListNext(DayListEntry& entry) {
  std::string sessions;
  int rc = ReadTextItem(gList, entry.entryDate);
  if (rc == 0) rc = ReadTextItem(gList, entry.entryTotal);
  if (rc == 0) rc = ReadTextItem(gList, sessions);
  if (rc != 0) return rc;
  const int value = TextValue(sessions);
  entry.entrySessions = static_cast<int16_t>(value < INT16_MIN ? INT16_MIN : value > INT16_MAX ? INT16_MAX : value);
  return 0;
}

void DayListClose() {
  gList = ItemReader{};
  gOpen = false;
}

bool DayListIsOpen() { return gOpen; }
