// mkcompl SCRIPT: writes the bash completion of velkor to standard output:
// the words of velkor's own tables (subcommands, options, their values) as
// bash variables, then SCRIPT, which completes from them. Run at build time,
// so that a new subcommand or option is completed without a second list.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "cli/VELKOR.h"

namespace {

// Option names and form names are plain words: single quotes need no escape.
std::string Words(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return "'" + out + "'";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: mkcompl SCRIPT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream script;
  script << in.rdbuf();
  if (!in) {
    std::cerr << "mkcompl: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::string global = "--help --version", perCommand, kinds, words, optional, wordKinds;
  for (const VelkorOption& o : VelkorOptions()) {
    if (o.command.empty()) global += " " + o.option;
    if (o.takesValue) kinds += " [" + o.option + "]=" + (o.kind.empty() ? "words" : o.kind);
    // a subcommand's own words first (two may give one option other words), then any
    if (!o.words.empty()) words += " [\"" + o.command + " " + o.option + "\"]=" + Words(o.words);
    if (!o.words.empty()) words += " [" + o.option + "]=" + Words(o.words);
    if (o.valueOptional) optional += " [" + o.option + "]=1";
  }
  for (const std::string& c : VelkorCommandNames()) {
    std::vector<std::string> own;
    for (const VelkorOption& o : VelkorOptions()) {
      if (o.command == c) own.push_back(o.option);
    }
    perCommand += " [" + c + "]=" + Words(own);
    if (!VelkorWordKinds(c).empty()) wordKinds += " [" + c + "]='" + VelkorWordKinds(c) + "'";
  }
  std::cout << "# bash completion of velkor and velkor-setup; the first lines are made from\n"
               "# velkor's tables when it is built\n"
            << "_velkor_commands=" << Words(VelkorCommandNames()) << "\n"
            << "_velkor_global='" << global << "'\n"
            << "declare -gA _velkor_options=(" << perCommand << " )\n"
            << "declare -gA _velkor_kinds=(" << kinds << " )\n"
            << "declare -gA _velkor_words=(" << words << " )\n"
            << "declare -gA _velkor_optional=(" << optional << " )\n"
            << "declare -gA _velkor_wordkinds=(" << wordKinds << " )\n"
            << script.str();
  return std::cout.good() ? 0 : 1;
}
