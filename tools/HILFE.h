#pragma once
// The "HILFE" command: the help text "vkread.txt" (code page 437, at most
// 400 lines) in a framed window, scrolled by line or by page with the
// cursor keys, the page keys and the mouse buttons until Esc or the middle
// button.

/// The first file line of the window after a move, kept in range the way the
/// viewer always has: one line back when the window would run past the end,
/// then no further than the last line, then no line before the first.
int HelpClampTop(int top, int count, int height);

void HelpViewer();
