#pragma once
// What the four session programs say for --help: their usage texts and the
// command-line records that screen/CMDLINE checks. They take no arguments.
#include "screen/CMDLINE.h"

extern const ProgramUsage VkStartUsage;
extern const ProgramUsage VkStartXUsage;
extern const ProgramUsage VkStopUsage;
extern const ProgramUsage VkStopXUsage;
