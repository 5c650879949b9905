/*
 * Checks the code page 437 conversions both ways: single codes through Unicode, whole strings from
 * UTF-8, and strings back to UTF-8.
 */
#include "screen/CP437.h"

#include <gtest/gtest.h>

TEST(Cp437, EveryCodeRoundTripsThroughUnicode) {
  for (int c = 1; c < 256; ++c) {
    if (c == 32 || c == 250) continue;  // the glyph of 0 is a blank; 250 and 249 share a dot
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(c))), c) << c;
  }
}

TEST(Cp437, GermanTextsAndBoxLines) {
  struct Case { const char* utf8; const char* cp437; };
  const Case cases[] = {
      {"FÜR", "F\x9AR"},
      {"bestätigen", "best\x84tigen"},
      {"größe", "gr\x94\xE1""e"},
      {"│ █ ═", "\xB3 \xDB \xCD"},
      {"€", "?"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437(c.utf8), c.cp437) << c.utf8;
}

TEST(Cp437, BackToUtf8KeepsControlsForFilesAndGlyphsForTheScreen) {
  // Without the second argument bytes 13 and 10 stay control characters; with it, 0x18 and 0x19
  // turn into arrows.
  EXPECT_EQ(Cp437ToUtf8("a\r\n\x84"), "a\r\nä");
  EXPECT_EQ(Cp437ToUtf8("\x18\x19", true), "↑↓");
}
