#include "cli/CLICMD.h"

bool CliHas(const CliCall& call, std::string_view option) {
  for (const auto& [name, value] : call.options) {
    if (name == option) return true;
  }
  return false;
}

std::string CliValue(const CliCall& call, std::string_view option) {
  std::string last;
  for (const auto& [name, value] : call.options) {
    if (name == option) last = value;
  }
  return last;
}

std::string Quote(std::string_view s) { return "„" + std::string(s) + "“"; }
