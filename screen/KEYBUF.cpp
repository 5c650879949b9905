#include "screen/KEYBUF.h"

#include <deque>

#include "screen/BIOSDATA.h"
#include "screen/KEYDEC.h"
#include "timedata/RESET.h"

namespace {

constexpr int kHead = 0x1A, kTail = 0x1C, kFlags = 0x17;
constexpr int kBufStart = 0x1E, kBufEnd = 0x3E;
constexpr uint8_t kAltBit = 8, kNumBit = 32, kCapsBit = 64;

// Alt changes wait here and show one per safe point, so that a press and
// release that arrive together are still seen as held, then released.
std::deque<bool> gAltChanges;
// Alt was set only for the key just read (legacy Alt+key, or F10).
bool gAltForOneKey = false;
// Per buffer slot: the key came with Alt held for it alone.
bool gSlotAlt[(kBufEnd - kBufStart) / 2];
bool gLocksKnown = false;
bool gAltDisarmed = false;

// A new Alt press of the user: whatever disarmed the last one is over.
void QueueAltPress() {
  gAltDisarmed = false;
  gAltChanges.push_back(true);
}

uint8_t& Flags() { return BiosData()[kFlags]; }
bool AltBitSet() { return (Flags() & kAltBit) != 0; }

void SetAlt(bool down) {
  if (down) Flags() |= kAltBit;
  else Flags() &= static_cast<uint8_t>(~kAltBit);
}

int NextSlot(int p) { return p + 2 >= kBufEnd ? kBufStart : p + 2; }

bool PushSlot(KeyCode key, bool altForKey) {
  const int tail = BiosWord(kTail);
  const int next = NextSlot(tail);
  if (next == BiosWord(kHead)) return false;
  BiosData()[tail] = key.ch;
  BiosData()[tail + 1] = key.scan;
  gSlotAlt[(tail - kBufStart) / 2] = altForKey;
  SetBiosWord(kTail, static_cast<uint16_t>(next));
  return true;
}

bool BufferEmpty() { return BiosWord(kHead) == BiosWord(kTail); }

KeyCode PopSlot() {
  const int head = BiosWord(kHead);
  KeyCode key{BiosData()[head], BiosData()[head + 1]};
  if (gSlotAlt[(head - kBufStart) / 2] && !AltBitSet()) {
    SetAlt(true);
    gAltForOneKey = true;
  }
  SetBiosWord(kHead, static_cast<uint16_t>(NextSlot(head)));
  return key;
}

// F10 stands in for a lone Alt press and release: where a lone Alt cannot
// be seen, and with the kitty protocol too, so that it works the same in
// every terminal.
bool IsLoneAltStandIn(const InputEvent& ev) { return ev.key.ch == 0 && ev.key.scan == 68 && !ev.alt; }

void TakeKey(const InputEvent& ev) {
  if (IsLoneAltStandIn(ev)) {
    QueueAltPress();
    gAltChanges.push_back(false);
    return;
  }
  const bool altForKey = ev.alt && !AltBitSet() && gAltChanges.empty();
  PushSlot(ev.key, altForKey);
}

// Focus went elsewhere: an Alt press not shown yet is dropped, a shown one released.
void DisarmAlt() {
  bool pressPending = false;
  for (bool down : gAltChanges) pressPending = pressPending || down;
  gAltChanges.clear();
  if (!pressPending && AltBitSet()) {
    gAltChanges.push_back(false);
    gAltDisarmed = true;
  }
}

}  // namespace

void KeyboardEvent(const InputEvent& ev) {
  switch (ev.kind) {
    case InputKind::Key: return TakeKey(ev);
    case InputKind::AltDown: return QueueAltPress();
    case InputKind::AltUp: gAltChanges.push_back(false); return;
    case InputKind::Locks:
      Flags() = static_cast<uint8_t>((Flags() & ~(kNumBit | kCapsBit)) | (ev.locks & (kNumBit | kCapsBit)));
      gLocksKnown = true;
      return;
    case InputKind::FocusOut: return DisarmAlt();
    default: return;
  }
}

void KeyboardStep() {
  if (gAltForOneKey) {
    gAltForOneKey = false;
    SetAlt(false);
    return;
  }
  if (gAltChanges.empty()) return;
  SetAlt(gAltChanges.front());
  gAltChanges.pop_front();
}

void KeyboardSetFlags(uint8_t flags) {
  const uint8_t locks = kNumBit | kCapsBit;
  Flags() = static_cast<uint8_t>((Flags() & ~locks) | (flags & locks));
  gLocksKnown = true;
  const bool alt = (flags & kAltBit) != 0;
  const bool altNow = gAltChanges.empty() ? AltBitSet() : gAltChanges.back();
  if (alt != altNow) {
    if (alt) QueueAltPress();
    else gAltChanges.push_back(false);
  }
}

void KeyboardReset() {
  SetBiosWord(kHead, kBufStart);
  SetBiosWord(kTail, kBufStart);
  Flags() = 0;
  gAltChanges.clear();
  gAltForOneKey = false;
  gLocksKnown = false;
  gAltDisarmed = false;
}

bool PushKey(KeyCode key) { return PushSlot(key, false); }

bool KeyBufferEmpty() { return BufferEmpty(); }
KeyCode KeyBufferPop() { return PopSlot(); }
void KeyBufferDiscard() { SetBiosWord(kHead, BiosWord(kTail)); }

int KeyBufferCount() {
  int n = BiosWord(kTail) - BiosWord(kHead);
  if (n < 0) n += 32;
  return n / 2;
}

int AltHeld() { return AltBitSet() ? -1 : 0; }
uint8_t KeyboardFlags() { return Flags(); }
bool AltDisarmed() { return gAltDisarmed; }

void KeyboardMousePress() {
  if (AltBitSet() || !gAltChanges.empty()) gAltDisarmed = true;
}
bool LockStatesKnown() { return gLocksKnown; }
bool AltChangesWaiting() { return !gAltChanges.empty() || gAltForOneKey; }

int FirstCode(std::string_view text) { return text.empty() ? -1 : static_cast<uint8_t>(text[0]); }

int KeyResult(KeyCode key) { return key.ch != 0 ? key.ch : -static_cast<int>(key.scan); }

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll(KeyboardReset);

}  // namespace
