#include "session/SESSPROG.h"

int main() { return RunVkStart(ScreenBackend::Terminal); }
