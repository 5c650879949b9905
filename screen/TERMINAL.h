#pragma once
// Where the screen goes and the keys come from. The terminal backend puts
// the terminal into raw mode, shows the video memory there and decodes its
// input; the memory backend keeps everything in memory for tests (input
// scripted with SCRIPT.h, time from the test clock). Every way out of the
// program gives the terminal back exactly as it was found.
#include <cstdint>
#include <string>
#include <string_view>

enum class ScreenBackend { Terminal, Memory };

/// Terminal: false (nothing touched) when standard input or output is no
/// terminal. Memory: always true.
/// Opening either backend starts a fresh machine: empty keyboard buffer, no
/// mouse state, no script, overlay and timer event off, ticks from 0, a blank
/// screen (TextAttr 7) with the cursor at the top left.
bool ScreenOpen(ScreenBackend backend);
/// Shows the last frame and gives the terminal back (idempotent).
void ScreenClose();
/// At close, instead of the last frame: a cleared window in the terminal's
/// own colours with the cursor at the top left (the program's end screen).
void ScreenLeaveCleared();
bool ScreenIsOpen();
/// Shows what changed since the last frame.
void ScreenFlush();
/// Whether the terminal shows colours (the adapter the tools report).
bool ScreenHasColour();

// The layer's own plumbing (keyboard, mouse and timer use these).

bool ScreenIsMemory();
/// Takes in pending input without waiting and hands it to the keyboard and
/// mouse; true when anything arrived.
bool ScreenPollInput();
/// Sleeps until input arrives or ms have passed (memory backend: moves the
/// clock on to the next scripted event or the deadline).
void ScreenWaitInput(int64_t ms);
/// Bytes as if read from the terminal (the memory backend's scripted bytes).
void ScreenFeedBytes(std::string_view bytes);
/// The kitty keyboard protocol is on.
bool ScreenKittyKeyboard();
/// The terminal reports mouse events.
bool ScreenHasMouse();
/// No more input can come (no backend, or the terminal went away).
bool ScreenInputClosed();
/// The decoder holds the start of an unfinished sequence.
bool ScreenInputPending();
/// Forces the next flush to redraw everything.
void ScreenInvalidate();
/// Memory backend: every byte the presenter sent since open.
std::string& ScreenOutput();
/// Memory backend: the size of the pretend window (80 x 25 at open).
void ScreenSetWindow(int columns, int rows);
