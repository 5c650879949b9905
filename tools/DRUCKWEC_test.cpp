/*
 * Runs PrinterSwap on a screen held in memory, with the input scripted beforehand so that its wait
 * ends by itself. The fixture sets a temporary runtime directory and a fixed clock once, while
 * each case starts from a fresh screen and a newly saved port table, so it sees exactly one
 * exchange. The picture is checked after the loop, on what the last case left.
 */
#include "tools/DRUCKWEC.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "screen/CP437.h"
#include "screen/MOUSE.h"
#include "screen/PRINTER.h"
#include "screen/SCRIPT.h"
#include "screen/TERMINAL.h"
#include "screen/VIDEO.h"
#include "timedata/TESTCLK.h"
#include "screen/MEMSCRN.h"
#include "timedata/TESTDIR.h"

namespace {

// Returns the raw cell bytes in code page 437, so an expected text with umlauts has to pass
// through Cp437() first.
std::string Text(int row, int column, int length) {
  std::string s;
  for (int c = column; c < column + length; ++c) s += static_cast<char>(CellAt(row, c)->ch);
  return s;
}

class PortSwap : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TestDirMake();
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    setenv("CUPS_SERVER", (dir_ + "/no.sock").c_str(), 1);
    TestClockSet(1994, 3, 15, 10, 0, 0);
  }
  // A fresh screen and mouse, nothing held.
  static void Fresh() {
    // Drops a release left by the case before, so that ScriptPending() counts this case's input
    // alone.
    ScriptClear();
    ScreenOpenMemory();
    int status = 0;
    MouseReset(status);
    MouseShow();
  }
  void TearDown() override {
    ScriptClear();
    ScreenClose();
    TestClockRelease();
    TestDirRemove(dir_);
  }
  std::string dir_;
};

TEST_F(PortSwap, SwapsFirstThenWarnsUntilAKeyOrAnyButton) {
  const struct {
    const char* what;
    KeyCode key;
    int buttons;
  } cases[] = {
      {"a key", {'x', 45}, 0}, {"Enter", {13, 28}, 0},     {"left button", {}, 1},
      {"right button", {}, 2}, {"middle button", {}, 4},
  };
  for (const auto& c : cases) {
    Fresh();
    PortTable t;
    t.lpt[0] = {Lpt1Address, "first"};
    t.lpt[1] = {Lpt2Address, "second"};
    ASSERT_EQ(SavePortTable(t), 0);
    if (c.buttons) {
      ScriptMouse(10, 10, c.buttons, 100);
      ScriptMouse(10, 10, 0, 20);
    } else {
      ScriptKey(c.key, 100);
    }
    PrinterSwap();
    EXPECT_LE(ScriptPending(), c.buttons ? 1 : 0) << c.what;  // a button's release may be left
    PortTable kept = LoadPortTable();
    EXPECT_EQ(kept.lpt[0].destination, "second") << c.what;
    EXPECT_EQ(kept.lpt[1].destination, "first") << c.what;
  }
  EXPECT_EQ(CellAt(16, 16)->ch, UnicodeToCp437(U'┌'));
  EXPECT_EQ(CellAt(21, 66)->ch, UnicodeToCp437(U'┘'));
  EXPECT_EQ(CellAt(16, 16)->attr, 79);
  // The texts in rows 18 and 19 reach from column 21 to 59 at most, so columns 17 and 65 still
  // show the filling.
  for (int row = 17; row <= 20; ++row) {
    EXPECT_EQ(CellAt(row, 16)->ch, UnicodeToCp437(U'│')) << row;
    EXPECT_EQ(CellAt(row, 17)->attr, 4) << row;
    EXPECT_EQ(CellAt(row, 65)->ch, UnicodeToCp437(U'█')) << row;
    EXPECT_EQ(CellAt(row, 65)->attr, 4) << row;
  }
  EXPECT_EQ(Text(18, 21, 38), "ACHTUNG!!! BEI JEDEM AUFRUF WERDEN DIE");
  EXPECT_EQ(Text(19, 21, 39), Cp437("DRUCKERKANÄLE LPT1 UND LPT2 VERTAUSCHT."));
  EXPECT_EQ(Text(21, 30, 21), Cp437(" (MAUS)TASTE DRÜCKEN "));
  EXPECT_EQ(CellAt(19, 21)->attr, 79);
  EXPECT_EQ(CellAt(21, 30)->attr, 79);
}

}  // namespace
