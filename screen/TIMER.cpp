#include "screen/TIMER.h"

#include "screen/BIOSDATA.h"
#include "screen/KEYBOARD.h"
#include "screen/OVERLAY.h"
#include "screen/TERMINAL.h"
#include "timedata/CLOCK.h"

namespace {

// The old timer ran at 1193182 / 65536 Hz, about 18.2 ticks a second.
constexpr int64_t kPitHz = 1193182;
constexpr int64_t kTickDivisor = 65536;

bool gStarted = false;
int64_t gStartMs = 0;

struct TimerEvent {
  int period = 1;
  void (*handler)() = nullptr;
  bool enabled = false;
  int64_t dueMs = 0;
  bool running = false;
};

TimerEvent gEvent;
bool gInSafePoint = false;

int64_t ElapsedMs() {
  const int64_t now = ClockMonotonicMs();
  if (!gStarted) {
    gStarted = true;
    gStartMs = now;
  }
  return now - gStartMs;
}

int64_t TickAtMs(int64_t ms) { return ms * kPitHz / (kTickDivisor * 1000); }

// Milliseconds from the program's start to the start of tick n.
int64_t MsOfTick(int64_t n) { return (n * kTickDivisor * 1000 + kPitHz - 1) / kPitHz; }

// The next call lands just after a change of the wall clock's second, so a
// handler that shows the time shows it as it turns.
void ScheduleEvent() {
  const LocalTime t = ClockNow();
  const int64_t period = gEvent.period > 0 ? gEvent.period : 1;
  gEvent.dueMs = ClockMonotonicMs() + period * 1000 - t.hundredths * 10 + 5;
}

void RunTimerEvent() {
  if (!gEvent.enabled || !gEvent.handler || gEvent.running) return;
  if (ClockMonotonicMs() < gEvent.dueMs) return;
  ScheduleEvent();
  gEvent.running = true;
  gEvent.handler();
  gEvent.running = false;
}

uint32_t UpdateTicks() {
  const uint32_t ticks = static_cast<uint32_t>(TickAtMs(ElapsedMs()));
  SetBiosWord(0x6C, static_cast<uint16_t>(ticks & 0xFFFF));
  SetBiosWord(0x6E, static_cast<uint16_t>(ticks >> 16));
  return ticks;
}

// How long the idle wait may sleep: to the next tick, or sooner when the
// timer event is due before it.
int64_t SleepBudgetMs() {
  const int64_t elapsed = ElapsedMs();
  int64_t budget = gStartMs + MsOfTick(TickAtMs(elapsed) + 1) - (gStartMs + elapsed);
  if (gEvent.enabled && gEvent.handler) {
    const int64_t toEvent = gEvent.dueMs - ClockMonotonicMs();
    if (toEvent < budget) budget = toEvent;
  }
  return budget < 1 ? 1 : budget;
}

}  // namespace

uint32_t TickCount() { return UpdateTicks(); }

void WaitTicks(int count) {
  if (count <= 0) return;
  const uint32_t target = TickCount() + static_cast<uint32_t>(count);
  while (static_cast<int32_t>(TickCount() - target) < 0) IdleWait();
}

void TimerEventSet(int periodSeconds, void (*handler)()) {
  gEvent.period = periodSeconds;
  gEvent.handler = handler;
  if (gEvent.enabled) ScheduleEvent();
}

void TimerEventOn() {
  if (!gEvent.enabled) ScheduleEvent();
  gEvent.enabled = true;
}

void TimerEventOff() { gEvent.enabled = false; }
bool TimerEventEnabled() { return gEvent.enabled; }
int TimerEventPeriod() { return gEvent.period; }
void (*TimerEventHandler())() { return gEvent.handler; }

void SafePoint() {
  if (gInSafePoint) {
    ScreenPollInput();
    return;
  }
  gInSafePoint = true;
  const uint32_t ticks = UpdateTicks();
  ScreenPollInput();
  OverlayAdvance(ticks);
  RunTimerEvent();
  ScreenFlush();
  gInSafePoint = false;
}

void IdleWait() {
  SafePoint();
  ScreenWaitInput(SleepBudgetMs());
  SafePoint();
}

void TimerReset() {
  gStarted = false;
  gEvent = TimerEvent{};
  gInSafePoint = false;
}
