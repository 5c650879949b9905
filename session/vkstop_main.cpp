#include "session/SESSPROG.h"

int main() { return RunVkStop(ScreenBackend::Terminal); }
