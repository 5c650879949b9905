#include "screen/TERMINAL.h"
#include "session/SESSPROG.h"

int main() { return RunVkStartX(ScreenOpen(ScreenBackend::Terminal)); }
