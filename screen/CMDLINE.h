#pragma once
// The command line of the five programs, read before anything else is done:
// "--help" and "--version" print and end the program, an argument the
// program does not take is refused with one line on standard error, and
// neither touches a file or the terminal. Each program gives its name, its
// usage text and which arguments it takes; the verdict is a plain value so
// that it can be checked without running a program.
#include <string>
#include <string_view>
#include <vector>

struct ProgramUsage {
  std::string_view name;                 // as the user types it: "vkstart"
  std::string_view text;                 // the German usage text (UTF-8), ends in a newline
  bool (*takes)(std::string_view arg);   // nullptr: the program takes no arguments
};

constexpr int ExitBadArgument = 2;

struct CommandLineVerdict {
  bool run = true;    // false: print out and err, then end with exitCode
  int exitCode = 0;
  std::string out;    // for standard output
  std::string err;    // for standard error
};

/// The arguments from left to right: the first "--help" or "--version", or
/// the first argument the program does not take, decides.
CommandLineVerdict CheckCommandLine(const ProgramUsage& program, const std::vector<std::string>& args);

/// "PROGRAM (VEL-KOR) 2.0.0, Lizenz: MIT": the version and the licence in one line
std::string VersionLine(std::string_view program);

/// Checks argv and prints the verdict's texts. True: go on and run; false:
/// end now with exitCode.
bool ObeyCommandLine(const ProgramUsage& program, int argc, char** argv, int& exitCode);
