#include "screen/MOUSE.h"

#include <gtest/gtest.h>

#include "screen/KEYBOARD.h"
#include "screen/SCRIPT.h"
#include "screen/TERMINAL.h"
#include "screen/VIDEO.h"
#include "timedata/TESTCLK.h"
#include "screen/MEMSCRN.h"

namespace {

class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestClockSet(2026, 3, 4, 10, 0, 0);
    ScreenOpenMemory();
    int status = 0;
    MouseReset(status);
    ASSERT_EQ(status, -1);
  }
  void TearDown() override {
    ScreenClose();
    TestClockRelease();
  }
  // No real cell is -5, so a call that leaves the outputs alone can be noticed.
  int row = -5, column = -5;
};

// One poll per row, and the button state carries over: the empty row sends nothing and still gives
// 1000 because the button is down. Extended keys come back as minus their scan code, so F1 is -59.
TEST_F(MouseTest, PollInputCodes) {
  struct {
    const char* bytes;
    int code;
  } rows[] = {
      {"\x1bOP", -59}, {"\r", 13}, {"\x1b[A", -72}, {"\x1b[6~", -81},
      {"\x1b[<0;21;13M", 1000}, {"", 1000},  // still held
      {"\x1b[<0;21;13m", 0}, {"\x1b[<2;1;1M", 1001}, {"\x1b[<2;1;1m", 0}, {"\x1b[<1;5;5M", 1002},
  };
  for (const auto& r : rows) {
    ScriptBytes(r.bytes);
    EXPECT_EQ(PollInput(row, column), r.code) << r.code;
  }
  // The release and the ESC arrive together, but the ESC has to wait for its timeout, so the first
  // poll finds only the release.
  ScriptBytes("\x1b[<1;5;5m\x1b");
  EXPECT_EQ(PollInput(row, column), 0) << "the Esc is not decided yet";
  EXPECT_EQ(PollInput(row, column), 27);
}

TEST_F(MouseTest, CellOfThePointerAndTwoButtons) {
  // 160 / 8 + 1 is column 21 and 96 / 8 + 1 is row 13.
  MouseSetPos(160, 96);
  EXPECT_EQ(PollInput(row, column), 0);
  EXPECT_EQ(row, 13);
  EXPECT_EQ(column, 21);
  // Mask 3 has no result code, yet the poll still reports the new cell.
  ScriptMouse(4, 7, 1 | 2);
  EXPECT_EQ(PollInput(row, column), 0) << "two buttons at once";
  EXPECT_EQ(row, 4);
  EXPECT_EQ(column, 7);
}

// The first poll stops at the press and leaves the release queued for the second. The press
// position is in pixels: (10 - 1) * 8 = 72 and (5 - 1) * 8 = 32.
TEST_F(MouseTest, AQuickClickIsStillSeenHeldOnce) {
  ScriptBytes("\x1b[<0;10;5M\x1b[<0;10;5m");
  EXPECT_EQ(PollInput(row, column), 1000);
  EXPECT_EQ(PollInput(row, column), 0);
  int state = -1, count = -1, x = -1, y = -1;
  MousePresses(1, state, count, x, y);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(x, 72);
  EXPECT_EQ(y, 32);
  MousePresses(1, state, count, x, y);
  EXPECT_EQ(count, 0) << "counted since the last call";
}

// A window larger than the screen: presses beyond it are no clicks, but a
// button pressed on the screen and released beyond it is released.
TEST_F(MouseTest, PressesBeyondTheScreenAreNoClicks) {
  struct {
    const char* bytes;
    int code;
  } rows[] = {
      {"\x1b[<0;75;32M", 0}, {"\x1b[<0;75;32m", 0},  // below the screen
      {"\x1b[<0;95;25M", 0}, {"\x1b[<0;95;25m", 0},  // right of it
      {"\x1b[<2;81;1M", 0},  {"\x1b[<2;81;1m", 0},
      {"\x1b[<0;80;25M", 1000}, {"\x1b[<32;90;30M", 1000},  // dragged out: still held
      {"\x1b[<0;90;30m", 0},
  };
  for (const auto& r : rows) {
    ScriptBytes(r.bytes);
    EXPECT_EQ(PollInput(row, column), r.code) << r.bytes + 1;
  }
  int state = -1, count = -1, x = -1, y = -1;
  MousePresses(1, state, count, x, y);
  EXPECT_EQ(count, 1) << "only the press on the screen counts";
}

