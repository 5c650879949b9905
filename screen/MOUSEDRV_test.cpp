// The mouse driver's state under decoded events: presses counted once with
// their place, a release without a button releasing all, presses beyond the
// 80 x 25 screen dropped, and the pointer drawn only while shown.
#include "screen/MOUSEDRV.h"

#include <gtest/gtest.h>

#include <vector>

#include "screen/KEYDEC.h"

namespace {

InputEvent Event(InputKind kind, int row, int column, int button) {
  InputEvent ev;
  ev.kind = kind;
  ev.row = row;
  ev.column = column;
  ev.button = button;
  return ev;
}

// One MouseStep ends at the first button change, so a queue of several presses needs several
// calls; the cap of 20 keeps a queue that never empties from hanging the test.
void StepAll() {
  for (int i = 0; i < 20 && MouseEventsWaiting(); ++i) MouseStep();
}

}  // namespace

// Expected places are driver pixels of the press: row 5, column 10 gives x (10 - 1) * 8 = 72 and y
// (5 - 1) * 8 = 32. In the drag case they stay at 632, 192, because a move changes the pointer but
// not the recorded press.
TEST(MouseDriverState, EventsAgainstTheButtonsAndPresses) {
  using K = InputKind;
  struct Case {
    const char* name;
    std::vector<InputEvent> events;
    int buttons, leftPresses, pressX, pressY;
  };
  const Case cases[] = {
      {"a left press", {Event(K::MouseDown, 5, 10, 1)}, 1, 1, 72, 32},
      {"a release without a button releases all",
       {Event(K::MouseDown, 5, 10, 1), Event(K::MouseDown, 5, 10, 2), Event(K::MouseUp, 5, 10, 0)}, 0, 1, 72, 32},
      {"a button held over two scripted moves is one press",
       {MouseAtEvent(3, 3, 1), MouseAtEvent(4, 4, 1)}, 1, 1, 16, 16},
      {"a press below the screen is dropped", {Event(K::MouseDown, 26, 10, 1)}, 0, 0, 0, 0},
      {"a press right of the screen is dropped", {Event(K::MouseDown, 5, 81, 1)}, 0, 0, 0, 0},
      {"a drag out of the screen still moves", {Event(K::MouseDown, 25, 80, 1), Event(K::MouseMove, 30, 90, 1)},
       1, 1, 632, 192},
  };
  for (const Case& c : cases) {
    // Driver state and event queue are global, so each case must start from a reset.
    MouseResetState();
    for (const InputEvent& ev : c.events) MouseEvent(ev);
    StepAll();
    EXPECT_EQ(Mouse().buttons, c.buttons) << c.name;
    EXPECT_EQ(Mouse().presses[0], c.leftPresses) << c.name;
    EXPECT_EQ(Mouse().pressX[0], c.pressX) << c.name;
    EXPECT_EQ(Mouse().pressY[0], c.pressY) << c.name;
  }
  // Row 25 is the last on the screen; row 26 starts at pixel 200, the first one beyond it.
  EXPECT_TRUE(MouseEventPresses(Event(K::MouseDown, 25, 80, 1)));
  EXPECT_FALSE(MouseEventPresses(Event(K::MouseDown, 26, 80, 1))) << "no press for the keyboard's lone Alt either";
}

TEST(MouseDriverState, ThePointerIsDrawnOnlyWhileShown) {
  int row = 0, column = 0;
  EXPECT_FALSE(MousePointerCell(row, column)) << "no mouse";
  // Setting the position, showing and hiding all do nothing while no mouse is present, so this has
  // to come first.
  Mouse().present = true;
  MouseSetPos(80, 40);
  EXPECT_FALSE(MousePointerCell(row, column)) << "hidden at start";
  // The counter starts at -1, so a single show reaches 0; pixel 80, 40 is then column 80 / 8 + 1 =
  // 11, row 6.
  MouseShow();
  ASSERT_TRUE(MousePointerCell(row, column));
  EXPECT_EQ(row, 6);
  EXPECT_EQ(column, 11);
  MouseHide();
  EXPECT_FALSE(MousePointerCell(row, column));
}
