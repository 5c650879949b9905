/*
 * Copies the whole screen into one buffer and back; a second save replaces the first, so pairs of
 * save and restore cannot be nested.
 */
#include "frame/SCRSAVE.h"

#include "screen/FRAMES.h"
#include "timedata/RESET.h"

namespace {

std::vector<uint16_t> gScreen;
bool gSaved = false;

}  // namespace

void SaveScreen() {
  gScreen.assign(2001, 0);
  SaveRect(1, 1, 25, 80, gScreen);
  gSaved = true;
}

void RestoreScreen() {
  if (!gSaved) return;
  RestoreRect(1, 1, 25, 80, gScreen);
  gScreen.clear();
  gScreen.shrink_to_fit();
  gSaved = false;
}

bool ScreenSaved() { return gSaved; }

// Drops the copy without painting it.
void ScreenSaveReset() {
  gScreen.clear();
  gSaved = false;
}

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll(ScreenSaveReset);

}  // namespace
