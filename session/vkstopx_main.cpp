/*
 * Opens the terminal and passes on whether that worked; RunVkStopX's result is the exit code.
 */
#include "screen/TERMINAL.h"
#include "session/SESSPROG.h"

int main() { return RunVkStopX(ScreenOpen(ScreenBackend::Terminal)); }
