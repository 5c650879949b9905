/*
 * Opens the terminal and passes on whether that worked; RunVkStart's result is the exit code.
 */
#include "screen/TERMINAL.h"
#include "session/SESSPROG.h"

int main() { return RunVkStart(ScreenOpen(ScreenBackend::Terminal)); }
