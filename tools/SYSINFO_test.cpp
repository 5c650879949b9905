/*
 * Runs the command on made-up facts and reads the screen back after it has returned. FakeMachine
 * is installed as the source of the facts and hands out gFacts, so a test fills gFacts first,
 * queues its keys next and calls SystemInfo last. The screen can be checked afterwards because the
 * command does not clear it on leaving.
 */
#include "tools/SYSINFO.h"

#include <gtest/gtest.h>

#include "screen/HWFACTS.h"
#include "screen/OVERLAY.h"
#include "screen/SCRIPT.h"
#include "screen/TIMER.h"
#include "tools/TOOLTEST.h"

namespace {

constexpr KeyCode kEsc{27, 1};
// FakeMachine takes no argument, so the facts of a test reach it through this variable.
MachineFacts gFacts;
MachineFacts FakeMachine() { return gFacts; }

// A 486 with a 1.44 MB drive A, a user-defined disk C, 640 K and 15 MB,
// a coprocessor, colour, one parallel and two serial ports, and a 4 TB disk.
MachineFacts AtMachine() {
  MachineFacts f;
  f.cmos[CmosFloppyTypes] = 0x40;
  // The high half, 15, sends disk C to its own register, where the 47 below is found; the low
  // half, 0, means no disk D.
  f.cmos[CmosDiskTypes] = 0xF0;
  f.cmos[CmosDiskCType] = 47;
  f.cmos[CmosBaseLow] = 0x80;
  f.cmos[CmosBaseLow + 1] = 0x02;
  // Low byte first: 0x0280 is 640.
  f.baseKb = CmosWord(0x80, 0x02);
  f.extendedKb = 15360;
  f.cpuType = 486;
  // Bit 1 is the coprocessor, 2 << 9 the two serial ports and 1 << 14 the one parallel port. Bits
  // 4 and 5 stay 0, which selects the first adapter text.
  f.equipment = 0x0002 | (2 << 9) | (1 << 14);
  f.diskFree = 1099511627776;
  f.diskTotal = 4398046511104;
  return f;
}

class SysInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ToolTestSetUp({1994, 3, 3, 9, 0, 0, 0});
    MachineFactsSetSource(FakeMachine);
  }
  void TearDown() override {
    // Takes the fake out again, so that it does not stay in force for later tests.
    MachineFactsSetSource(nullptr);
    ToolTestTearDown();
  }
  void Run(const MachineFacts& facts) {
    gFacts = facts;
    // The key must be queued before the call, since SystemInfo returns only after a leaving input.
    ScriptKey(kEsc, 10);
    SystemInfo();
  }
};

}  // namespace

TEST_F(SysInfoTest, ShowsTheFactsInTheirRows) {
  Run(AtMachine());
  struct Line { int row, column; const char* text; };
  // The block at the end of many texts is the panel's own cell just after the fact. It shows that
  // the text stops there, with the one blank that Number adds.
  const Line lines[] = {
      {9, 11, "Diskette A : 3,5'  1.44MB"},
      {10, 11, "Diskette B : Nicht vorhanden█"},
      {11, 11, "Harddisk C : Type 47 █"},
      {12, 11, "Harddisk D : Nicht vorhanden█"},
      {13, 11, "Prozessor  : 80486 █"},
      {14, 11, "Ext.Coproz.: vorhanden█"},
      {15, 11, "Grafikkarte: EGA/VGA/XGA█"},
      {9, 46, "Parallel: 1   Seriell: 2 █"},
      {10, 46, "Low Memory  : 640 K█"},
      {11, 46, "High Memory : 15360 K█"},
      {12, 46, "Total Memory: 16000 K█"},
      {13, 46, "Aktuelles Laufwerk (Bytes):"},
      {14, 46, "Frei      : 1099511627776 █"},
      {15, 46, "Gesamt    : 4398046511104 █"},
      {2, 31, "│    Systeminfo   │"},
      {25, 22, " ZURÜCK MIT DER [ESC] ODER MAUSTASTE "},
  };
  for (const Line& l : lines) {
    const std::string want = l.text;
    // The length is counted in characters, because umlauts and frame characters take several bytes
    // in UTF-8 but one cell on the screen.
    EXPECT_EQ(ScreenUtf8(l.row, l.column, Utf8Length(want)), want) << l.row << "," << l.column;
  }
  EXPECT_EQ(ScreenAttr(11, 11), 112);
  // Row 16 belongs to the panel but holds no fact, so it keeps the panel's colour.
  EXPECT_EQ(ScreenAttr(16, 11), 7);
  EXPECT_FALSE(ClockOverlayRunning());
  EXPECT_TRUE(TimerEventEnabled());
}

