#include "session/SESSPROG.h"

int main() { return RunVkStartX(ScreenBackend::Terminal); }
