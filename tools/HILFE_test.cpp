#include "tools/HILFE.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "frame/VKGLOBAL.h"
#include "screen/CP437.h"
#include "screen/OVERLAY.h"
#include "screen/SCRIPT.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"
#include "tools/TOOLTEST.h"

namespace {

constexpr KeyCode kDown{0, 80}, kUp{0, 72}, kPageDown{0, 81}, kPageUp{0, 73}, kEsc{27, 1};

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override { ToolTestSetUp({1994, 3, 3, 9, 0, 0, 0}); }
  void TearDown() override { ToolTestTearDown(); }
};

// "Zeile 1" .. "Zeile n", CR LF each.
void WriteHelp(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) text += "Zeile " + std::to_string(i) + "\r\n";
  ToolTestWriteFile("vkread.txt", text);
}

// The file line shown in a window row (1-21), 0 for a blank row.
int LineInRow(int windowRow) {
  const std::string text = ScreenUtf8(2 + windowRow, 2, 78);
  if (text == std::string(78, ' ')) return 0;
  return std::stoi(text.substr(6));
}

}  // namespace

TEST_F(HelpTest, KeysMoveTheWindowWithinItsClamping) {
  struct Case { int lines; std::string keys; int top; int lastRow; };
  // keys: d down, u up, D page down, U page up; top: the line in the first
  // window row, lastRow: the line in row 21 (0 for a blank row).
  const Case cases[] = {
      {0, "dDuU", 0, 0},                 // an empty file: 21 blank rows
      {10, "d", 1, 0},                   // no more lines than rows: top stays 1
      {21, "ddd", 1, 21},
      {10, "D", 10, 0},                  // line 10 followed by 20 blank rows
      {50, std::string(40, 'd'), 30, 50},  // cursor down stops with lines 30-50
      {50, "DD", 40, 0},                 // page down from top 21: lines 40-50, then blanks
      {50, "DDD", 50, 0},                // the clamp steps back a single line only
      {50, "DDu", 38, 0},
      {50, "ddddU", 1, 21},              // page up from top 5
      {400, std::string(25, 'D'), 400, 0},  // the window may reach past line 400
  };
  for (const Case& c : cases) {
    WriteHelp(c.lines);
    HelpPager pager = HelpNewPager();
    HelpLoad(pager);
    HelpDisplay(pager);
    for (char k : c.keys) {
      pager.top += k == 'd' ? 1 : k == 'u' ? -1 : k == 'D' ? 20 : -20;
      HelpDisplay(pager);
    }
    EXPECT_EQ(LineInRow(1), c.top) << c.lines << " " << c.keys;
    EXPECT_EQ(LineInRow(21), c.lastRow) << c.lines << " " << c.keys;
  }
}

TEST_F(HelpTest, LinesAreCutAndPaddedToTheWindow) {
  ToolTestWriteFile("vkread.txt", std::string(100, 'x') + "\r\nkurz\r\n\r\n" + std::string(78, 'y'));
  HelpPager pager = HelpNewPager();
  HelpLoad(pager);
  EXPECT_EQ(pager.count, 4);  // the last line needs no line end
  PrintAt(std::string(80, '#'), 3, 1, 7);
  HelpDisplay(pager);
  EXPECT_EQ(ScreenUtf8(3, 2, 78), std::string(78, 'x'));
  EXPECT_EQ(ScreenUtf8(3, 80, 1), "#");  // the frame's column is not written over
  EXPECT_EQ(ScreenUtf8(4, 2, 78), "kurz" + std::string(74, ' '));
  EXPECT_EQ(ScreenUtf8(6, 2, 78), std::string(78, 'y'));
  EXPECT_EQ(ScreenAttr(4, 60), 112);
  EXPECT_EQ(ScreenUtf8(25, 1, 79),
            "  BLÄTTERN MIT ↓↑ CURSOR oder MAUSTASTEN  │           ZURÜCK MIT [ESC]         ");
  EXPECT_EQ(ScreenAttr(25, 1), 23);
}

