#pragma once
// Time-driven work at safe points: tick waits, the one periodic timer event
// (period, handler, on/off) and the idle wait that keeps polling loops from
// burning a core. Input flows up through here: the terminal decodes it, the
// safe point hands the events to the keyboard buffer and the mouse driver.
// Nothing runs in the middle of a screen write or a file access: due work
// runs only inside SafePoint.
#include <cstdint>
#include <vector>

#include "screen/TICKS.h"

/// Waits count ticks (sleeping); nothing for count <= 0.
void WaitTicks(int count);
void TimerEventSet(int periodSeconds, void (*handler)());
void TimerEventOn();
void TimerEventOff();
bool TimerEventEnabled();
int TimerEventPeriod();
void (*TimerEventHandler())();
/// Shows the screen, takes in pending input, advances the ticks and runs
/// the due tick clock and timer event. Never sleeps.
void SafePoint();
/// SafePoint, then sleeps until input arrives or the next deadline (at most
/// one tick), then SafePoint again.
void IdleWait();
/// Takes in pending input without waiting and hands it to the keyboard and
/// mouse; true when anything arrived.
bool TakeInput();
struct InputEvent;
/// Hands decoded events to the keyboard and the mouse.
void DispatchInput(const std::vector<InputEvent>& events);
/// Once per poll (KeyPressed, ReadKey, PollInput, WaitInput): lets the next
/// waiting mouse button change and Alt change show.
void StepInput();
/// Ticks from 0 again, timer event off and cleared (a fresh machine).
void TimerReset();
