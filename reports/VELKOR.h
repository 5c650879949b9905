#pragma once
// The command `velkor`: its arguments, its subcommands (status, report,
// metrics, checkpoint) and its exit statuses. It reads the state file and
// the day list of the working directory (the current one, or --dir) and
// never writes them; the only file it writes is the metrics file it is
// asked for, replaced in one step so that a reader never sees half of it.
#include <string>
#include <vector>

constexpr int VelkorOk = 0;
constexpr int VelkorFileError = 1;  // a data file missing or damaged, an output not written
constexpr int VelkorUsage = 2;      // bad arguments; nothing was touched

/// Runs the command with its arguments (without the program name). What it
/// prints goes to out, its one-line messages to err (UTF-8). The current
/// directory is the same afterwards.
int RunVelkor(const std::vector<std::string>& args, std::string& out, std::string& err);
