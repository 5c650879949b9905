// The Alt rules of the keyboard buffer where changes still wait to be shown:
// a mouse press disarms an Alt press that is not shown yet, and scripted
// flags count from the last change waiting, not from the bit shown now.
#include "screen/KEYBUF.h"

#include <gtest/gtest.h>

#include "screen/KEYDEC.h"

namespace {

constexpr uint8_t kAlt = 8;

void StepAll() {
  for (int i = 0; i < 10 && AltChangesWaiting(); ++i) KeyboardStep();
}

}  // namespace

TEST(KeyBuffer, AMousePressDisarmsAnAltPressNotShownYet) {
  InputEvent down;
  down.kind = InputKind::AltDown;
  KeyboardEvent(down);
  ASSERT_EQ(AltHeld(), 0) << "not shown before the next step";
  KeyboardMousePress();  // Alt + click read together
  EXPECT_TRUE(AltDisarmed());
  StepAll();
  EXPECT_EQ(AltHeld(), -1);
  EXPECT_TRUE(AltDisarmed()) << "its release is no lone Alt";
}

TEST(KeyBuffer, ScriptedFlagsFollowTheLastChangeWaiting) {
  KeyboardSetFlags(kAlt);
  StepAll();
  ASSERT_EQ(AltHeld(), -1);
  KeyboardSetFlags(0);     // a release waits
  KeyboardSetFlags(kAlt);  // and a press after it
  StepAll();
  EXPECT_EQ(AltHeld(), -1);
  EXPECT_EQ(KeyboardFlags() & kAlt, kAlt);
}
