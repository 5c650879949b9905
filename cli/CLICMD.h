#pragma once
// What every subcommand of `velkor` is made of: its row (name, lines of the
// help text, options, whether words follow) that the help, the check of
// arguments and the completion read; the words of one call as the command
// line split them; and the messages every subcommand gives. A subcommand's
// module defines its row and its work; cli/VELKOR lists the rows.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

constexpr int VelkorOk = 0;
constexpr int VelkorFileError = 1;  // a data file missing or damaged, an output not written
constexpr int VelkorUsage = 2;      // bad arguments; nothing was touched

/// One option of a subcommand.
struct CliOption {
  const char* option;  // --name
  bool takesValue = false;
  bool valueOptional = false;  // the next word is its value only when it starts with a digit
  // what the value is, for the shell's completion: dir, file, month, year,
  // week, date; nullptr: one of words()
  const char* valueKind = nullptr;
  std::vector<std::string> (*words)() = nullptr;  // the values it takes, where they are few
};

/// One call of velkor as the command line split it: the subcommand, its
/// options in the order given (name, value; "" for none), its other words.
struct CliCall {
  std::string command;
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<std::string> words;
};
/// Whether option was given.
bool CliHas(const CliCall& call, std::string_view option);
/// The value given last for option; "" when it was not given or has none.
std::string CliValue(const CliCall& call, std::string_view option);

/// The work of a subcommand, done in the working directory: out gets what it
/// prints, err its one-line message (without "velkor: " and line end).
using CliJob = std::function<int(std::string& out, std::string& err)>;

struct CliCommand {
  const char* name;
  // its lines in the help text; "{--name}" stands for the words of that option
  const char* usage;
  std::span<const CliOption> options = {};
  bool takesWords = false;  // words after the command (a correction's figures)
  // for the shell's completion: what the words are in turn, blank-separated
  // (date, time); nullptr: nothing to offer
  const char* wordKinds = nullptr;
  /// Checks the call beyond the shape of its options and readies the work;
  /// false with err for bad arguments (nothing is touched then).
  bool (*prepare)(const CliCall& call, CliJob& job, std::string& err);
  /// It writes the data files: what it prints reports work done, which a
  /// failure to print does not undo.
  bool changes = false;
  /// Called in the working directory once what the command printed is out.
  void (*reported)() = nullptr;
  /// The call only looks: it takes no lock and finishes no pending change
  /// (it reads the files as that change will leave them), and writes
  /// nothing. nullptr: never.
  bool (*looksOnly)(const CliCall& call) = nullptr;
  /// It takes --dir more than once (the working directories of several
  /// PCs): it then runs from the caller's directory and only looks.
  bool severalDirs = false;
};

/// "a, b oder c".
std::string NameList(const std::vector<std::string>& names);
/// A text in German quotation marks.
std::string Quote(std::string_view s);
/// A file named on the command line, made absolute: a relative one is the
/// caller's, not of --dir. Pre: the current directory is the caller's (as
/// in prepare).
std::string CallersPath(const std::string& path);
