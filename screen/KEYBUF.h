#pragma once
// The keyboard as the old BIOS reported it: a 16-key buffer of (character
// code, scan code) pairs, filled from the decoded terminal input at safe
// points, and the keyboard flag byte (Alt bit 3, Num Lock bit 5, Caps Lock
// bit 6). Reading a key is the only way programs see the keyboard.
#include <cstdint>
#include <string>
#include <string_view>

struct KeyCode {
  uint8_t ch = 0;    // character code (code page 437), 0 for an extended key
  uint8_t scan = 0;  // scan code
  bool operator==(const KeyCode&) const = default;
};

/// A key is waiting (takes in pending input first). When none is, it first
/// sleeps until input or the next deadline (at most one tick), so that a
/// loop polling it uses no CPU.
bool KeyPressed();
/// Removes and returns the first waiting key; sleeps until one arrives.
KeyCode ReadKey();
/// Read a key without waiting: "" for none, one character, or "\0" + scan
/// code for an extended key (the old INKEY$). "" comes after an idle wait
/// of at most one tick, as with KeyPressed.
std::string InKey();
/// Puts a key into the buffer as the keyboard does; false when the buffer is full.
bool PushKey(KeyCode key);
/// Discards every waiting key.
void FlushKeys();

int KeysWaiting();
/// -1 while an Alt key is held, else 0.
int AltHeld();
uint8_t KeyboardFlags();
/// The Alt press in force is no lone Alt press: focus went elsewhere while
/// it was held (its release was made up), or a mouse button went down
/// meanwhile. Cleared by the next press.
bool AltDisarmed();
/// A mouse button went down (the mouse tells the keyboard).
void KeyboardMousePress();
/// Whether the lock states are known (kitty protocol or Linux console).
bool LockStatesKnown();

int FirstCode(std::string_view text);
/// The old result code of a key: its character code, or minus its scan code.
int KeyResult(KeyCode key);

struct InputEvent;
/// Hands a decoded input event to the keyboard (keys, Alt, lock states).
void KeyboardEvent(const InputEvent& ev);
/// Once per poll (KeyPressed, ReadKey, PollInput, WaitInput): lets the next
/// waiting Alt change and mouse button change show.
void KeyboardStep();
/// Lock and Alt flag bits set as given (scripted input).
void KeyboardSetFlags(uint8_t flags);
/// Lock states read from the Linux console (Caps bit 64, Num bit 32).
void KeyboardSetLocks(uint8_t locks);
void KeyboardReset();
/// No input can come any more: nothing open, the terminal gone, or the
/// scripted input used up. Blocking reads then give Esc instead of hanging.
bool InputStarved();
int DosVersion();
/// 86, 286, 386 or 486.
int CpuType();
void Equipment(int& floppies, int& printers, int& serialPorts);
