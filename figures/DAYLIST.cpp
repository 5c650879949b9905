#include "figures/DAYLIST.h"

#include "timedata/DOSFILE.h"
#include "timedata/ERRCODES.h"
#include "timedata/RESET.h"

namespace {

// The whole list is read at the open; reading an entry walks the bytes.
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

int DayListNext(DayListEntry& entry) { return gOpen ? ReadListedTexts(gList, entry) : ErrInputPastEnd; }

void DayListClose() {
  gList = ItemReader{};
  gOpen = false;
}

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll([] { DayListClose(); });

}  // namespace