TEST_F(HelpTest, KeysAndButtonsOfTheViewer) {
  WriteHelp(100);
  HelpPager pager = HelpNewPager();
  HelpLoad(pager);
  HelpDisplay(pager);
  ScriptKey(kPageDown, 10);  // 21
  ScriptKey(kDown, 10);      // 22
  ScriptKey(kPageDown, 10);  // 42
  ScriptKey(kPageUp, 10);    // 22
  ScriptKey(kUp, 10);        // 21
  ScriptKey({'x', 45}, 10);
  ScriptKey(kUp, 10);        // 20
  ScriptKey(kEsc, 10);
  HelpRun(pager);
  EXPECT_EQ(pager.top, 20);
  EXPECT_EQ(LineInRow(1), 20);
}

TEST_F(HelpTest, AHeldButtonScrollsOneLinePerTick) {
  struct Case { int buttons, heldMs, top, least, most; };
  const Case cases[] = {
      {1, 1000, 1, 16, 21},   // left: about 18 ticks in a second, one line each
      {2, 500, 200, 8, 11},   // right: back
  };
  for (const Case& c : cases) {
    ToolTestTearDown();
    ToolTestSetUp({1994, 3, 3, 9, 0, 0, 0});
    WriteHelp(400);
    HelpPager pager = HelpNewPager();
    HelpLoad(pager);
    pager.top = c.top;
    HelpDisplay(pager);
    ScriptMouse(10, 10, c.buttons, 10);
    ScriptMouse(10, 10, 0, c.heldMs);
    ScriptKey(kEsc, 10);
    HelpRun(pager);
    const int moved = pager.top > c.top ? pager.top - c.top : c.top - pager.top;
    EXPECT_GE(moved, c.least) << c.buttons;
    EXPECT_LE(moved, c.most) << c.buttons;
  }
}

TEST_F(HelpTest, ViewerShowsTheFileAndClearsTheScreenWhenLeft) {
  ScriptKey(kEsc, 10);
  HelpViewer();
  EXPECT_EQ(ScreenUtf8(3, 2, 78), std::string(78, ' '));
  EXPECT_EQ(ScreenUtf8(2, 1, 1), " ");
  EXPECT_FALSE(ClockOverlayRunning());
  EXPECT_TRUE(TimerEventEnabled());
}

TEST_F(HelpTest, AMissingFileIsSaidAndTheProgramGoesOn) {
  std::remove("vkread.txt");
  ScriptKey(kEsc, 10);
  HelpViewer();
  EXPECT_EQ(ScreenUtf8(12, 15, 32), " Hilfs-Datei nicht vorhanden... ");
  EXPECT_EQ(ScreenAttr(12, 15), 78);
  EXPECT_EQ(ScreenUtf8(2, 1, 2), "┌─");
  EXPECT_EQ(ScreenUtf8(24, 79, 2), "─┘");
  EXPECT_FALSE(ClockOverlayRunning());
  EXPECT_TRUE(TimerEventEnabled());
}

TEST_F(HelpTest, MoreThanFourHundredLinesEndInTheErrorHandler) {
  WriteHelp(401);
  try {
    HelpViewer();
    FAIL() << "401 lines were read";
  } catch (const ProgramEnded& end) {
    EXPECT_NE(end.status, 0);
  }
  EXPECT_EQ(ErrorFileIndex, 9);
  const std::string row15 = "  ***  │ DOS-FEHLER:  9  │";
  EXPECT_EQ(ScreenUtf8(15, 10, Utf8Length(row15)), row15);
}

TEST(HelpText, ShippedTextFitsTheViewer) {
  const std::string dir = std::string(VK_BINARY_DIR) + "/share/velkor/vkread.txt";
  FILE* f = std::fopen(dir.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string bytes;
  for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<char>(c));
  std::fclose(f);
  int lines = 0;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    ++lines;
    EXPECT_LE(end - start, 78u) << "line " << lines;
    EXPECT_EQ(bytes.substr(start, end - start).find('\n'), std::string::npos) << "line " << lines;
  }
  EXPECT_EQ(start, bytes.size());  // every line ends in CR LF
  EXPECT_GT(lines, 100);
  EXPECT_LE(lines, 400);
  EXPECT_NE(bytes.find(Cp437("Menü")), std::string::npos);  // stored in code page 437
}
