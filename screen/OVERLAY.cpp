#include "screen/OVERLAY.h"

#include "screen/TICKS.h"
#include "screen/VIDEO.h"
#include "timedata/CLOCK.h"
#include "timedata/RESET.h"

namespace {

struct Overlay {
  bool hooked = false;
  int hours = 0, minutes = 0, seconds = 0;
  int counter = 0;  // ticks until the next second
  int offset = 0;   // byte offset in the 80-column page
  uint8_t attr = 23;
  uint32_t lastTick = 0;
  bool tickKnown = false;
};

Overlay gOverlay;

void Draw() {
  const int h = gOverlay.hours % 100;
  const char text[8] = {static_cast<char>('0' + h / 10), static_cast<char>('0' + h % 10), ':',
                        static_cast<char>('0' + gOverlay.minutes / 10), static_cast<char>('0' + gOverlay.minutes % 10), ':',
                        static_cast<char>('0' + gOverlay.seconds / 10), static_cast<char>('0' + gOverlay.seconds % 10)};
  uint8_t* screen = &Video().cells[0][0].ch;
  constexpr int size = sizeof Video().cells;
  for (int i = 0; i < 8; ++i) {
    const int at = gOverlay.offset + i * 2;
    if (at < 0 || at + 1 >= size) continue;
    screen[at] = static_cast<uint8_t>(text[i]);
    screen[at + 1] = gOverlay.attr;
  }
}

// The old tick routine: every 18th tick is one more second. Hours run on
// past 23 (the clock is re-read only at a start).
void TickRoutine() {
  if (--gOverlay.counter > 0) return;
  if (++gOverlay.seconds == 60) {
    gOverlay.seconds = 0;
    if (++gOverlay.minutes == 60) {
      gOverlay.minutes = 0;
      gOverlay.hours = (gOverlay.hours + 1) & 0xFF;
    }
  }
  Draw();
  gOverlay.counter = 18;
}

}  // namespace

void ClockOverlay(int row, int column, int attr, int mode) {
  if (mode == 0) {
    gOverlay.hooked = false;
    return;
  }
  if (mode != 1) return;
  gOverlay.offset = ((row & 0xFF) - 1) * 160 + ((column & 0xFF) - 1) * 2;
  gOverlay.attr = static_cast<uint8_t>(attr & 0xFF);
  const LocalTime t = ClockNow();
  gOverlay.hours = t.hour;
  gOverlay.minutes = t.minute;
  gOverlay.seconds = t.second;
  gOverlay.counter = 1;
  TickRoutine();
  gOverlay.hooked = true;
  gOverlay.lastTick = TickCount();
  gOverlay.tickKnown = true;
}

bool ClockOverlayRunning() { return gOverlay.hooked; }

void OverlayAdvance(uint32_t ticks) {
  if (!gOverlay.hooked || !gOverlay.tickKnown) {
    gOverlay.lastTick = ticks;
    gOverlay.tickKnown = true;
    return;
  }
  uint32_t due = ticks - gOverlay.lastTick;
  gOverlay.lastTick = ticks;
  // after a long stall the clock runs on by as many seconds at once
  while (due > 0 && due >= static_cast<uint32_t>(gOverlay.counter)) {
    due -= static_cast<uint32_t>(gOverlay.counter);
    gOverlay.counter = 1;
    TickRoutine();
  }
  gOverlay.counter -= static_cast<int>(due);
}

void OverlayReset() { gOverlay = Overlay{}; }

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll(OverlayReset);

}  // namespace
