#pragma once
// The classic error codes that the main program's error screen shows, and
// the mapping from the errno of a failed system call. They live with the
// data files (timedata/ERRCODES.h), which report the same codes.
#include "timedata/ERRCODES.h"
