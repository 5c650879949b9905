/*
 * Compares the two lock bits with those of the previous call and draws in row 25 only on a change.
 * The cursor is noted first and put back last, because drawing moves it and DATEIN calls this
 * while its field waits.
 */
#include "tui/CAPNUM.h"

#include "screen/CP437.h"
#include "screen/KEYBOARD.h"
#include "screen/VIDEO.h"
#include "timedata/RESET.h"

namespace {

constexpr int CapsBit = 64;
constexpr int NumBit = 32;

// The states seen at the previous call, for the whole program run.
bool gCapsSeen = false;
bool gNumSeen = false;

}  // namespace

void CAPNUM() {
  const bool known = LockStatesKnown();
  const int flags = KeyboardFlags();
  const bool caps = known && (flags & CapsBit) != 0;
  const bool num = known && (flags & NumBit) != 0;
  const int row = Video().cursorRow;
  const int column = Video().cursorCol;
  if (caps != gCapsSeen) {
    gCapsSeen = caps;
    Locate(25, 69);
    if (caps)
      PrintAttrPage(Cp437(" CAP "), 112, -1);
    else
      PrintAttrPage("     ", 7, -1);
  }
  if (num != gNumSeen) {
    gNumSeen = num;
    // Num Lock going on draws nothing; going off blanks columns 75 to 79.
    if (!num) {
      Locate(25, 75);
      PrintAttrPage("     ", 7, -1);
    }
  }
  Locate(row, column);
}

void CapNumForget() {
  gCapsSeen = false;
  gNumSeen = false;
}

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll(CapNumForget);

}  // namespace
