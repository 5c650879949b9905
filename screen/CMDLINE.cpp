#include "screen/CMDLINE.h"

#include <cstdio>

namespace {

// An argument as it may be shown on a terminal: control bytes (an escape
// sequence typed or passed by a script) appear as \xNN instead of acting.
std::string Shown(std::string_view arg) {
  std::string s;
  for (const unsigned char c : arg) {
    if (c < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      s += hex;
    } else {
      s += static_cast<char>(c);
    }
  }
  return s;
}

std::string Refusal(std::string_view program, std::string_view arg) {
  std::string line(program);
  line += ": unbekanntes Argument „" + Shown(arg) + "“ (Hilfe: " + std::string(program) + " --help)\n";
  return line;
}

void Print(FILE* stream, const std::string& text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

std::string VersionLine(std::string_view program) {
  return std::string(program) + " (VEL-KOR) " VK_VERSION ", Lizenz: MIT";
}

CommandLineVerdict CheckCommandLine(const ProgramUsage& program, const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--help") return {.run = false, .exitCode = 0, .out = std::string(program.text), .err = ""};
    if (arg == "--version") return {.run = false, .exitCode = 0, .out = VersionLine(program.name) + "\n", .err = ""};
    if (!program.takes || !program.takes(arg))
      return {.run = false, .exitCode = ExitBadArgument, .out = "", .err = Refusal(program.name, arg)};
  }
  return {};
}

bool ObeyCommandLine(const ProgramUsage& program, int argc, char** argv, int& exitCode) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  const CommandLineVerdict v = CheckCommandLine(program, args);
  Print(stdout, v.out);
  Print(stderr, v.err);
  exitCode = v.exitCode;
  // a help text that could not be written (a full disk, a closed pipe) is no success
  if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && exitCode == 0) exitCode = 1;
  return v.run;
}
