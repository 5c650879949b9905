#include "screen/TIMER.h"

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

// How long the idle wait may sleep: to the next tick, or sooner when the
// timer event is due before it.
int64_t SleepBudgetMs() {
  int64_t budget = MsToNextTick();
  if (gEvent.enabled && gEvent.handler) {
    const int64_t toEvent = gEvent.dueMs - ClockMonotonicMs();
    if (toEvent < budget) budget = toEvent;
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
    default:
      return KeyboardEvent(ev);
  }
}

}  // namespace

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

void DispatchInput(const std::vector<InputEvent>& events) {
  for (const InputEvent& ev : events) Dispatch(ev);
}

bool TakeInput() {
  std::vector<InputEvent> events;
  const bool any = ScreenReadInput(events);
  DispatchInput(events);
  return any;
}

void StepInput() {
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
  ScreenWaitInput(SleepBudgetMs());
  SafePoint();
}

void TimerReset() {
  TicksReset();
  gEvent = TimerEvent{};
  gInSafePoint = false;
}

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll(TimerReset);

}  // namespace
