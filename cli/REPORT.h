#pragma once
// `velkor report`: a month day by day, a year month by month, any stretch
// of days or an ISO week, in one of the forms of cli/FIGOUT. The period is
// read from the options once, before anything is read from the files.
#include "cli/CLICMD.h"

extern const CliCommand ReportCommand;
