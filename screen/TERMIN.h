#pragma once
// Reading the terminal's input: bytes in without waiting, decoded into
// events (the terminal's own answers are kept here, the rest handed over),
// the lone-Esc decision after 30 ms, the Linux console's lock states, and
// the wait for the answer to the start-up question.
#include <cstdint>
#include <string_view>
#include <vector>

struct InputEvent;

/// Reads what the terminal has sent; true when anything came.
bool TermReadInput(std::vector<InputEvent>& events);
/// Decodes bytes as if read from the terminal.
void TermFeed(std::string_view bytes, std::vector<InputEvent>& events);
/// An unfinished sequence older than 30 ms is decided; true when one was.
bool TermDecideStale(std::vector<InputEvent>& events);
/// ms, or less when an unfinished sequence is decided sooner.
int64_t TermStaleDeadlineMs(int64_t ms);
/// Lock states of the Linux console, as an event for the keyboard.
void TermReadConsoleLocks();
/// Waits up to 200 ms for the answer to the start-up question.
void TermAwaitQueryAnswer();
