#pragma once
// The day list "vkliste.dax" as the reports read it: opened from its start by
// every build of the month overview, every printout and every pass of the
// chart, then read entry by entry in file order through the one reader of
// the list (timedata/VKFILES). The list stays open after a build; the next
// build closes and reopens it, so it always reads from the start and sees
// entries appended since.
#include "timedata/VKFILES.h"

/// Closes the list if it is open and opens it from its start: 0, or the
/// error code (53 when it is missing).
int DayListReopen();
/// No entry left (also when the list is not open).
bool DayListAtEnd();
/// The next entry, its texts alone (ReadListedTexts): 0, or 62 when the list
/// ends inside an entry.
int DayListNext(DayListEntry& entry);
void DayListClose();
