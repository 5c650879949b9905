#pragma once
// A line for the user and the system journal: what a program says once on
// standard error and, with `logger -t velkor`, in the system journal (a
// hook that runs it shows the user nothing). Used for what went wrong after
// the work was done, and for a file set aside.
#include <string>

/// Each line of text (several may be given, one per line) to standard error
/// and to the system journal; nothing where no logger runs.
void SayNotice(const std::string& text);
/// Only to the system journal.
void LogNotice(const std::string& line);
