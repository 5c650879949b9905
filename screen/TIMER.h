#pragma once
// Time-driven work at safe points: the 18.2 Hz tick counter, tick waits, the
// one periodic timer event (period, handler, on/off) and the idle wait that
// keeps polling loops from burning a core. Nothing runs in the middle of a
// screen write or a file access: due work runs only inside SafePoint.
#include <cstdint>

/// Ticks since the program started (also kept at BIOS data 0x6C).
uint32_t TickCount();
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

/// Ticks from 0 again, timer event off and cleared (a fresh machine).
void TimerReset();
