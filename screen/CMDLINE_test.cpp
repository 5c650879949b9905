#include "screen/CMDLINE.h"

#include <gtest/gtest.h>

namespace {

bool TakesX(std::string_view arg) { return arg == "/X"; }

const ProgramUsage kNone{.name = "prog", .text = "Aufruf: prog\n", .takes = nullptr};
const ProgramUsage kX{.name = "prog", .text = "Aufruf: prog [/X]\n", .takes = TakesX};

// The text in what is printed with a failed comparison, since all cases share one loop.
struct Case {
  const char* what;
  const ProgramUsage* program;
  std::vector<std::string> args;
  bool run;
  int exitCode;
  std::string out;
  std::string err;
};

TEST(CommandLine, FirstDecidingArgumentWins) {
  const Case cases[] = {
      {"no arguments", &kNone, {}, true, 0, "", ""},
      {"help", &kNone, {"--help"}, false, 0, "Aufruf: prog\n", ""},
      {"version", &kNone, {"--version"}, false, 0, "prog (VEL-KOR) 2.0.0, Lizenz: MIT\n", ""},
      {"help after a taken option", &kX, {"/X", "--help"}, false, 0, "Aufruf: prog [/X]\n", ""},
      {"bad before help", &kNone, {"-h", "--help"}, false, 2, "", "prog: unbekanntes Argument „-h“ (Hilfe: prog --help)\n"},
      {"help before bad", &kNone, {"--help", "-h"}, false, 0, "Aufruf: prog\n", ""},
      {"empty argument", &kNone, {""}, false, 2, "", "prog: unbekanntes Argument „“ (Hilfe: prog --help)\n"},
      {"taken options", &kX, {"/X", "/X"}, true, 0, "", ""},
      {"not taken", &kX, {"/X", "/Y"}, false, 2, "", "prog: unbekanntes Argument „/Y“ (Hilfe: prog --help)\n"},
      {"no prefix matching", &kNone, {"--hel"}, false, 2, "", "prog: unbekanntes Argument „--hel“ (Hilfe: prog --help)\n"},
      {"control bytes are shown, not sent", &kNone, {"\x1b]2;x\a"}, false, 2, "",
       "prog: unbekanntes Argument „\\x1b]2;x\\x07“ (Hilfe: prog --help)\n"},
  };
  for (const Case& c : cases) {
    const CommandLineVerdict v = CheckCommandLine(*c.program, c.args);
    EXPECT_EQ(v.run, c.run) << c.what;
    EXPECT_EQ(v.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(v.out, c.out) << c.what;
    EXPECT_EQ(v.err, c.err) << c.what;
  }
}

}  // namespace
