#include "session/SESSPROG.h"

int main() { return RunVkStopX(ScreenBackend::Terminal); }
