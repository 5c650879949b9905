/*
 * Gathers the bytes the presenter sends in one string, while input, its due times and the mouse's
 * presence come from the script.
 */
#include "screen/MEMSCRN.h"

#include "screen/MACHINE.h"
#include "screen/SCRIPT.h"
#include "screen/TERMINAL.h"
#include "timedata/RESET.h"

namespace {

std::string gOutput;

void Keep(std::string_view bytes) { gOutput += bytes; }

const ScreenDevice kMemory{Keep, ScriptDeliverDue, ScriptNextDue, ScriptHasMouse};

}  // namespace

bool ScreenOpenMemory() {
  const bool opened = ScreenOpenDevice(kMemory);
  ScriptClear();
  // Cleared after the open, so tests see no bytes sent during it.
  gOutput.clear();
  return opened;
}

std::string& ScreenOutput() { return gOutput; }

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll([] { gOutput.clear(); });

}  // namespace
