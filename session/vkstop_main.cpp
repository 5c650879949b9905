/*
 * Opens the terminal and passes on whether that worked; RunVkStop's result is the exit code.
 */
#include "screen/TERMINAL.h"
#include "session/SESSPROG.h"

int main() { return RunVkStop(ScreenOpen(ScreenBackend::Terminal)); }
