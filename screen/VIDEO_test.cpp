/*
 * Checks the text writers and the screen file loader by reading the cells back after each call.
 * The fixture opens a memory screen for each test and closes it after; the image fixture adds a
 * scratch directory as the current one, so tests can write and load files by bare name.
 */
#include "screen/VIDEO.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "screen/CP437.h"
#include "screen/TERMINAL.h"
#include "screen/MEMSCRN.h"
#include "screen/TESTSCR.h"

namespace {

class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override { ScreenOpenMemory(); }
  void TearDown() override { ScreenClose(); }
};

TEST_F(VideoTest, PrintAttrWritesAtTheCursorWithoutMovingIt) {
  Locate(3, 10);
  PrintAttr("abc", 31);
  PrintAttr("XY", 31);
  EXPECT_EQ(ScreenText(3, 10, 3), "XYc") << "the second call overwrites the same cells";
  EXPECT_EQ(CellAt(3, 12)->attr, 31);
  EXPECT_EQ(Video().cursorRow, 3);
  EXPECT_EQ(Video().cursorCol, 10);
}

// The 255 call changes the characters but must leave the 79 of the first call in both cells.
TEST_F(VideoTest, Attr255KeepsColoursAndEmptyTextWritesNothing) {
  Locate(1, 1);
  PrintAttr("ab", 79);
  PrintAttr("cd", 255);
  EXPECT_EQ(ScreenText(1, 1, 2), "cd");
  EXPECT_EQ(CellAt(1, 1)->attr, 79);
  EXPECT_EQ(CellAt(1, 2)->attr, 79);
  PrintAttr("", 7);
  EXPECT_EQ(CellAt(1, 1)->attr, 79);
}

TEST_F(VideoTest, TextRunsIntoTheNextRowAndStopsAtTheEnd) {
  PrintAt("abcd", 2, 79, 7);
  EXPECT_EQ(ScreenText(2, 79, 2), "ab");
  EXPECT_EQ(ScreenText(3, 1, 2), "cd");
  PrintAt("xyz", 25, 79, 7);  // the last cell is written, the rest dropped
  EXPECT_EQ(ScreenText(25, 79, 2), "xy");
}

// The "q" goes over the "p" at the same cursor, while page 1 fails the page test and leaves the
// "q" standing.
TEST_F(VideoTest, PageFormsWriteIntoPageZeroOnly) {
  Locate(5, 5);
  PrintAttrPage("p", 7, -1);
  PrintAttrPage0("q", 255);
  EXPECT_EQ(ScreenText(5, 5, 1), "q");
  PrintAttrPage("r", 7, 1);
  EXPECT_EQ(ScreenText(5, 5, 1), "q") << "page 1 is never shown";
  EXPECT_EQ(VideoAdapter(), 7);
}

TEST_F(VideoTest, PrintLinesCutsAndPadsToTheWidth) {
  const std::string lines[] = {"Hello, world", "ab", "0123456789"};
  Locate(4, 3);
  // The texts fill columns 3 to 7, so the sixth character read back is an untouched blank, and
  // column 8 still has colour 7.
  PrintLines(lines, 3, 4, 5, 112, 0);
  EXPECT_EQ(ScreenText(4, 3, 6), "lo, w ");
  EXPECT_EQ(ScreenText(5, 3, 5), "     ") << "start beyond the text: width blanks";
  EXPECT_EQ(ScreenText(6, 3, 5), "34567");
  EXPECT_EQ(CellAt(5, 7)->attr, 112);
  EXPECT_EQ(CellAt(5, 8)->attr, 7);
}

TEST_F(VideoTest, ClearScreenUsesTheTextColour) {
  SetTextColor(23);
  Locate(10, 10);
  ClearScreen();
  EXPECT_EQ(CellAt(25, 80)->attr, 23);
  EXPECT_EQ(CellAt(25, 80)->ch, ' ');
  EXPECT_EQ(Video().cursorRow, 1);
  EXPECT_EQ(Video().cursorCol, 1);
}

// Screen files in a directory of their own, with names in mixed case.
class ScreenImageTest : public VideoTest {
 protected:
  // The process id keeps test runs going on at the same time out of each other's directory. The
  // old current directory must be noted before it is changed.
  void SetUp() override {
    VideoTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("vkimg" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    // Step out of the directory before it is removed, so the process is not left in one that no
    // longer exists.
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
    VideoTest::TearDown();
  }
  // Writes the 7-byte header and then the cells. The length is taken as given, not from cells, so
  // a test can promise more than the file holds.
  static void Write(const std::string& name, unsigned segment, unsigned offset, unsigned length, const std::string& cells) {
    std::string bytes = {static_cast<char>(0xFD), static_cast<char>(segment & 0xFF), static_cast<char>(segment >> 8),
                         static_cast<char>(offset & 0xFF), static_cast<char>(offset >> 8),
                         static_cast<char>(length & 0xFF), static_cast<char>(length >> 8)};
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // test loads it.
    std::ofstream(name, std::ios::binary) << bytes << cells;
  }
  std::filesystem::path dir_, old_;
};

TEST_F(ScreenImageTest, LoadsByTheHeaderOrToTheTopLeft) {
  // The literal is split because B is a hex digit and would be read as part of the \x1f escape.
  // Offset 160 is one full row, hence row 2 below.
  Write("VKTITEL.SCR", 0xB800, 160, 4, std::string("A\x1f" "B\x2f", 4));
  EXPECT_EQ(LoadScreenImage("vktitel.scr", true), 0) << "name matched without regard to case";
  EXPECT_EQ(ScreenText(2, 1, 2), "AB");
  EXPECT_EQ(CellAt(2, 2)->attr, 0x2f);
  EXPECT_EQ(LoadScreenImage("VkTitel.Scr", false), 0);
  EXPECT_EQ(ScreenText(1, 1, 2), "AB") << "other screens go to offset 0 whatever the header says";
}

TEST_F(ScreenImageTest, ErrorsAreTheClassicCodes) {
  EXPECT_EQ(LoadScreenImage("nothere.scr", false), 53);
  // The header promises 4000 bytes and 100 follow; the two-byte file further down already ends
  // inside the header.
  Write("short.scr", 0xB800, 0, 4000, std::string(100, 'x'));
  EXPECT_EQ(LoadScreenImage("short.scr", false), 62);
  std::ofstream("tiny.scr") << "ab";
  EXPECT_EQ(LoadScreenImage("tiny.scr", false), 62);
}

}  // namespace
