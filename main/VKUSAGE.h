#pragma once
// What velkors says for --help and which arguments it takes: the menu bar's
// options "/NOHI" and "/B" (tui/PULLDNMS), nothing else.
#include "screen/CMDLINE.h"

extern const ProgramUsage VelkorsUsage;
