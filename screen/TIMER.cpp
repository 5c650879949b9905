#include "screen/TIMER.h"

#include <cstdint>

#include "screen/KEYBUF.h"
#include "screen/KEYDEC.h"
#include "screen/MOUSEDRV.h"
#include "screen/OVERLAY.h"
#include "screen/TERMINAL.h"
#include "timedata/CLOCK.h"
#include "timedata/RESET.h"

namespace {

struct TimerEvent {
  int period = 1;
  void (*handler)() = nullptr;
  bool enabled = false;
  int64_t dueMs = 0;
  bool running = false;
};

TimerEvent gEvent;
bool gInSafePoint = false;
int gTickWaits = 0;  // WaitTicks calls waiting for a tick
// Input came in, or a mouse or Alt change showed, since the last idle wait:
// the program has yet to look at it.
bool gInputSinceWait = false;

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

// Something may change at the next tick without new input: the program
// has input to react to, the tick clock runs, a tick wait waits, a held
// button repeats, a mouse or Alt change waits to show, or the console's lock
// states can only be looked at.
bool TickWanted() {
  return gInputSinceWait || ClockOverlayRunning() || gTickWaits > 0 || Mouse().buttons != 0 ||
         MouseEventsWaiting() || AltChangesWaiting() || ScreenPollsLocks();
}

// Just after the wall clock's second turns: the soonest any clock shown can
// change (the status line, a clock a screen polls for).
int64_t MsToNextSecond() { return 1000 - ClockNow().hundredths * 10 + 5; }

// What ends an idle wait when no input comes first.
enum class WakeFor { Tick, Second, Event };

// How long the idle wait may sleep: to the next tick while something wants
// ticks, else to the next second; to the timer event when that comes first
// (or within a few ms of the second: it is scheduled just after one).
int64_t SleepBudgetMs(WakeFor& why) {
  int64_t budget = MsToNextTick();
  why = WakeFor::Tick;
  if (!TickWanted()) {
    budget = MsToNextSecond();
    why = WakeFor::Second;
  }
  if (gEvent.enabled && gEvent.handler) {
    const int64_t toEvent = gEvent.dueMs - ClockMonotonicMs();
    const int64_t slack = why == WakeFor::Second ? 20 : 0;
    if (toEvent < budget + slack) {
      budget = toEvent;
      why = WakeFor::Event;
    }
  }
  return budget < 1 ? 1 : budget;
}

void Dispatch(const InputEvent& ev) {
  switch (ev.kind) {
    case InputKind::MouseDown:
    case InputKind::MouseUp:
    case InputKind::MouseMove:
      if (MouseEventPresses(ev)) KeyboardMousePress();
      return MouseEvent(ev);
    case InputKind::FocusIn:
    case InputKind::FocusOut:
      MouseAllUp();
      return KeyboardEvent(ev);
    default:
      return KeyboardEvent(ev);
  }
}

}  // namespace

void WaitTicks(int count) {
  if (count <= 0) return;
  const uint32_t target = TickCount() + static_cast<uint32_t>(count);
  ++gTickWaits;
  while (static_cast<int32_t>(TickCount() - target) < 0) IdleWait();
  --gTickWaits;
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

void DispatchInput(const std::vector<InputEvent>& events) {
  for (const InputEvent& ev : events) Dispatch(ev);
}

bool TakeInput() {
  std::vector<InputEvent> events;
  const bool any = ScreenReadInput(events);
  DispatchInput(events);
  if (any) gInputSinceWait = true;
  return any;
}

void StepInput() {
  if (MouseEventsWaiting() || AltChangesWaiting()) gInputSinceWait = true;
  MouseStep();
  KeyboardStep();
}

void SafePoint() {
  if (gInSafePoint) {
    TakeInput();
    return;
  }
  gInSafePoint = true;
  const uint32_t ticks = TickCount();
  TakeInput();
  OverlayAdvance(ticks);
  RunTimerEvent();
  ScreenFlush();
  gInSafePoint = false;
}

void IdleWait() {
  SafePoint();
  WakeFor why = WakeFor::Tick;
  const int64_t budget = SleepBudgetMs(why);
  gInputSinceWait = false;
  // a loop that shows the time reads the clock after its wait: woken as the
  // second turns, it shows the new one then, and sleeps to the next
  ScreenWaitInput(budget);
  SafePoint();
}

void TimerReset() {
  TicksReset();
  gEvent = TimerEvent{};
  gInSafePoint = false;
  gTickWaits = 0;
  gInputSinceWait = false;
}

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll(TimerReset);

}  // namespace
