/*
 * Moves the test clock over a leap day's midnight and back, reading it through the clock seam.
 */
#include "timedata/TESTCLK.h"

#include <gtest/gtest.h>

TEST(TestClock, AdvancesAcrossMidnightAndMonthEnds) {
  TestClockSet(1996, 2, 28, 23, 59, 59, 50);
  // Half a second completes 23:59:59.50, and 1996 has a 29 February.
  TestClockAdvanceMs(500);
  LocalTime t = ClockNow();
  EXPECT_EQ(t.year, 1996);
  EXPECT_EQ(t.month, 2);
  EXPECT_EQ(t.day, 29);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.second, 0);
  const int64_t mono = ClockMonotonicMs();
  TestClockAdvanceMs(-1000);  // the clock set back: the monotonic count stays
  EXPECT_EQ(ClockNow().day, 28);
  EXPECT_EQ(ClockMonotonicMs(), mono);
  TestClockRelease();
  EXPECT_TRUE(ClockIsReal());
}
