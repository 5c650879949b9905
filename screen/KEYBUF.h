#pragma once
// The keyboard buffer as the old BIOS kept it: 16 slots of (character code,
// scan code) pairs in the BIOS data area, and the keyboard flag byte (Alt bit
// 3, Num Lock bit 5, Caps Lock bit 6). The safe point hands it the decoded
// input events; it calls nothing above itself. Reading keys is KEYBOARD's.
#include <cstdint>
#include <string_view>

#include "screen/KEYDEC.h"

/// Puts a key into the buffer as the keyboard does; false when the buffer is full.
bool PushKey(KeyCode key);
bool KeyBufferEmpty();
/// Pre: the buffer is not empty.
KeyCode KeyBufferPop();
/// Discards every waiting key.
void KeyBufferDiscard();
int KeyBufferCount();
/// -1 while an Alt key is held, else 0.
int AltHeld();
uint8_t KeyboardFlags();
/// The Alt press in force is no lone Alt press: focus went elsewhere while
/// it was held (its release was made up), or a mouse button went down
/// meanwhile. Cleared by the next press.
bool AltDisarmed();
/// A mouse button went down (the safe point tells the keyboard).
void KeyboardMousePress();
/// Whether the lock states are known (kitty protocol or Linux console).
bool LockStatesKnown();
int FirstCode(std::string_view text);
/// The old result code of a key: its character code, or minus its scan code.
int KeyResult(KeyCode key);

/// Hands a decoded input event to the keyboard (keys, Alt, lock states).
void KeyboardEvent(const InputEvent& ev);
/// Once per poll, after the mouse's step: lets the next waiting Alt change show.
void KeyboardStep();
/// Alt changes wait to show at the next polls.
bool AltChangesWaiting();
/// Lock and Alt flag bits set as given (scripted input).
void KeyboardSetFlags(uint8_t flags);
void KeyboardReset();
