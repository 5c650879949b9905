/*
 * Checks BuildScreenImage on one good source, at chosen byte offsets, and on faulty sources whose
 * messages must contain a given text.
 */
#include "screen/SCRSRC.h"

#include <gtest/gtest.h>

TEST(ScreenSource, TextColoursAndDefaults) {
  const std::string src =
      "# sample\n"
      "attr . 7\n"
      "attr b 31\n"
      "text\n"
      "Grüße\n"
      "colors\n"
      "bb\n";
  std::string image, error;
  ASSERT_TRUE(BuildScreenImage(src, image, error)) << error;
  ASSERT_EQ(image.size(), 4007u);
  EXPECT_EQ(image.substr(0, 7), std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7));
  EXPECT_EQ(image[7], 'G');
  EXPECT_EQ(image[8], 31);
  // A cell takes two bytes, so column 2 is at 7 + 4. The two UTF-8 bytes of the letter have become
  // one.
  EXPECT_EQ(static_cast<unsigned char>(image[7 + 4]), 0x81);  // ü
  EXPECT_EQ(image[7 + 4 + 1], 7);                              // past the colour row: default
  EXPECT_EQ(image[7 + 160], ' ');                              // missing row: blanks
}

TEST(ScreenSource, FaultsNameTheLine) {
  // The last source has no faulty line: the lack of an attr shows only at its end, so the message
  // text is checked instead.
  const struct { const char* src; const char* error; } cases[] = {
      {"attr . 7\ntext\n" "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n", "line 3"},
      {"attr . 7\ntext\ncolors\nq\n", "line 4"},
      {"colour . 7\n", "line 1"},
      {"text\n", "no attr"},
  };
  for (const auto& c : cases) {
    std::string image, error;
    EXPECT_FALSE(BuildScreenImage(c.src, image, error)) << c.src;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}
