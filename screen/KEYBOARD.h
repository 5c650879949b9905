#pragma once
// Reading the keyboard, the only way programs see it: waiting for a key,
// asking whether one waits, the old INKEY$. Each read first takes in the
// pending input at a safe point; the buffer itself is KEYBUF's.
#include <string>

#include "screen/KEYBUF.h"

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
/// Discards every waiting key.
void FlushKeys();
int KeysWaiting();
/// No input can come any more: nothing open, the terminal gone, or the
/// scripted input used up. Blocking reads then give Esc instead of hanging.
bool InputStarved();
