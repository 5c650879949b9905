#pragma once
// Console-style output and line input in video memory, for the few places
// that use the old character output instead of direct writes (the date and
// time dialogue of the session end): text goes to the cursor in the text
// colour and moves it on, a line feed at the bottom scrolls the whole
// screen up one row, and a line is typed with echo.
#include <string>
#include <string_view>

/// Writes code page 437 text at the cursor and moves the cursor; "\n" goes to
/// the start of the next line, "\r" to the start of this one.
void ConsoleWrite(std::string_view text);
/// Reads a line of at most maxLength characters with echo at the cursor:
/// Backspace takes back a character, Escape the whole line, RETURN ends it
/// (and moves to the next line). Extended keys are ignored.
std::string ConsoleReadLine(int maxLength);
