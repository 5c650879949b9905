#include "screen/TIMER.h"

#include <gtest/gtest.h>

#include "screen/BIOSDATA.h"
#include "screen/KEYBOARD.h"
#include "screen/KEYDEC.h"
#include "screen/MOUSEDRV.h"
#include "screen/OVERLAY.h"
#include "screen/SCRIPT.h"
#include "screen/TERMINAL.h"
#include "timedata/CLOCK.h"
#include "timedata/TESTCLK.h"
#include "screen/MEMSCRN.h"

namespace {

int gCalls = 0;
void Count() { ++gCalls; }
// A handler that itself polls: the nested safe point must not call it again.
void CountAndPoll() {
  ++gCalls;
  KeyPressed();
}

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestClockSet(2026, 3, 4, 10, 0, 0, 50);
    ScreenOpenMemory();
    gCalls = 0;
  }
  void TearDown() override {
    ScreenClose();
    TestClockRelease();
  }
};

// The idle wait sleeps until the next thing that can change the screen: the
// next second (the clock at 10:00:00.50: 505 ms), a tick while something
// wants ticks, the timer event when it comes first, input at once.
TEST_F(TimerTest, IdleWaitSleepsUntilTheNextThingThatCanChangeTheScreen) {
  const struct {
    const char* what;
    void (*set)();
    int64_t minMs, maxMs;
  } cases[] = {
      {"nothing", [] {}, 505, 505},
      {"the tick clock", [] { ClockOverlay(1, 72, 23, 1); }, 1, 55},
      {"a held button", [] { Mouse().present = true; Mouse().buttons = 1; }, 1, 55},
      {"a mouse change waiting", [] { MouseEvent(MouseAtEvent(5, 5, 1)); }, 1, 55},
      {"the timer event sooner", [] {
         TimerEventSet(1, Count);
         TimerEventOn();
         TestClockAdvanceMs(300);
       }, 200, 210},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestClockSet(2026, 3, 4, 10, 0, 0, 50);
    ScreenOpenMemory();
    c.set();
    const int64_t before = ClockMonotonicMs();
    IdleWait();
    EXPECT_GE(ClockMonotonicMs() - before, c.minMs);
    EXPECT_LE(ClockMonotonicMs() - before, c.maxMs);
  }
  ScriptBytes("k", 20);
  const int64_t start = ClockMonotonicMs();
  IdleWait();
  EXPECT_EQ(ClockMonotonicMs() - start, 20) << "input ends the sleep";
}

// A screen that shows the time (the large-digit clock) wakes once a second:
// after a wake at the second the next wait lasts to the next one.
TEST_F(TimerTest, AWakeAtTheSecondIsFollowedByTheNextSecond) {
  IdleWait();
  for (int i = 0; i < 3; ++i) {
    const int64_t start = ClockMonotonicMs();
    IdleWait();
    EXPECT_GE(ClockMonotonicMs() - start, 990) << i;
    EXPECT_LE(ClockNow().hundredths, 1) << "just after the turn";
  }
}

// WaitTicks is a tick wait: it ends at its tick, not at the next second.
TEST_F(TimerTest, WaitTicksEndsAtItsTick) {
  const int64_t start = ClockMonotonicMs();
  WaitTicks(2);
  EXPECT_LE(ClockMonotonicMs() - start, 2 * 55 + 1);
}

TEST_F(TimerTest, EventRunsOncePerPeriodOnlyAtSafePointsWhileOn) {
  TimerEventSet(1, Count);
  EXPECT_FALSE(TimerEventEnabled());
  TestClockAdvanceMs(3000);
  SafePoint();
  EXPECT_EQ(gCalls, 0) << "off: never called";

  TimerEventOn();
  TestClockAdvanceMs(5000);
  EXPECT_EQ(gCalls, 0) << "no safe point, no call";
  SafePoint();
  EXPECT_EQ(gCalls, 1);
  SafePoint();
  EXPECT_EQ(gCalls, 1) << "a late call does not make up for missed ones";

  gCalls = 0;
  WaitTicks(91);  // five seconds
  EXPECT_EQ(gCalls, 5);
  TimerEventOff();
  WaitTicks(40);
  EXPECT_EQ(gCalls, 5);
}

TEST_F(TimerTest, PeriodHandlerAndNoReentry) {
  TimerEventSet(60, CountAndPoll);
  TimerEventOn();
  EXPECT_EQ(TimerEventPeriod(), 60);
  EXPECT_EQ(TimerEventHandler(), &CountAndPoll);
  WaitTicks(18 * 59);
  EXPECT_EQ(gCalls, 0);
  WaitTicks(40);
  EXPECT_EQ(gCalls, 1);
}

TEST_F(TimerTest, TheFirstCallAfterSwitchingOnComesAsTheSecondTurns) {
  TestClockAdvanceMs(400);  // wall clock at .45
  TimerEventSet(1, Count);
  TimerEventOn();
  const int64_t start = ClockMonotonicMs();
  while (gCalls == 0) IdleWait();
  const LocalTime t = ClockNow();
  EXPECT_EQ(t.second, 1);
  EXPECT_LT(t.hundredths, 10);
  EXPECT_LE(ClockMonotonicMs() - start, 1000);
}

}  // namespace
