#include "screen/TERMINAL.h"
#include "session/SESSPROG.h"
#include "screen/MACHINE.h"

int main() { return RunVkStartX(ScreenOpen()); }
