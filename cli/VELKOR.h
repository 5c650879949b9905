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
/// directory is the same afterwards. changes, when given, tells whether the
/// command is one that changes the files (a correction, repair, checkpoint,
/// watch): its output is then a report on work done, and a failure to print
/// it does not undo the work.
int RunVelkor(const std::vector<std::string>& args, std::string& out, std::string& err, bool* changes = nullptr);

/// One option of velkor for the shell's completion, from its tables.
struct VelkorOption {
  std::string option;    // --name
  std::string command;   // the subcommand it goes with; "" for every one
  bool takesValue = false;
  bool valueOptional = false;
  std::string kind;      // of the value: dir, file, month, year, week, date, or "" for free words
  std::vector<std::string> words;  // the values it takes, where they are few (the report formats)
};
/// The subcommands, in the order of the help text.
std::vector<std::string> VelkorCommandNames();
/// Every option but --help and --version (which need no subcommand).
std::vector<VelkorOption> VelkorOptions();
