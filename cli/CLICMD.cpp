/*
 * Helpers for the subcommands: option lookup in a split call, German wording for messages, and
 * absolute paths.
 */
#include "cli/CLICMD.h"

#include <unistd.h>

#include <climits>

bool CliHas(const CliCall& call, std::string_view option) {
  for (const auto& [name, value] : call.options) {
    if (name == option) return true;
  }
  return false;
}

std::string CliValue(const CliCall& call, std::string_view option) {
  std::string last;
  for (const auto& [name, value] : call.options) {
    // No early exit: a later entry overwrites, even with "" when it has no value.
    if (name == option) last = value;
  }
  return last;
}

std::string NameList(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    // For three names, i = 1 puts ", " and i = 2, the last, " oder ".
    if (i) out += i + 1 == names.size() ? " oder " : ", ";
    out += names[i];
  }
  return out;
}

std::string Quote(std::string_view s) { return "„" + std::string(s) + "“"; }

std::string CallersPath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char here[PATH_MAX];
  // If getcwd fails, the path comes back still relative.
  return getcwd(here, sizeof here) ? std::string(here) + "/" + path : path;
}
