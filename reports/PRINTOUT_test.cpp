/*
 * Checks the printout first as text and then through PrintMonth, with a plain file standing for
 * the first printer. The port table maps LPT1 to a path, which lets a test choose between a
 * working printer, one that is not ready and one that fails while writing. PrintMonth leaves the
 * screen saved, so the tests or TearDown restore it as the month overview would.
 */
#include "reports/PRINTOUT.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/ERRHAND.h"
#include "frame/SCRSAVE.h"
#include "frame/VKGLOBAL.h"
#include "reports/RPTFIX.h"
#include "screen/CP437.h"
#include "screen/PRINTER.h"
#include "screen/SCRIPT.h"
#include "screen/SPEAKER.h"
#include "screen/TERMINAL.h"
#include "screen/VIDEO.h"
#include "timedata/TESTCLK.h"
#include "screen/SPKCAPT.h"

namespace {

const std::vector<FixtureEntry> kList = {
    {"01.03.1994", "01:30:35", 2}, {"15.02.1994", "03:00:00", 1}, {"02.03.1994", "00:45:40", 12},
    {"05.03.1993", "02:00:00", 1}, {"31.03.1994", "10:00:00", 1},
};

const char kHeading[] =
    "\r\n"
    " Gesamtueberblick: Mar 1994\r\n"
    "\r\n"
    "   Datum       Zeit      Sitzungen\r\n"
    " ----------------------------------\r\n"
    "\r\n";

// The totals line adds up to 3 days, 12:16:15 and 2 + 12 + 1 = 15 sessions. Counts grow to the
// right from column 30, as 12 and 15 show.
const char kMarch1994[] =
    " 01.03.94    01:30:35        2\r\n"
    " 02.03.94    00:45:40        12\r\n"
    " 31.03.94    10:00:00        1\r\n"
    "\r\n"
    " ----------------------------------\r\n"
    "\r\n"
    "  3 Tage     12:16:15        15\r\n"
    "\r\n";

// A month without entries still gets its closing, with zeros and hours of a single digit.
const char kEmptyMonth[] =
    "\r\n"
    " ----------------------------------\r\n"
    "\r\n"
    "  0 Tage     0:00:00         0\r\n"
    "\r\n";

// A working directory with the day list, the per-boot port table in it,
// no reachable print service, the tones captured.
class Printout : public ::testing::Test {
 protected:
  void SetUp() override {
    MainTestBegin(VK_TEST_DATA, 1994, 3, 20, 12, 0, 0);
    dir_ = std::filesystem::current_path().string();
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    setenv("CUPS_SERVER", (dir_ + "/no.sock").c_str(), 1);
    FreshMachine();
    StartMonth = SelectedMonth = 3;
    StartYear = SelectedYear = "1994";
    PrinterKind = std::string("N");
    PrinterNumber = 1;
    WriteDayList(kList);
    SpeakerCaptureOn();
  }
  void TearDown() override {
    SpeakerCaptureOff();
    // A test that stopped after PrintMonth leaves the copy of the screen behind; it is released
    // here before the next test.
    if (ScreenSaved()) RestoreScreen();
    MainTestEnd();
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("CUPS_SERVER");
  }
  void Lpt1(const std::string& destination) {
    PortTable t;
    t.lpt[0] = {Lpt1Address, destination};
    ASSERT_EQ(SavePortTable(t), 0);
  }
  // Prints expecting the error handler; its exit status, or -1 when none.
  static int PrintFailing() {
    try {
      PrintMonth();
    } catch (const ProgramEnded& e) {
      return e.status;
    }
    // Not 0, so that a program end with status 0 would still be told apart from a normal return.
    return -1;
  }
  std::string dir_;
};

TEST_F(Printout, LinesOfTheMonthAndOfAnEmptyOne) {
  std::vector<DayListEntry> list;
  for (const FixtureEntry& e : kList) list.push_back({e.date, e.total, static_cast<int16_t>(e.sessions)});
  EXPECT_EQ(PrintoutText(list, 3, "1994"), std::string(kHeading) + kMarch1994);
  // Offset 21 is where the month's name begins: 2 bytes for the empty line and 19 for the words
  // and blanks before it.
  EXPECT_EQ(PrintoutText(list, 4, "1994"), Cp437(kHeading).replace(21, 3, "Apr") + kEmptyMonth);
  EXPECT_EQ(PrintoutText({}, 3, "1994"), std::string(kHeading) + kEmptyMonth);
}

TEST_F(Printout, PrinterGetsTheMonthAndALaserItsReset) {
  const struct {
    const char* kind;
    // Only the single letter L in either case counts as a laser printer; LJ gets no reset. The
    // device file takes control codes, so the reset arrives as Esc E and not as a form feed.
    const char* after;
  } cases[] = {{"N", ""}, {"L", "\x1b" "E"}, {"l", "\x1b" "E"}, {"LJ", ""}};
  for (const auto& c : cases) {
    std::filesystem::remove("lp0");
    WriteFileBytes("lp0", "");
    Lpt1(dir_ + "/lp0");
    PrinterKind = c.kind;
    SelectedMonth = 13;  // wraps to January: nothing selected
    PrintMonth();
    EXPECT_EQ(SelectedMonth, 1) << c.kind;
    EXPECT_EQ(FileBytes("lp0"), Cp437(kHeading).replace(21, 3, "Jan") + kEmptyMonth + c.after) << c.kind;
    ASSERT_TRUE(ScreenSaved());
    RestoreScreen();
  }
  // The printer kind is still LJ from the last case, so the text must end without a reset.
  SelectedMonth = 3;
  WriteFileBytes("lp0", "");
  PrintMonth();
  EXPECT_EQ(FileBytes("lp0"), std::string(kHeading) + kMarch1994);
  EXPECT_TRUE(SpeakerCaptured().empty());
}

TEST_F(Printout, PrinterNotReadyBeepsWarnsAndPrintsNothing) {
  // The directory in this path does not exist, so the printer counts as not ready.
  Lpt1(dir_ + "/nowhere/lp0");
  Locate(21, 1);
  PrintAttr("the month view", 7);
  const VideoMemory before = Video();
  // Answers the warning, which otherwise would wait for input.
  ScriptStep({'x'}, 100);
  PrintMonth();
  EXPECT_EQ(ScriptPending(), 0);  // the key answered the warning
  const std::vector<Tone> want = ToneStringTones("L32O3EC");
  ASSERT_EQ(SpeakerCaptured().size(), want.size());
  EXPECT_EQ(SpeakerCaptured()[0].frequency, want[0].frequency);
  EXPECT_EQ(ScreenText(21, 5, 71),
            "  ACHTUNG! DER DRUCKER IST AUSGESCHALTET ODER KEIN PAPIER VORHANDEN !  ");
  EXPECT_EQ(ScreenAttr(21, 5), 79);
  // The warning has 71 characters from column 5, so column 75 is its last cell.
  EXPECT_EQ(ScreenAttr(21, 75), 79);
  ASSERT_TRUE(ScreenSaved());
  RestoreScreen();  // as the month view does afterwards
  for (int r = 0; r < ScreenRows; ++r)
    for (int c = 0; c < ScreenCols; ++c) {
      ASSERT_EQ(Video().cells[r][c].ch, before.cells[r][c].ch) << r + 1 << "," << c + 1;
      ASSERT_EQ(Video().cells[r][c].attr, before.cells[r][c].attr) << r + 1 << "," << c + 1;
    }
}

// Both failures must show index 4, since the print job runs under the index of the day list. On
// Linux /dev/full can be opened but refuses every write, so the printer passes the check and fails
// only while printing.
TEST_F(Printout, FailuresEndInTheErrorHandlerForTheDayList) {
  const struct {
    const char* what;
    const char* port;
    bool dayList;
    const char* code;
  } cases[] = {
      {"printer fails while printing", "/dev/full", true, " 57"},
      {"day list missing", "lp0", false, " 53"},
  };
  for (const auto& c : cases) {
    WriteFileBytes("lp0", "");
    Lpt1(c.port[0] == '/' ? c.port : dir_ + "/" + c.port);
    if (!c.dayList) std::filesystem::remove("vkliste.dax");
    // Cleared first, so the 4 found afterwards was set by this call.
    ErrorFileIndex = 0;
    EXPECT_NE(PrintFailing(), -1) << c.what;
    EXPECT_EQ(ErrorFileIndex, 4) << c.what;
    EXPECT_NE(ScreenText(15, 10, 27).find(c.code), std::string::npos) << c.what << ": " << ScreenText(15, 10, 27);
    // With the day list missing, lp0 is the printer, and its being empty shows that no heading
    // went out before the failure.
    EXPECT_EQ(FileBytes("lp0"), "") << c.what;
  }
}

}  // namespace
