// The one screen buffer: a restore without a copy in it (none taken, already
// given back, or forgotten by a reset) leaves the screen alone.
#include "frame/SCRSAVE.h"

#include <gtest/gtest.h>

#include <functional>

#include "screen/MEMSCRN.h"
#include "screen/TERMINAL.h"
#include "screen/VIDEO.h"

namespace {

void Paint(uint8_t seed) {
  for (int r = 1; r <= ScreenRows; ++r)
    for (int c = 1; c <= ScreenCols; ++c)
      *CellAt(r, c) = Cell{static_cast<uint8_t>(seed + r * 3 + c), static_cast<uint8_t>(seed + r + c)};
}

bool SameScreen(const VideoMemory& a, const VideoMemory& b) {
  for (int r = 0; r < ScreenRows; ++r)
    for (int c = 0; c < ScreenCols; ++c)
      if (a.cells[r][c].ch != b.cells[r][c].ch || a.cells[r][c].attr != b.cells[r][c].attr) return false;
  return true;
}

}  // namespace

TEST(ScreenSave, ARestoreWithoutACopyChangesNothing) {
  struct Case {
    const char* name;
    std::function<void()> before;  // runs on a screen painted with seed 1
  };
  const Case cases[] = {
      {"no copy taken", [] {}},
      {"the copy given back already",
       [] {
         SaveScreen();
         RestoreScreen();
       }},
      {"the copy forgotten by a reset",
       [] {
         SaveScreen();
         ScreenSaveReset();
       }},
  };
  ASSERT_TRUE(ScreenOpenMemory());
  for (const Case& c : cases) {
    ScreenSaveReset();
    Paint(1);
    c.before();
    EXPECT_FALSE(ScreenSaved()) << c.name;
    Paint(2);
    const VideoMemory now = Video();
    RestoreScreen();
    EXPECT_TRUE(SameScreen(Video(), now)) << c.name;
  }
  ScreenClose();
}
