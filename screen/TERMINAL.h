#pragma once
// Where the screen goes and the keys come from. The terminal backend puts
// the terminal into raw mode, shows the video memory there and decodes its
// input; the memory backend keeps everything in memory for tests (input
// scripted with SCRIPT.h, time from the test clock). Every way out of the
// program gives the terminal back exactly as it was found.
#include <string>

enum class ScreenBackend { Terminal, Memory };

/// Terminal: false (nothing touched) when standard input or output is no
/// terminal. Memory: always true.
bool ScreenOpen(ScreenBackend backend);
/// Shows the last frame and gives the terminal back (idempotent).
void ScreenClose();
bool ScreenIsOpen();
/// Shows what changed since the last frame.
void ScreenFlush();
/// Whether the terminal shows colours (the adapter the tools report).
bool ScreenHasColour();
