#include "timedata/RESET.h"

#include <vector>

namespace {

// Built on first use: modules add their resets from static initialisers.
std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> resets;
  return resets;
}

}  // namespace

bool ResetOnAll(void (*reset)()) {
  Resets().push_back(reset);
  return true;
}

void ResetAll() {
  for (auto* reset : Resets()) reset();
}
