/*
 * Draws, fills, saves and restores on an in-memory screen that is opened and closed around each
 * test, then compares characters as code page 437 bytes and attributes cell by cell.
 */
#include "screen/FRAMES.h"

#include <gtest/gtest.h>

#include <cstring>

#include "screen/TERMINAL.h"
#include "screen/VIDEO.h"
#include "screen/MEMSCRN.h"
#include "screen/TESTSCR.h"

namespace {

class FramesTest : public ::testing::Test {
 protected:
  void SetUp() override { ScreenOpenMemory(); }
  void TearDown() override { ScreenClose(); }
};

TEST_F(FramesTest, LineStylesAndTheInsideLeftAlone) {
  PrintAt("inside", 3, 3, 7);
  DrawBox(2, 2, 4, 9, 2, 31, -1);
  EXPECT_EQ(ScreenText(2, 2, 8), "\xc9\xcd\xcd\xcd\xcd\xcd\xcd\xbb");
  EXPECT_EQ(ScreenText(3, 2, 8), "\xbainside\xba");
  EXPECT_EQ(ScreenText(4, 2, 8), "\xc8\xcd\xcd\xcd\xcd\xcd\xcd\xbc");
  // The text inside keeps its attribute 7, while the right edge at column 9 takes the 31 of the
  // box.
  EXPECT_EQ(CellAt(3, 3)->attr, 7);
  EXPECT_EQ(CellAt(3, 9)->attr, 31);

  DrawBoxPage0(10, 10, 12, 12, 3, 255);
  EXPECT_EQ(ScreenText(10, 10, 3), "\xd5\xcd\xb8");
  EXPECT_EQ(CellAt(10, 10)->attr, 7) << "attr 255 keeps the colours";
  DrawBoxPage0(10, 20, 12, 22, 4, 7);
  EXPECT_EQ(ScreenText(12, 20, 3), "\xd3\xc4\xbd");
  DrawBoxPage0(10, 30, 12, 32, 1, 7);
  EXPECT_EQ(ScreenText(11, 30, 3), "\xb3 \xb3");
}

TEST_F(FramesTest, AnyOtherStyleIsItsOwnCharacter) {
  DrawBox(5, 5, 7, 8, 219, 112, 0);
  for (int r = 5; r <= 7; ++r)
    for (int c = 5; c <= 8; ++c) {
      const bool frame = r == 5 || r == 7 || c == 5 || c == 8;
      EXPECT_EQ(CellAt(r, c)->ch, frame ? 219 : ' ') << r << "," << c;
    }
  // Style 0 is no request for "no frame": it draws with character 0 like any other unlisted style.
  DrawBox(20, 1, 22, 3, 0, 7, 0);
  EXPECT_EQ(CellAt(20, 1)->ch, 0);
}

TEST_F(FramesTest, SaveAndRestoreAreExactAndFillKeepsCharacters) {
  // Neighbouring cells differ in character and attribute, so a copy shifted by one cell would be
  // noticed.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) *CellAt(r, c) = Cell{static_cast<uint8_t>(r * 7 + c), static_cast<uint8_t>(r + c * 3)};
  const VideoMemory before = Video();
  std::vector<uint16_t> saved, whole;
  SaveRect(3, 10, 8, 40, saved);
  SaveRectPage0(1, 1, 25, 80, whole);
  // Both ends count: rows 3 to 8 are 6 and columns 10 to 40 are 31.
  EXPECT_EQ(saved.size(), 6u * 31u);
  EXPECT_EQ(saved[0], CellAt(3, 10)->ch | (CellAt(3, 10)->attr << 8));

  FillAttr(3, 10, 8, 40, 71);
  EXPECT_EQ(CellAt(5, 20)->attr, 71);
  // The cells array counts from 0, so row 5, column 20 is cells[4][19].
  EXPECT_EQ(CellAt(5, 20)->ch, before.cells[4][19].ch);
  EXPECT_EQ(CellAt(5, 41)->attr, before.cells[4][40].attr) << "outside the rectangle";
  FillAttr(3, 10, 8, 40, 255);
  EXPECT_EQ(CellAt(5, 20)->attr, 71) << "255 keeps the colours";
  DrawBox(1, 1, 25, 80, 1, 7, 0);

  RestoreRect(3, 10, 8, 40, saved);
  RestoreRectPage0(1, 1, 25, 80, whole);
  EXPECT_EQ(std::memcmp(Video().cells, before.cells, sizeof before.cells), 0);
}

TEST_F(FramesTest, VideoInfoReportsColourTextMode) {
  // Page starts at -1 so that the 0 expected below must have been written by the call.
  int mode = 0, page = -1, pageSize = 0, rows = 0, columns = 0;
  VideoInfo(mode, page, pageSize, rows, columns);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(page, 0);
  EXPECT_EQ(pageSize, 4096);
  EXPECT_EQ(rows, 25);
  EXPECT_EQ(columns, 80);
}

}  // namespace
