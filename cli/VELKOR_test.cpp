// The help text is made from the rows of the subcommands: a row's lines
// name every option the row takes, so that an option added to a row
// without its help fails here rather than on the user.
#include "cli/VELKOR.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The help's lines of each subcommand, by its name: from its first line
// ("  NAME ...") to the next subcommand's or the end of the list.
std::map<std::string, std::string> CommandLines(const std::string& help) {
  std::map<std::string, std::string> lines;
  const size_t begin = help.find("Befehle:\n"), end = help.find("\n\n", begin);
  std::string current;
  for (size_t at = begin + 9; at < end;) {
    const size_t next = help.find('\n', at);
    const std::string line = help.substr(at, next - at);
    if (line.size() > 2 && line[2] != ' ') current = line.substr(2, line.find(' ', 2) - 2);
    lines[current] += line + "\n";
    at = next + 1;
  }
  return lines;
}

}  // namespace

TEST(VelkorTable, TheHelpNamesEachCommandWithItsOptions) {
  std::string help, err;
  ASSERT_EQ(RunVelkor({"--help"}, help, err), VelkorOk);
  EXPECT_EQ(help.find('{'), std::string::npos) << "a mark left in the help";
  const auto lines = CommandLines(help);
  for (const std::string& c : VelkorCommandNames()) EXPECT_TRUE(lines.contains(c)) << c;
  for (const VelkorOption& o : VelkorOptions()) {
    const std::string where = o.command.empty() ? help.substr(help.find("Optionen:")) : lines.at(o.command);
    EXPECT_NE(where.find(o.option), std::string::npos) << o.command << " " << o.option;
    for (const std::string& w : o.words) EXPECT_NE(where.find(w), std::string::npos) << o.option << " " << w;
  }
}
