#include "screen/TICKS.h"

#include "screen/BIOSDATA.h"
#include "timedata/CLOCK.h"
#include "timedata/RESET.h"

namespace {

// The old timer ran at 1193182 / 65536 Hz, about 18.2 ticks a second.
constexpr int64_t kPitHz = 1193182;
constexpr int64_t kTickDivisor = 65536;

struct TickOrigin {
  bool started = false;
  int64_t startMs = 0;
  unsigned clockSerial = 0;  // the clock source the origin was taken on
};

TickOrigin gTicks;

int64_t ElapsedMs() {
  const int64_t now = ClockMonotonicMs();
  if (!gTicks.started || gTicks.clockSerial != ClockSourceSerial()) {
    gTicks.started = true;
    gTicks.startMs = now;
    gTicks.clockSerial = ClockSourceSerial();
  }
  return now - gTicks.startMs;
}

int64_t TickAtMs(int64_t ms) { return ms * kPitHz / (kTickDivisor * 1000); }

// Milliseconds from the origin to the start of tick n.
int64_t MsOfTick(int64_t n) { return (n * kTickDivisor * 1000 + kPitHz - 1) / kPitHz; }

}  // namespace

uint32_t TickCount() {
  const uint32_t ticks = static_cast<uint32_t>(TickAtMs(ElapsedMs()));
  SetBiosWord(0x6C, static_cast<uint16_t>(ticks & 0xFFFF));
  SetBiosWord(0x6E, static_cast<uint16_t>(ticks >> 16));
  return ticks;
}

int64_t MsToNextTick() {
  const int64_t elapsed = ElapsedMs();
  const int64_t left = MsOfTick(TickAtMs(elapsed) + 1) - elapsed;
  return left < 1 ? 1 : left;
}

void TicksReset() { gTicks = TickOrigin{}; }

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll(TicksReset);

}  // namespace