// A terminal that does not report a release outside its window: the
// button is up as soon as a motion without a button or a focus change
// shows it, released where it was last seen held.
TEST_F(MouseTest, AButtonReleasedUnseenIsForgotten) {
  struct {
    const char* bytes;
    int code, row, column;
  } rows[] = {
      // up outside the window (cell 0, 0: on nothing), then the pointer back
      {"\x1b[<0;10;5M", 1000, 5, 10}, {"\x1b[<32;11;5M", 1000, 5, 11}, {"", 1000, 5, 11},
      {"\x1b[<35;30;20M", 0, 0, 0}, {"", 0, 20, 30},
      {"\x1b[<35;31;20M", 0, 20, 31},  // nothing held: only a move
      // the focus changed: up outside, the pointer unknown until it is reported
      {"\x1b[<2;4;4M", 1001, 4, 4}, {"\x1b[O", 0, 0, 0}, {"\x1b[I", 0, 0, 0},
      {"\x1b[<0;6;6M", 1000, 6, 6}, {"\x1b[I", 0, 0, 0}, {"\x1b[<35;7;6M", 0, 6, 7},
  };
  for (const auto& r : rows) {
    ScriptBytes(r.bytes);
    EXPECT_EQ(PollInput(row, column), r.code) << r.bytes + 1;
    EXPECT_EQ(row, r.row) << r.bytes + 1;
    EXPECT_EQ(column, r.column) << r.bytes + 1;
  }
  ScriptBytes("\x1b[<0;8;8M");
  EXPECT_EQ(PollInput(row, column), 1000);
  ScriptBytes("\x1b[O", 100);
  ScriptBytes("x", 200);
  EXPECT_EQ(WaitInput(row, column), 'x') << "the wait for no button held ends";
  // a key alone, the button still seen held (released outside, unreported): it counts at once
  ScriptBytes("\x1b[<0;8;8M");
  EXPECT_EQ(PollInput(row, column), 1000);
  ScriptBytes("\x1b", 100);
  ScriptBytes("\x1b[<35;9;9M", 60000);
  EXPECT_EQ(WaitInput(row, column), 27);
  EXPECT_EQ(ScriptPending(), 1) << "the key waited for the pointer";
  EXPECT_EQ(PollInput(row, column), 0);
  MouseShow();
  EXPECT_FALSE(MousePointerCell(row, column)) << "no pointer drawn while it is outside";
}

TEST_F(MouseTest, WaitInputDiscardsEarlierKeysAndAHeldButton) {
  // Neither the key nor the button from before the wait may be returned; the first result is the b
  // that comes with the release.
  PushKey(KeyCode{'a', 30});
  ScriptMouse(2, 2, 1);
  ScriptMouse(2, 2, 0, 100);
  ScriptBytes("b", 100);
  EXPECT_EQ(WaitInput(row, column), 'b');

  // Mask 6 matches no single button, so the wait goes on until the middle button is pressed alone
  // at column 10.
  ScriptMouse(9, 9, 2 | 4);
  ScriptMouse(9, 9, 0, 50);
  ScriptMouse(9, 10, 4, 50);
  EXPECT_EQ(WaitInput(row, column), 1002) << "two buttons are ignored";
  EXPECT_EQ(column, 10);
}

TEST_F(MouseTest, WithoutAMouseEverythingIsZero) {
  ScriptSetMouse(false);
  int status = 7;
  // Presence is read from the device only at a reset, so the script's change takes effect here.
  MouseReset(status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(MousePresent());
  ScriptBytes("\x1b[<0;21;13M");
  EXPECT_EQ(PollInput(row, column), 0);
  EXPECT_EQ(row, -5) << "outputs unchanged";
  int x = 1, y = 1, buttons = 1;
  MouseState(x, y, buttons);
  // The OR is 0 only if all three outputs are.
  EXPECT_EQ(x | y | buttons, 0);
  // The delay matters: WaitInput flushes keys that are already there when it starts.
  ScriptKey(KeyCode{13, 28}, 10);  // typed while it waits
  EXPECT_EQ(WaitInput(row, column), 13);
}

TEST_F(MouseTest, VisibilityCounterMasksAndLimits) {
  EXPECT_EQ(MouseVisibility(), -1) << "hidden after a reset";
  MouseShow();
  // The second show has no effect, because the counter stops at 0. Hides have no such floor, so
  // two hides and one show end at -1.
  MouseShow();
  EXPECT_EQ(MouseVisibility(), 0);
  PrintAttr("x", 7);
  EXPECT_EQ(MouseVisibility(), 0) << "PrintAttr hides and shows again";
  MouseHide();
  MouseHide();
  MouseShow();
  EXPECT_EQ(MouseVisibility(), -1);

  unsigned screen = 0, cursor = 0;
  // -2 keeps the cell's own colour and inverts it, a number replaces it: the kept foreground puts
  // 07 in both masks, and background 4 adds 40 to the cursor mask.
  MouseTextCursor(-2, 4);
  MouseMasks(screen, cursor);
  EXPECT_EQ(screen, 0x07FFu);
  EXPECT_EQ(cursor, 0x4700u);
  MouseTextCursor(-1, -1);
  MouseMasks(screen, cursor);
  EXPECT_EQ(screen, 0xFFFFu);
  EXPECT_EQ(cursor, 0u);
  // Only three background bits count: 9 & 7 is 1, which with foreground 14 gives 1E.
  MouseTextCursor(14, 9);
  MouseMasks(screen, cursor);
  EXPECT_EQ(screen, 0x00FFu);
  EXPECT_EQ(cursor, 0x1E00u);

  MouseLimits(3, 5, 10, 20);
  // The position is clamped on both axes: x comes down to column 20, y goes up to row 3.
  MouseSetPos(1000, 0);
  int x = 0, y = 0, buttons = 0;
  MouseState(x, y, buttons);
  EXPECT_EQ(x, 19 * 8);
  EXPECT_EQ(y, 2 * 8);
}

TEST_F(MouseTest, ThePointerIsDrawnInTheFrameSent) {
  MouseTextCursor(-2, 4);
  MouseShow();
  MouseSetPos(0, 0);
  // The masks act on the attribute as AND, then XOR: 17 & 07 is 07, and 07 ^ 47 is 40, black on
  // red.
  Video().cells[0][0] = Cell{'A', 0x17};
  PollInput(row, column);
  EXPECT_NE(ScreenOutput().find("\x1b[0;30;41mA"), std::string::npos)
      << "grey on blue becomes black on red under the pointer";
  // The pointer exists only in the bytes sent; the stored cell keeps its colours.
  EXPECT_EQ(Video().cells[0][0].attr, 0x17);
}

}  // namespace
