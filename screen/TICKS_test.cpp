#include "screen/TICKS.h"

#include <gtest/gtest.h>

#include "screen/BIOSDATA.h"
#include "screen/TIMER.h"
#include "timedata/CLOCK.h"
#include "timedata/TESTCLK.h"

namespace {

TEST(Ticks, EighteenPointTwoHertzInTheBiosData) {
  TestClockSet(2026, 3, 4, 10, 0, 0, 50);
  EXPECT_EQ(TickCount(), 0u);
  TestClockAdvanceMs(10000);
  EXPECT_EQ(TickCount(), 182u);
  EXPECT_EQ(BiosWord(0x6C), 182);
  const int64_t before = ClockMonotonicMs();
  WaitTicks(18);
  EXPECT_EQ(TickCount(), 200u);
  EXPECT_NEAR(ClockMonotonicMs() - before, 989, 55);
}

// A test clock set anew starts at another monotonic count: ticks counted
// from the old origin would jump (or run backwards) instead of starting at 0.
TEST(Ticks, ANewClockSourceStartsThemFromZero) {
  TestClockSet(2026, 3, 4, 10, 0, 0, 50);
  EXPECT_EQ(TickCount(), 0u);
  TestClockAdvanceMs(5000);
  EXPECT_EQ(TickCount(), 91u);
  TestClockSet(2030, 1, 1, 0, 0, 0);
  EXPECT_EQ(TickCount(), 0u);
  TestClockAdvanceMs(1000);
  EXPECT_EQ(TickCount(), 18u);
}

}  // namespace
