/*
 * The presenter is checked in two ways: by exact strings and sizes for small cases, and by
 * replaying its bytes through a Python terminal emulator and comparing each cell with the frame.
 * The second way needs python3 with pyte installed, and goes through two temporary files and a
 * pipe. The pointer test uses video memory instead, so it has to open and close the memory screen.
 */
#include "screen/PRESENT.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "screen/CP437.h"
#include "screen/TERMINAL.h"
#include "screen/MEMSCRN.h"

namespace {

// Feeds bytes to a terminal emulator (Debian's python3-pyte) and prints
// every cell as "codepoint foreground background bold", then the cursor.
const char kEmulator[] = R"(
import sys, pyte
screen = pyte.Screen(80, 25)
stream = pyte.ByteStream(screen)
stream.feed(open(sys.argv[1], 'rb').read())
for y in range(25):
    print(' '.join('%d,%s,%s,%d' % (ord(c.data[0]) if c.data else 32, c.fg, c.bg, c.bold)
                   for c in (screen.buffer[y][x] for x in range(80))))
print(screen.cursor.y + 1, screen.cursor.x + 1, int(screen.cursor.hidden))
)";

// Indexed by the PC colour number, so 1 is blue and 4 is red; a missed bit swap in the presenter
// shows up as a wrong name.
const char* const kColours[] = {"black", "blue", "green", "cyan", "red", "magenta", "brown", "white"};

// A bright foreground is expected as its base colour plus the bold flag: character 219 with
// attribute 0x4E gives "9608,brown,red,1". The blink bit is not compared.
std::string Expected(const Cell& c) {
  return std::to_string(Cp437ToUnicode(c.ch)) + "," + kColours[c.attr & 7] + "," + kColours[(c.attr >> 4) & 7] +
         "," + ((c.attr & 8) ? "1" : "0");
}

// What the emulator shows after these bytes: 25 rows of cells, then the cursor.
std::vector<std::string> Emulate(const std::string& bytes) {
  // names of this process: test binaries of several build trees run at once
  const std::string dir = ::testing::TempDir() + "/vkemu." + std::to_string(getpid());
  const std::string script = dir + ".py", data = dir + ".bin";
  std::ofstream(script) << kEmulator;
  std::ofstream(data, std::ios::binary) << bytes;
  FILE* p = popen(("/usr/bin/python3 " + script + " " + data).c_str(), "r");
  std::vector<std::string> lines;
  // A row of 80 cells stays well below this size. A longer line would be split in two and upset
  // the row count.
  char buf[8192];
  while (p && fgets(buf, sizeof buf, p)) {
    std::string line = buf;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines.push_back(line);
  }
  // Without Python or pyte no rows arrive, and the caller notices by the missing lines.
  if (p) pclose(p);
  std::remove(script.c_str());
  std::remove(data.c_str());
  return lines;
}

void ExpectShown(const std::vector<std::string>& shown, const Frame& f) {
  ASSERT_EQ(shown.size(), 26u) << "the emulator did not run";
  for (int r = 0; r < ScreenRows; ++r) {
    std::istringstream cells(shown[r]);
    std::string got;
    for (int c = 0; c < ScreenCols && cells >> got; ++c)
      ASSERT_EQ(got, Expected(f.cells[r][c])) << "row " << r + 1 << " column " << c + 1;
  }
  // where a hidden cursor stands does not matter
  const std::string cursor = f.cursorVisible ? std::to_string(f.cursorRow) + " " + std::to_string(f.cursorCol) + " 0" : " 1";
  if (f.cursorVisible) EXPECT_EQ(shown[25], cursor);
  else EXPECT_TRUE(shown[25].ends_with(cursor)) << shown[25];
}

// Every character and every attribute somewhere, the last cell included.
Frame Sampler() {
  // Characters 0 to 255 fill rows 0 to 3 and the attributes rows 4 to 7. Masking with 0x7F keeps
  // blink off, so each attribute appears twice.
  Frame f;
  for (int i = 0; i < 256; ++i) {
    f.cells[i / 80][i % 80] = Cell{static_cast<uint8_t>(i), 7};
    f.cells[4 + i / 80][i % 80] = Cell{'A', static_cast<uint8_t>(i & 0x7F)};
  }
  f.cells[24][79] = Cell{219, 0x4E};
  f.cursorRow = 12;
  f.cursorCol = 40;
  return f;
}

TEST(Presenter, AnEmulatorShowsTheCellsFirstInFullThenAfterADiff) {
  PresenterState st;
  Frame f = Sampler();
  // The presenter counts on autowrap being off; otherwise writing the last cell could scroll the
  // screen.
  std::string bytes = "\x1b[?7l" + PresentFrame(st, f);
  ExpectShown(Emulate(bytes), f);

  f.cells[0][0] = Cell{0x84, 0x1F};
  f.cells[10][79] = Cell{'Z', 0x70};
  f.cells[24][0] = Cell{0xDB, 0x02};
  f.cursorVisible = false;
  // Appended to the first bytes, because each emulator run starts from an empty screen and a diff
  // only makes sense on top of the full frame.
  bytes += PresentFrame(st, f);
  ExpectShown(Emulate(bytes), f);
}

// The synchronized-update marks take 16 bytes, the jumps to the cell and back to the cursor 15,
// and the character 1. That leaves room below 60 for one colour change, but not for resending a
// row.
TEST(Presenter, OneChangedCellCostsAFewDozenBytes) {
  PresenterState st;
  Frame f = Sampler();
  PresentFrame(st, f);
  EXPECT_EQ(PresentFrame(st, f), "") << "nothing changed, nothing sent";
  f.cells[7][33].ch = 'x';
  const std::string bytes = PresentFrame(st, f);
  EXPECT_GT(bytes.size(), 0u);
  EXPECT_LT(bytes.size(), 60u) << bytes.size();
  EXPECT_EQ(bytes.rfind("\x1b[?2026h", 0), 0u) << "a frame is one synchronized update";
}

TEST(Presenter, ColoursAndBlink) {
  EXPECT_EQ(AttrSgr(7), "\x1b[0;37;40m");
  EXPECT_EQ(AttrSgr(31), "\x1b[0;97;44m") << "bright white on blue";
  EXPECT_EQ(AttrSgr(116), "\x1b[0;31;47m") << "red on light grey";
  // 207 is 0xCF: foreground 15, background 4 and the blink bit, which adds the ";5".
  EXPECT_EQ(AttrSgr(207), "\x1b[0;97;41;5m") << "blinking bright white on red";
  EXPECT_EQ(AttrSgr(6), "\x1b[0;33;40m") << "brown";
}

// Row 13, column 21 is cell [12][20]. The attribute goes 0x1E AND 0x07 = 0x06, then XOR 0x47 =
// 0x41; the low bytes FF and 00 leave the character alone.
TEST(Presenter, PointerIsDrawnWithTheMasks) {
  ScreenOpenMemory();
  Video().cells[12][20] = Cell{'M', 0x1E};
  // foreground inverted, red background: screen mask 0x07FF, cursor mask 0x4700
  const Frame f = FrameFromVideo(true, 13, 21, 0x07FF, 0x4700);
  EXPECT_EQ(f.cells[12][20].ch, 'M');
  EXPECT_EQ(f.cells[12][20].attr, 0x41);
  EXPECT_EQ(Video().cells[12][20].attr, 0x1E) << "video memory keeps the cell";
  ScreenClose();
}

}  // namespace