// The panel spans columns 10-72; nothing of the facts may go past it.
TEST_F(SysInfoTest, ASixteenTerabyteDiskFitsThePanel) {
  MachineFacts f = AtMachine();
  // Both values have 14 digits. The caption's 11 cells and the number's 16, with its two blanks,
  // fill columns 46 to 72 exactly.
  f.diskFree = 17592186044416 - 1;
  f.diskTotal = 17592186044416;
  Run(f);
  EXPECT_EQ(ScreenText(14, 46, 27), "Frei      : 17592186044415 ");
  EXPECT_EQ(ScreenText(15, 46, 27), "Gesamt    : 17592186044416 ");
  for (int row = 9; row <= 16; ++row) {
    EXPECT_EQ(ScreenText(row, 73, 8), "        ") << row;
    EXPECT_EQ(ScreenAttr(row, 73), 7) << row;
  }
}

// Memory as the probe reports it on big machines: 639 K below 640 K, the
// rest above. Every figure and its "K" stay inside the panel.
TEST_F(SysInfoTest, BigMemoryFitsThePanel) {
  // The totals are in K: 24LL << 20 is 25165824, and less the 639 K of low memory it leaves
  // 25165185 for the middle line.
  struct Case { int64_t totalKb; const char* high; const char* total; };
  const Case cases[] = {
      {24LL << 20, "High Memory : 25165185 K", "Total Memory: 25165824 K"},
      {128LL << 20, "High Memory : 134217089 K", "Total Memory: 134217728 K"},
      {16LL << 30, "High Memory : 17179868545 K", "Total Memory: 17179869184 K"},
  };
  for (const Case& c : cases) {
    MachineFacts f = AtMachine();
    f.baseKb = 639;
    f.extendedKb = c.totalKb - f.baseKb;
    Run(f);
    const auto at = [](int row, const std::string& text) {
      return ScreenText(row, 46, static_cast<int>(text.size())) == text;
    };
    EXPECT_TRUE(at(10, "Low Memory  : 639 K")) << ScreenText(10);
    EXPECT_TRUE(at(11, c.high)) << ScreenText(11);
    EXPECT_TRUE(at(12, c.total)) << ScreenText(12);
    for (int row = 9; row <= 16; ++row) {
      EXPECT_EQ(ScreenText(row, 73, 8), "        ") << c.totalKb << " row " << row;
      EXPECT_EQ(ScreenAttr(row, 73), 7) << c.totalKb << " row " << row;
    }
  }
}

TEST_F(SysInfoTest, DrivesWithoutATableTextAndAPlainMachine) {
  MachineFacts f = AtMachine();
  // 5 is the first code past the end of the floppy table and 15 the highest that half a byte can
  // hold.
  f.cmos[CmosFloppyTypes] = 0x5F;
  // Disk C gets 0 and so the longer text, whose final "2" is overwritten by the right column,
  // written later. Disk D gets 10, which is shown directly without a look at its register.
  f.cmos[CmosDiskTypes] = 0x0A;
  f.cpuType = 286;
  f.equipment = 3 << 4;  // no coprocessor, monochrome
  Run(f);
  EXPECT_EQ(ScreenUtf8(9, 11, 32), "Diskette A : Invalid drive type!");
  EXPECT_EQ(ScreenUtf8(10, 11, 32), "Diskette B : Invalid drive type!");
  // The text reaches column 46, where the right column's "High Memory" begins.
  EXPECT_EQ(ScreenUtf8(11, 11, 36), "Harddisk C : Nicht vorhanden or PS/H");
  EXPECT_EQ(ScreenUtf8(12, 11, 21), "Harddisk D : Type 10 ");
  EXPECT_EQ(ScreenUtf8(13, 11, 19), "Prozessor  : 80286 ");
  EXPECT_EQ(ScreenUtf8(14, 11, 28), "Ext.Coproz.: Nicht vorhanden");
  EXPECT_EQ(ScreenUtf8(15, 11, 31), "Grafikkarte: Monochrome Adapter");
}

TEST_F(SysInfoTest, OtherKeysDoNotLeave) {
  gFacts = AtMachine();
  ScriptKey({'a', 30}, 10);
  ScriptKey({13, 28}, 10);
  ScriptKey(kEsc, 10);
  SystemInfo();
  // Nothing left in the script means that the first two keys were read and ignored and that Esc
  // was needed to leave.
  EXPECT_EQ(ScriptPending(), 0);
}

TEST_F(SysInfoTest, AProcessorBeforeTheAtEndsTheProgram) {
  MachineFacts f = AtMachine();
  f.cpuType = 86;
  gFacts = f;
  // Under test the end of the program arrives as an exception, so the screen can still be examined
  // afterwards.
  try {
    SystemInfo();
    FAIL() << "the program went on";
  } catch (const ProgramEnded& end) {
    EXPECT_NE(end.status, 0);
  }
  EXPECT_EQ(ScreenUtf8(25, 22, 38), "Dieses Programm benötigt einen IBM-AT.");
  EXPECT_EQ(ScreenUtf8(9, 11, 8), "████████");  // nothing of the facts shown
  EXPECT_FALSE(ClockOverlayRunning());
}
