#pragma once
// The command `velkor`: its arguments, the table of its subcommands (one
// module each in cli/, or one for a small family) and its exit statuses.
// Only the corrections and repair change the working directory's files
// (the current one, or --dir); the only other file written is the metrics
// file asked for.
#include <string>
#include <string_view>
#include <vector>

#include "cli/CLICMD.h"

/// Prints what a command prints; false when it could not (errno says why).
using VelkorPrint = bool (*)(std::string_view text);
/// Runs the command with its arguments (without the program name). What it
/// prints goes to out, its one-line messages to err (UTF-8). The current
/// directory is the same afterwards. With print, out is printed through it
/// before the command ends (still in the working directory): a command that
/// changed the files keeps its exit status when its report cannot be printed
/// (said on stderr and in the system journal), one that only reads ends
/// with 1 (a cut-off report must not pass for a whole one); a correction
/// whose report was printed lets go of the mark that its retry would meet.
int RunVelkor(const std::vector<std::string>& args, std::string& out, std::string& err, VelkorPrint print = nullptr);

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
/// The kinds of a subcommand's words in turn (date, time), blank-separated;
/// "" where it takes none or they are free.
std::string VelkorWordKinds(const std::string& command);
