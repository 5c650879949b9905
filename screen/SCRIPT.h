#pragma once
// Test stand-in, linked into tests only. Scripted input for the memory backend: terminal bytes (decoded as the
// terminal's would be), keys and mouse events, each delivered at a time on
// the test clock. Tests read the screen back from Video(). Waiting moves the
// test clock on to the next event; a blocking read (ReadKey, WaitInput) with
// nothing scripted left gets Esc instead of waiting for ever.
#include <cstdint>
#include <string_view>

#include "screen/KEYBOARD.h"

/// Bytes as a terminal would send them, delivered after delayMs more ms.
void ScriptBytes(std::string_view bytes, int64_t delayMs = 0);
void ScriptKey(KeyCode key, int64_t delayMs = 0);
/// Mouse at a cell with a button mask (1 left, 2 right, 4 middle, 0 none).
void ScriptMouse(int row, int column, int buttons, int64_t delayMs = 0);
/// Lock and Alt state changes (keyboard flag bits) as the kitty protocol reports them.
void ScriptFlags(uint8_t flags, int64_t delayMs = 0);
/// Events still to come.
int ScriptPending();
void ScriptClear();
/// Whether the pretend terminal reports mouse events (yes at open).
void ScriptSetMouse(bool present);
bool ScriptHasMouse();

/// Delivers every event due by now (monotonic ms); true when any was.
bool ScriptDeliverDue(int64_t nowMs);
/// When the next event is due; -1 when none is left.
int64_t ScriptNextDue();
