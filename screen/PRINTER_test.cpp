/*
 * Tests the print queue verdict, the two-entry LPT port table and printing through it. The first
 * three tests work on values in memory. The others use the PrinterPorts fixture, save or withhold
 * a port table, act through SwapPrinters, PrinterReady, PrintText or the load calls, and check the
 * table, the BIOS words or a device file. Printers are numbered 1 and 2 in calls but 0 and 1 in
 * the lpt array. PrinterReady and PrintText answer -1 for yes and 0 for no.
 */
#include "screen/PRINTER.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "screen/BIOSDATA.h"
#include "timedata/TESTDIR.h"

namespace {

struct ReadyCase {
  const char* what;
  QueueState queue;
  bool ready;
};

// Reasons count as well as state: a toner warning still leaves the queue ready, while
// media-empty-warning does not. One bad reason among several is enough, as in none plus
// media-needed.
const ReadyCase ReadyCases[] = {
    {"idle", {true, 3, true, {"none"}, false}, true},
    {"printing", {true, 4, true, {"none"}, false}, true},
    {"a mere warning", {true, 3, true, {"toner-low-warning"}, false}, true},
    {"missing", {false, 3, true, {}, false}, false},
    {"stopped", {true, 5, true, {"paused"}, false}, false},
    {"rejecting", {true, 3, false, {"none"}, false}, false},
    {"paper out", {true, 3, true, {"media-empty-error"}, false}, false},
    {"paper running out", {true, 3, true, {"media-empty-warning"}, false}, false},
    {"paper wanted", {true, 3, true, {"none", "media-needed"}, false}, false},
    {"offline", {true, 3, true, {"offline-report"}, false}, false},
    {"any error", {true, 3, true, {"door-open-error"}, false}, false},
};

TEST(Printer, QueueReadinessFollowsStateAndReasons) {
  for (const ReadyCase& c : ReadyCases) EXPECT_EQ(QueueReady(c.queue), c.ready) << c.what;
}

struct DefaultCase {
  const char* defaultName;
  std::vector<std::string> names;
  const char* lpt1;
  const char* lpt2;
};

// LPT1 takes the default and LPT2 the next name in sorted order: after zebra it wraps to Attic.
// The default office/draft is kept whole, and LPT2 then gets zebra, not the plain office.
const DefaultCase DefaultCases[] = {
    {"office", {"office", "zebra", "Attic"}, "office", "zebra"},
    {"zebra", {"office", "zebra", "Attic"}, "zebra", "Attic"},  // wraps round
    {"office/draft", {"office", "zebra"}, "office/draft", "zebra"},
    {"office", {"office"}, "office", ""},
    {"", {"b", "a"}, "a", "b"},  // no default: the first by name
    {"", {}, "", ""},
};

TEST(Printer, DefaultPortsAreTheDefaultAndTheNextByName) {
  for (const DefaultCase& c : DefaultCases) {
    SCOPED_TRACE(c.defaultName);
    PortTable t = DefaultPortTable(c.defaultName, c.names);
    EXPECT_EQ(t.lpt[0].destination, c.lpt1);
    EXPECT_EQ(t.lpt[1].destination, c.lpt2);
    // The expected name's first character decides the address: an empty name demands address 0, so
    // a port without a destination has no address either.
    EXPECT_EQ(t.lpt[0].address, *c.lpt1 ? Lpt1Address : 0);
    EXPECT_EQ(t.lpt[1].address, *c.lpt2 ? Lpt2Address : 0);
  }
}

TEST(Printer, PortTableTextReadsBackAndRejectsGarbage) {
  PortTable t;
  // Only the first entry is filled, so the unused second one must survive the trip through text as
  // address 0 and an empty name.
  t.lpt[0] = {0x278, "/dev/usb/lp0"};
  PortTable back;
  ASSERT_TRUE(ParsePortTable(PortTableText(t), back));
  EXPECT_EQ(back.lpt[0].address, 0x278);
  EXPECT_EQ(back.lpt[0].destination, "/dev/usb/lp0");
  EXPECT_EQ(back.lpt[1].address, 0);
  EXPECT_EQ(back.lpt[1].destination, "");
  // In turn: no lines at all, a missing LPT2 line, the two ports in the wrong order, and G as a
  // hexadecimal digit.
  for (const char* bad : {"", "LPT1 0378 a\n", "LPT2 0378 a\nLPT1 0278 b\n", "LPT1 03G8 a\nLPT2 0278 b\n"})
    EXPECT_FALSE(ParsePortTable(bad, back)) << bad;
}

// A private per-boot place and no reachable print service.
class PrinterPorts : public ::testing::Test {
 protected:
  // The final 1 overwrites values already in the environment, so the session's own runtime
  // directory and print server are not used.
  void SetUp() override {
    dir_ = TestDirMake();
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    setenv("CUPS_SERVER", (dir_ + "/no.sock").c_str(), 1);
  }
  void TearDown() override {
    TestDirRemove(dir_);
  }
  // Returns void because ASSERT_EQ requires it. A failed save marks the test as failed but returns
  // only from Keep, not from the calling test.
  void Keep(const char* lpt1, uint16_t a1, const char* lpt2, uint16_t a2) {
    PortTable t;
    t.lpt[0] = {a1, lpt1};
    t.lpt[1] = {a2, lpt2};
    ASSERT_EQ(SavePortTable(t), 0);
  }
  std::string dir_;
};

struct SwapCase {
  const char* what;
  int swaps;
  PortTable before;
  PortTable after;
};

// Each address travels with its destination, so one swap leaves LPT1 with 0x278 and b, and two
// swaps restore the start. With one port the empty entry moves too.
const SwapCase SwapCases[] = {
    {"two ports", 1, {{{0x378, "a"}, {0x278, "b"}}}, {{{0x278, "b"}, {0x378, "a"}}}},
    {"two ports twice", 2, {{{0x378, "a"}, {0x278, "b"}}}, {{{0x378, "a"}, {0x278, "b"}}}},
    {"one port", 1, {{{0x378, "a"}, {0, ""}}}, {{{0, ""}, {0x378, "a"}}}},
    {"one port twice", 2, {{{0x378, "a"}, {0, ""}}}, {{{0x378, "a"}, {0, ""}}}},
};

TEST_F(PrinterPorts, SwapExchangesTheTableAndTheBiosWords) {
  for (const SwapCase& c : SwapCases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(SavePortTable(c.before), 0);
    for (int i = 0; i < c.swaps; ++i) SwapPrinters();
    PortTable kept = LoadPortTable();  // as the next program finds it
    for (int p = 0; p < 2; ++p) {
      EXPECT_EQ(kept.lpt[p].destination, c.after.lpt[p].destination) << "LPT" << p + 1;
      EXPECT_EQ(kept.lpt[p].address, c.after.lpt[p].address) << "LPT" << p + 1;
    }
    // BIOS data words 0x08 and 0x0A hold the base addresses of LPT1 and LPT2 and must agree with
    // the saved table after swapping.
    EXPECT_EQ(BiosWord(0x08), c.after.lpt[0].address);
    EXPECT_EQ(BiosWord(0x0A), c.after.lpt[1].address);
  }
}

TEST_F(PrinterPorts, DeviceFilePortGetsTheBytesAsTheyAre) {
  std::string device = dir_ + "/lp0";
  // Neither path exists at this point: LPT1 stays unreachable throughout, while the file for LPT2
  // is created halfway through the test.
  Keep("/nowhere/lp0", 0x378, device.c_str(), 0x278);
  EXPECT_EQ(PrinterReady(1), 0);
  EXPECT_EQ(PrintText(1, "x"), 0);
  EXPECT_NE(PrinterLastError(), 0);
  EXPECT_EQ(PrinterReady(2), 0);  // no such file yet
  std::ofstream(device).close();
  EXPECT_EQ(PrinterReady(2), -1);
  EXPECT_TRUE(PrinterTakesControlCodes(2));
  // The literal is split before E because E is a hexadecimal digit and would otherwise join the
  // \x1b escape. The high byte, the line end and the escape code must all arrive unconverted.
  const std::string bytes = "31.12.93\x84\r\n\x1b" "E";
  EXPECT_EQ(PrintText(2, bytes), -1);
  // The failed print on LPT1 left an error behind; a successful one sets it back to 0.
  EXPECT_EQ(PrinterLastError(), 0);
  std::stringstream got;
  got << std::ifstream(device, std::ios::binary).rdbuf();
  EXPECT_EQ(got.str(), bytes);
}

TEST_F(PrinterPorts, ReadinessCheckPutsTheTimeoutByteBack) {
  Keep("", 0, "", 0);
  for (int printer : {1, 2}) {
    // The timeout bytes are at 0x78 for LPT1 and 0x79 for LPT2, hence 0x77 plus the number.
    PokeByte(BiosSegment, 0x77 + printer, 20);
    EXPECT_EQ(PrinterReady(printer), 0);  // no port
    EXPECT_EQ(PeekByte(BiosSegment, 0x77 + printer), 20);
    EXPECT_EQ(PrintText(printer, "x"), 0);
    EXPECT_EQ(PrinterLastError(), 24);
    // Empty text counts as printed even where there is no port.
    EXPECT_EQ(PrintText(printer, ""), -1);
  }
}

TEST_F(PrinterPorts, APipeInPlaceOfTheTableIsNoTableAndHangsNothing) {
  // Opening a pipe for reading normally blocks until a writer comes, and here none ever does.
  ASSERT_EQ(mkfifo(PortTablePath().c_str(), 0600), 0);
  // The body runs in a child process, so if the load blocks, the alarm kills only the child after
  // five seconds and the test fails instead of hanging.
  EXPECT_EXIT(
      {
        alarm(5);
        PortTable t = LoadPortTable();
        std::exit(t.lpt[0].destination.empty() && t.lpt[1].destination.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(PrinterPorts, WithoutServiceOrTableThereIsNoPort) {
  PortTable t = PrinterPortsLoad();
  EXPECT_EQ(t.lpt[0].destination, "");
  EXPECT_EQ(BiosWord(0x08), 0);
  EXPECT_EQ(PrinterReady(1), 0);
}

}  // namespace
