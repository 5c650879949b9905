/*
 * Holds scripted input in a queue ordered by time and hands it to the screen layer when it falls
 * due. The Script calls that take a delay append through Add, which fixes the due time;
 * ScriptDeliverDue takes due events off the front and passes them to Deliver. ScriptNextDue gives
 * a waiting caller the time to move on to. The queue and the mouse flag are shared by the whole
 * file, and ScriptClear, also registered as a reset, puts both back.
 */
#include "screen/SCRIPT.h"

#include <deque>
#include <string>
#include <vector>

#include "screen/KEYDEC.h"
#include "screen/MOUSEDRV.h"
#include "screen/TERMINAL.h"
#include "screen/TIMER.h"
#include "timedata/CLOCK.h"
#include "timedata/RESET.h"

namespace {

enum class What { Bytes, Key, Mouse, Flags };

// The what field selects which of the other fields count; the rest keep their defaults.
struct Scripted {
  int64_t due = 0;
  What what = What::Bytes;
  std::string bytes;
  KeyCode key{};
  int row = 0, column = 0, buttons = 0;
  uint8_t flags = 0;
};

std::deque<Scripted> gQueue;
bool gMouse = true;

// Each event is due delayMs after the one before it (or after now).
void Add(Scripted s, int64_t delayMs) {
  // At clock 1000 with an empty queue, delays of 50 and 20 give due times 1050 and 1070. Due times
  // never fall from front to back, so checking the front is enough.
  int64_t base = ClockMonotonicMs();
  if (!gQueue.empty() && gQueue.back().due > base) base = gQueue.back().due;
  s.due = base + (delayMs > 0 ? delayMs : 0);
  gQueue.push_back(std::move(s));
}

// Handed over as the terminal's would be, in the order scripted.
void Deliver(const Scripted& s) {
  std::vector<InputEvent> events;
  switch (s.what) {
    // Bytes and mouse events go through DispatchInput below; keys and flags act directly and leave
    // the list empty.
    case What::Bytes: ScreenFeedBytes(s.bytes, events); break;
    case What::Key: PushKey(s.key); break;
    case What::Mouse: events.push_back(MouseAtEvent(s.row, s.column, s.buttons)); break;
    case What::Flags: KeyboardSetFlags(s.flags); break;
  }
  DispatchInput(events);
}

}  // namespace

void ScriptBytes(std::string_view bytes, int64_t delayMs) {
  Scripted s;
  s.bytes = std::string(bytes);
  Add(std::move(s), delayMs);
}

void ScriptKey(KeyCode key, int64_t delayMs) {
  Scripted s;
  s.what = What::Key;
  s.key = key;
  Add(std::move(s), delayMs);
}

void ScriptMouse(int row, int column, int buttons, int64_t delayMs) {
  Scripted s;
  s.what = What::Mouse;
  s.row = row;
  s.column = column;
  s.buttons = buttons;
  Add(std::move(s), delayMs);
}

void ScriptFlags(uint8_t flags, int64_t delayMs) {
  Scripted s;
  s.what = What::Flags;
  s.flags = flags;
  Add(std::move(s), delayMs);
}

int ScriptPending() { return static_cast<int>(gQueue.size()); }

void ScriptClear() {
  gQueue.clear();
  gMouse = true;
}

void ScriptSetMouse(bool present) { gMouse = present; }
bool ScriptHasMouse() { return gMouse; }

bool ScriptDeliverDue(int64_t nowMs) {
  bool any = false;
  while (!gQueue.empty() && gQueue.front().due <= nowMs) {
    // Taken off the queue before delivery, so a handler that scripts or clears events cannot touch
    // the one in hand.
    const Scripted s = std::move(gQueue.front());
    gQueue.pop_front();
    Deliver(s);
    any = true;
  }
  return any;
}

int64_t ScriptNextDue() { return gQueue.empty() ? -1 : gQueue.front().due; }

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll(ScriptClear);

}  // namespace
