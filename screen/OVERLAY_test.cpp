/*
 * The overlay is run here on an in-memory screen with a fixed clock, and the text is read back
 * from the cells after a counted number of ticks. The clock is set to 23:59:58, so the first drawn
 * second is the last of the day. TearDown stops the overlay before the screen closes, because its
 * state is a global that outlives a single test.
 */
#include "screen/OVERLAY.h"

#include <gtest/gtest.h>

#include "screen/TERMINAL.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"
#include "timedata/TESTCLK.h"
#include "screen/MEMSCRN.h"

namespace {

std::string Text(int row, int column) {
  std::string s;
  for (int c = column; c < column + 8; ++c) s += static_cast<char>(CellAt(row, c)->ch);
  return s;
}

class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestClockSet(2026, 5, 6, 23, 59, 58, 40);
    ScreenOpenMemory();
  }
  void TearDown() override {
    ClockOverlay(0, 0, 0, 0);
    ScreenClose();
    TestClockRelease();
  }
};

// A start leaves one tick to the next second and runs the routine at once, so 58 becomes 59. The
// counter is then 18: 17 ticks leave 1, and the 18th carries through minutes into hour 24.
TEST_F(OverlayTest, ShowsAtOnceThenRunsPastMidnightToTwentyFour) {
  ClockOverlay(1, 72, 23, 1);
  EXPECT_EQ(Text(1, 72), "23:59:59") << "the time read plus one second, drawn at once";
  EXPECT_EQ(CellAt(1, 72)->attr, 23);
  WaitTicks(17);
  EXPECT_EQ(Text(1, 72), "23:59:59");
  WaitTicks(1);
  EXPECT_EQ(Text(1, 72), "24:00:00");
  WaitTicks(18);
  EXPECT_EQ(Text(1, 72), "24:00:01");
}

// The first 40 ticks are two seconds and 4 ticks over. The restart drops those 4, so the next
// second again takes a full 18.
TEST_F(OverlayTest, SecondStartMovesAndResynchronises) {
  ClockOverlay(1, 72, 23, 1);
  WaitTicks(40);
  TestClockSet(2026, 5, 6, 8, 0, 0);
  ClockOverlay(3, 10, 112, 1);
  EXPECT_TRUE(ClockOverlayRunning());
  EXPECT_EQ(Text(3, 10), "08:00:01");
  EXPECT_EQ(CellAt(3, 10)->attr, 112);
  const std::string old = Text(1, 72);
  WaitTicks(18);
  EXPECT_EQ(Text(3, 10), "08:00:02");
  EXPECT_EQ(Text(1, 72), old) << "the old place is no longer written";
}

TEST_F(OverlayTest, StopAndOtherModes) {
  ClockOverlay(1, 72, 23, 0);  // stop when not started: nothing
  EXPECT_FALSE(ClockOverlayRunning());
  ClockOverlay(1, 72, 23, 2);
  EXPECT_FALSE(ClockOverlayRunning());
  EXPECT_EQ(Text(1, 72), "        ");

  ClockOverlay(1, 72, 23, 1);
  ClockOverlay(1, 1, 7, 2);  // neither moves nor stops it
  EXPECT_EQ(Text(1, 1), "        ");
  ClockOverlay(0, 0, 0, 0);
  const std::string shown = Text(1, 72);
  WaitTicks(40);
  EXPECT_EQ(Text(1, 72), shown) << "stopped: no more drawing";
}

}  // namespace
