/*
 * Feeds raw terminal bytes to a memory screen under a test clock and checks the keys, Alt state
 * and lock flags that come out. Alt changes show one per poll, so the number and order of
 * KeyPressed calls matter: a call whose result is ignored is there to move the state on by a step.
 */
#include "screen/KEYBOARD.h"

#include <gtest/gtest.h>

#include "screen/BIOSDATA.h"
#include "screen/SCRIPT.h"
#include "screen/TERMINAL.h"
#include "timedata/CLOCK.h"
#include "timedata/TESTCLK.h"
#include "screen/MEMSCRN.h"

namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestClockSet(2026, 3, 4, 10, 0, 0);
    ScreenOpenMemory();
  }
  void TearDown() override {
    ScreenClose();
    TestClockRelease();
  }
};

TEST_F(KeyboardTest, KeysWaitingFollowsTheBiosPointersAcrossTheWrap) {
  EXPECT_EQ(KeysWaiting(), 0);
  SetBiosWord(0x1A, 0x3A);  // head near the end of the buffer
  SetBiosWord(0x1C, 0x3A);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(PushKey(KeyCode{static_cast<uint8_t>('a' + i), 0}));
  EXPECT_LT(BiosWord(0x1C), BiosWord(0x1A)) << "the tail has wrapped";
  // From 3Ah the keys fill 3Ah, 3Ch, 1Eh, 20h and 22h, leaving the tail at 24h: 36 - 58 = -22,
  // plus 32 is 10 bytes, or 5 keys.
  EXPECT_EQ(KeysWaiting(), 5);
  EXPECT_EQ(ReadKey().ch, 'a');
  EXPECT_EQ(KeysWaiting(), 4);
}

TEST_F(KeyboardTest, TheBufferHoldsFifteenKeys) {
  int pushed = 0;
  while (PushKey(KeyCode{'x', 45})) ++pushed;
  // One of the 16 slots stays free, since a tail equal to the head means an empty buffer.
  EXPECT_EQ(pushed, 15);
  EXPECT_EQ(KeysWaiting(), 15);
  FlushKeys();
  EXPECT_EQ(KeysWaiting(), 0);
}

TEST_F(KeyboardTest, InKeyFormsAndFirstCode) {
  ScriptBytes("q\x1b[A");
  EXPECT_EQ(InKey(), "q");
  // H is 72, the scan code of Up; the length is given because the text starts with a NUL.
  EXPECT_EQ(InKey(), std::string("\0H", 2));
  EXPECT_EQ(InKey(), "");
  EXPECT_EQ(FirstCode(""), -1);
  EXPECT_EQ(FirstCode("A"), 65);
  EXPECT_EQ(FirstCode(std::string("\x84", 1)), 132);
}

TEST_F(KeyboardTest, LoneEscIsDecidedAfterThirtyMilliseconds) {
  ScriptBytes("\x1b");
  const int64_t start = ClockMonotonicMs();
  const KeyCode k = ReadKey();
  EXPECT_EQ(k, (KeyCode{27, 1}));
  EXPECT_GE(ClockMonotonicMs() - start, 30);
  EXPECT_LT(ClockMonotonicMs() - start, 60);

  // The decoder keeps the unfinished ESC [ until the rest comes; on a timeout it would become
  // Alt+[.
  ScriptBytes("\x1b[", 0);
  ScriptBytes("B", 10);  // the rest of the sequence in a later read
  EXPECT_EQ(ReadKey(), (KeyCode{0, 80}));
}

TEST_F(KeyboardTest, LegacyAltKeyHoldsAltForThatKeyOnly) {
  // Split in two because f is a hex digit, and \x1bf would be read as one escape.
  ScriptBytes("\x1b" "f");
  EXPECT_EQ(AltHeld(), 0);
  EXPECT_EQ(ReadKey(), (KeyCode{0, 33}));
  EXPECT_EQ(AltHeld(), -1) << "held while the program looks at the key";
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(AltHeld(), 0);
}

TEST_F(KeyboardTest, F10IsALoneAltPressAndRelease) {
  // 129 is 1 plus 128, Num Lock alone, so the kitty form is still an unmodified F10; its release
  // (:3) adds no second key.
  for (const char* bytes : {"\x1b[21~", "\x1b[?0u\x1b[21;129~\x1b[21;129:3~"}) {
    ScriptBytes(bytes);
    EXPECT_FALSE(KeyPressed()) << "no key for F10: " << bytes + 1;
    EXPECT_EQ(AltHeld(), -1) << bytes + 1;
    EXPECT_FALSE(KeyPressed());
    EXPECT_EQ(AltHeld(), 0) << bytes + 1;
  }
  EXPECT_TRUE(ScreenKittyKeyboard());
}

TEST_F(KeyboardTest, KittyAltAndLocks) {
  ScriptBytes("\x1b[?0u");  // the terminal answers the query
  KeyPressed();
  ASSERT_TRUE(ScreenKittyKeyboard());
  EXPECT_NE(ScreenOutput().find("\x1b[>27u"), std::string::npos) << "flags pushed after the answer";
  EXPECT_FALSE(LockStatesKnown());

  // press and release in one read are still seen one after the other
  ScriptBytes("\x1b[57443;3u\x1b[57443;65:3u");
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(AltHeld(), -1);
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(AltHeld(), 0);
  EXPECT_TRUE(LockStatesKnown());
  EXPECT_EQ(KeyboardFlags() & 0x60, 64) << "Caps Lock on";

  // 129 - 1 = 128 means Num Lock, which becomes flag bit 32; the 65 before it was 1 plus 64, Caps
  // Lock.
  ScriptBytes("\x1b[1;129A");
  EXPECT_EQ(ReadKey(), (KeyCode{0, 72}));
  EXPECT_EQ(KeyboardFlags() & 0x60, 32) << "Num Lock on, Caps Lock off";
}

TEST_F(KeyboardTest, FocusOutDropsAnAltPressNotShownYet) {
  ScriptBytes("\x1b[?0u");
  KeyPressed();
  ScriptBytes("\x1b[57443;3u\x1b[O");
  KeyPressed();
  EXPECT_EQ(AltHeld(), 0);
  KeyPressed();
  EXPECT_EQ(AltHeld(), 0);
  EXPECT_FALSE(AltDisarmed()) << "never shown, nothing to disarm";
  ScriptBytes("\x1b[57443;3u");
  KeyPressed();
  EXPECT_EQ(AltHeld(), -1);
  // No change is queued now and the Alt bit is set, so losing the focus queues a release and
  // disarms.
  ScriptBytes("\x1b[O");
  KeyPressed();
  EXPECT_EQ(AltHeld(), 0) << "a shown press is released";
  EXPECT_TRUE(AltDisarmed()) << "by the focus, not by the user";
  ScriptBytes("\x1b[57443;3u");
  KeyPressed();
  EXPECT_FALSE(AltDisarmed()) << "the next press is the user's again";
}

TEST_F(KeyboardTest, ReadKeyGivesEscWhenTheScriptRanOut) {
  EXPECT_EQ(ReadKey(), (KeyCode{27, 1}));
}

TEST_F(KeyboardTest, TheBiosBytesAreTheSameThroughSegmentZero) {
  const int before = PeekByte(0x40, 0x78);
  PokeByte(0x40, 0x78, PeekByte(0x40, 0x78));
  EXPECT_EQ(PeekByte(0x40, 0x78), before);
  // 0x40 * 16 + 0x78 = 0x478.
  EXPECT_EQ(PeekByte(0, 0x478), before) << "the same byte through segment 0";
}

}  // namespace
