/*
 * Drives the month overview through scripted input on a memory screen and then checks screen
 * cells, globals and files. Each run queues its events with a delay, adds an Esc so that the view
 * returns, and calls MonthOverview in the state its header asks for. The day list is a real file
 * in the working directory, so selection, totals, export and printout are tested from file to
 * screen. Runs that should fail end in a ProgramEnded exception, whose status RunFailing hands
 * back. SelectedMonth and SelectedYear carry over from one run to the next, so tables of cases set
 * the month again before each run.
 */
#include "reports/MONTHVW.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "frame/ERRHAND.h"
#include "frame/SCRSAVE.h"
#include "frame/VKGLOBAL.h"
#include "reports/RPTFIX.h"
#include "screen/CP437.h"
#include "screen/MOUSE.h"
#include "screen/OVERLAY.h"
#include "screen/PRINTER.h"
#include "screen/SCRIPT.h"
#include "screen/TERMINAL.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"
#include "timedata/TESTCLK.h"

namespace {

using Event = InputStep;

// Key codes as the view receives them. The arrows are negative and so cannot be taken for
// characters: 77 itself would be the letter M.
constexpr int kEsc = 27;
constexpr int kRight = -77;
constexpr int kLeft = -75;

std::string Text(int row, int column, int length) { return ScreenText(row, column, length); }
int Attr(int row, int column) { return ScreenAttr(row, column); }

// Cp437 turns the block into its single code page byte, so n blocks compare equal to n screen
// cells.
std::string Blocks(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += Cp437("█");
  return s;
}

// March 1993 has three entries here: 01:30:35 + 00:45:40 + 10:00:00 = 12:16:15, with 2 + 12 + 1 =
// 15 sessions. The dates are deliberately unsorted and mixed with March 1994, so a list that
// sorted them or compared only the month would show.
const std::vector<FixtureEntry> kYear1993 = {
    {"31.12.1992", "09:00:00", 1}, {"01.03.1993", "01:30:35", 2}, {"15.02.1993", "03:00:00", 1},
    {"02.03.1993", "00:45:40", 12}, {"01.03.1994", "05:00:00", 1}, {"31.03.1993", "10:00:00", 1},
    {"01.04.1993", "02:00:00", 3},  {"01.12.1993", "04:00:00", 1}, {"02.01.1993", "01:00:00", 1},
};

// Starts each test in March 1993 with the clock at noon on the 15th. StartYear holds the same year
// as SelectedYear, which lets a test empty the latter and still expect 1993.
class MonthView : public ::testing::Test {
 protected:
  void SetUp() override {
    MainTestBegin(VK_TEST_DATA, 1993, 3, 15, 12, 0, 0);
    FreshMachine();
    StartMonth = SelectedMonth = 3;
    StartYear = SelectedYear = "1993";
    TodayText = "15.03.1993";
  }
  void TearDown() override {
    MainTestEnd();
  }

  // As the dispatcher enters the view; the events come one after another
  // once the view waits, then Esc.
  static void Run(const std::vector<Event>& events) {
    for (const auto& e : events) ScriptStep(e, 100);
    // Without this last key the view would go on waiting after the events are used up.
    ScriptStep({kEsc}, 100);
    // FreshMachine leaves the pointer shown and the timer event set; MonthOverview expects both
    // off on entry.
    MouseHide();
    TimerEventOff();
    MonthOverview();
  }

  // Runs the view expecting the error handler; returns the exit status.
  static int RunFailing(const std::vector<Event>& events) {
    // In tests the error handler ends the program by throwing, so a normal return gives 0 and
    // callers expect any other status.
    try {
      Run(events);
    } catch (const ProgramEnded& e) {
      return e.status;
    }
    return 0;
  }
};

TEST_F(MonthView, ShowsTheMonthWithCaptionsAndSummary) {
  WriteDayList(kYear1993);
  SelectedYear = "";  // filled with the start-up year
  Run({});
  EXPECT_EQ(Text(1, 2, 12), Cp437("15.03.1993 │"));
  EXPECT_EQ(Text(1, 70, 2), Cp437("│ "));
  EXPECT_EQ(Text(2, 31, 19), Cp437("│ Monatsüberblick │"));
  EXPECT_EQ(Attr(2, 31), 32);
  EXPECT_EQ(Text(24, 18, 46), "  ABBRUCH MIT [ESC] ODER MITTLEREN MAUSTASTE  ");
  EXPECT_EQ(Attr(24, 18), 79);
  EXPECT_EQ(Text(25, 1, 30), Cp437(" Mit ←→ Cursortasten wählen  │"));
  // In code page 437 the left arrow is character 27, the same number as the Esc control code, so
  // the cell's raw value is checked to prove that it was drawn and not interpreted.
  EXPECT_EQ(static_cast<int>(CellAt(25, 6)->ch), 27);
  EXPECT_EQ(Text(25, 49, 31), Cp437("│   D → DRUCKEN   │   F → FILE "));
  EXPECT_EQ(Attr(25, 49), 31);
  // the entries of March 1993 in file order, nothing of other months or years
  EXPECT_EQ(Text(6, 7, 8), "01.03.93");
  EXPECT_EQ(Text(6, 18, 8), "01:30:35");
  EXPECT_EQ(Text(6, 30, 2), " 2");
  EXPECT_EQ(Attr(6, 30), 112);
  EXPECT_EQ(Text(7, 7, 8), "02.03.93");
  EXPECT_EQ(Text(7, 30, 3), " 12");
  EXPECT_EQ(Text(8, 7, 8), "31.03.93");
  // Rows 6 to 8 hold the three entries; row 9 is the first unused one and must keep its painted
  // field.
  EXPECT_EQ(Text(9, 7, 8), Blocks(8));
  EXPECT_EQ(Attr(9, 7), 7);
  // summary: green bars, then the texts, then the two dividers
  EXPECT_EQ(Text(22, 6, 30), Cp437("  Gesamtüberblick: Mar 1993   "));
  EXPECT_EQ(Attr(22, 6), 47);
  EXPECT_EQ(Text(22, 46, 9), " 3 Tage  ");
  EXPECT_EQ(Text(22, 55, 1), Cp437("│"));
  EXPECT_EQ(Attr(22, 55), 32);
  // The carries are both exercised: 35 + 40 = 75 seconds give 15 and one minute, then 30 + 45 + 1
  // = 76 minutes give 16 and one hour.
  EXPECT_EQ(Text(22, 57, 8), "12:16:15");
  EXPECT_EQ(Text(22, 66, 1), Cp437("│"));
  EXPECT_EQ(Text(22, 68, 3), " 15");
  EXPECT_EQ(Text(22, 71, 4), Blocks(4));
  EXPECT_EQ(Attr(22, 71), 2);
  // left as the dispatcher expects
  EXPECT_FALSE(ClockOverlayRunning());
  EXPECT_TRUE(TimerEventEnabled());
  EXPECT_EQ(MouseVisibility(), -1) << "pointer hidden for the main screen to show";
  EXPECT_EQ(SelectedMonth, 3);
  EXPECT_EQ(SelectedYear, "1993");
}

// Each list has rows 6 to 21, the left one from column 7 and the right one from column 46. Entry
// 16 ends the left list and entry 17 opens the right one. Entry 33 goes back to the top of the
// right list and overwrites entry 17, while 18 to 32 stay below it. A null text means that the
// cell must still show an empty field.
TEST_F(MonthView, FillsLeftThenRightListAndWrapsThe33rd) {
  const struct { int selected; int row, column; const char* shown; } cases[] = {
      {0, 6, 7, nullptr},    // no entries: grey fields, zero summary
      {16, 21, 7, "16.03.93"}, {16, 6, 46, nullptr},
      {17, 6, 46, "17.03.93"},
      {33, 6, 46, "33.03.93"}, {33, 7, 46, "18.03.93"}, {33, 21, 46, "32.03.93"},
  };
  for (const auto& c : cases) {
    std::vector<FixtureEntry> list;
    for (int i = 1; i <= c.selected; ++i) {
      // An April entry before each March entry shows that rows are counted by selected entries,
      // not by entries read.
      list.push_back({"01.04.1993", "01:00:00", 1});  // read but not shown
      // The day number is only a label and runs past real dates, up to 33.03.1993, so the text in
      // a cell tells which entry was written there.
      list.push_back({ZeroPadded(i, 2) + ".03.1993", "01:00:00", i});
    }
    WriteDayList(list);
    ScriptClear();
    Run({});
    if (c.shown) {
      EXPECT_EQ(Text(c.row, c.column, 8), c.shown) << c.selected;
      EXPECT_EQ(Attr(c.row, c.column), 112) << c.selected;
      // entry i has i sessions: its count's leading blank at column + 23
      EXPECT_EQ(Text(c.row, c.column + 23, 3), " " + std::string(c.shown, 2)) << c.selected;
    } else {
      EXPECT_EQ(Text(c.row, c.column, 1), Cp437("█")) << c.selected << " at " << c.row << "," << c.column;
      EXPECT_EQ(Attr(c.row, c.column), 7);
    }
    // The summary counts all selected entries, also those overwritten: 33 entries give 33 Tage
    // although only 32 rows exist.
    const std::string days = " " + std::to_string(c.selected) + " Tage";
    EXPECT_EQ(Text(22, 46, static_cast<int>(days.size())), days);
  }
  WriteDayList({});
  Run({});
  EXPECT_EQ(Text(22, 57, 7), "0:00:00");
  EXPECT_EQ(Text(22, 68, 2), " 0");
}

// Codes 1000, 1001 and 1002 are the left, right and middle button. The rows for the export caption
// have to win over the rows that match a button anywhere: a left click in row 25 exports from
// column 69 to 80, but at column 68 it steps to the previous month.
TEST_F(MonthView, CommandsInTheirTestOrder) {
  const struct {
    const char* name;
    int month;
    std::vector<Event> events;
    int wantMonth;
    const char* exportFile;
  } cases[] = {
      {"right arrow", 3, {{kRight}}, 4, nullptr},
      {"left arrow", 3, {{kLeft}}, 2, nullptr},
      {"right arrow in December", 12, {{kRight}}, 1, nullptr},
      {"left arrow in January", 1, {{kLeft}}, 12, nullptr},
      {"two steps", 3, {{kRight}, {kRight}}, 5, nullptr},
      {"F", 3, {{'F'}}, 3, "03_1993.lis"},
      {"f", 4, {{'f'}}, 4, "04_1993.lis"},
      {"left button on the export caption", 3, {{1000, 25, 69}}, 3, "03_1993.lis"},
      {"left button at column 80", 3, {{1000, 25, 80}}, 3, "03_1993.lis"},
      {"left button at column 68", 3, {{1000, 25, 68}}, 2, nullptr},
      {"left button elsewhere", 3, {{1000, 10, 40}}, 2, nullptr},
      {"right button on the export caption", 3, {{1001, 25, 75}}, 3, "03_1993.lis"},
      {"right button elsewhere", 3, {{1001, 3, 3}}, 4, nullptr},
      {"middle button leaves", 3, {{1002, 10, 10}, {kRight}}, 3, nullptr},
      {"other keys wait again", 3, {{'x'}, {13}, {-72}}, 3, nullptr},
  };
  for (const auto& c : cases) {
    WriteDayList(kYear1993);
    // Export files of earlier cases are removed, so a file found afterwards was written by this
    // case.
    for (const char* f : {"03_1993.lis", "04_1993.lis"}) std::filesystem::remove(f);
    ScriptClear();
    SelectedMonth = c.month;
    Run(c.events);
    EXPECT_EQ(SelectedMonth, c.wantMonth) << c.name;
    // A step past either end of the year wraps the month and keeps the year: the right arrow in
    // December 1993 leads to January 1993.
    EXPECT_EQ(SelectedYear, "1993") << c.name;
    EXPECT_EQ(Text(22, 25, 8), MonthAbbrev(c.wantMonth) + " 1993") << c.name;
    // Both names are checked in each case, so an export under the wrong month is noticed as well
    // as a missing one.
    for (const std::string f : {"03_1993.lis", "04_1993.lis"}) {
      const bool written = c.exportFile && f == c.exportFile;
      EXPECT_EQ(FileBytes(f) != "<missing>", written) << c.name << ": " << f;
    }
    // The middle button case returns with its right arrow and the Esc still queued; they must not
    // reach the next run.
    ScriptClear();
  }
}

// The print rows of the table, with a device file as the first printer:
// the event that prints is consumed, its neighbours outside the caption
// step the month.
TEST_F(MonthView, PrintCommandsAndTheirCaption) {
  const std::string dir = std::filesystem::current_path().string();
  // Set before the port table is saved, so that the table is kept in the test's own directory. The
  // print service is pointed at a socket that does not exist.
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  setenv("CUPS_SERVER", (dir + "/no.sock").c_str(), 1);
  PortTable ports;
  ports.lpt[0] = {Lpt1Address, dir + "/lp0"};
  ASSERT_EQ(SavePortTable(ports), 0);
  // The print caption covers columns 50 to 66 of row 25. Both edges are tried with both buttons;
  // one column outside or one row above, the same buttons step the month.
  const struct {
    const char* name;
    Event event;
    bool printed;
    int wantMonth;
  } cases[] = {
      {"D", {'D'}, true, 3},
      {"d", {'d'}, true, 3},
      {"left button at column 50", {1000, 25, 50}, true, 3},
      {"left button at column 66", {1000, 25, 66}, true, 3},
      {"right button at column 50", {1001, 25, 50}, true, 3},
      {"right button at column 66", {1001, 25, 66}, true, 3},
      {"left button at column 49", {1000, 25, 49}, false, 2},
      {"right button at column 67", {1001, 25, 67}, false, 4},
      {"left button above the caption", {1000, 24, 55}, false, 2},
  };
  for (const auto& c : cases) {
    WriteDayList(kYear1993);
    // Emptied for each case, otherwise the heading printed by an earlier one would still be found.
    WriteFileBytes("lp0", "");
    ScriptClear();
    SelectedMonth = 3;
    Run({c.event});
    EXPECT_EQ(FileBytes("lp0").find(" Gesamtueberblick: Mar 1993") != std::string::npos, c.printed) << c.name;
    EXPECT_EQ(SelectedMonth, c.wantMonth) << c.name;
    EXPECT_FALSE(ScreenSaved()) << c.name << ": the copy of the screen is freed";
    EXPECT_EQ(Text(22, 25, 8), MonthAbbrev(c.wantMonth) + " 1993") << c.name;
  }
  unsetenv("XDG_RUNTIME_DIR");
  unsetenv("CUPS_SERVER");
}

// The view drops input that arrived before it began to wait. If the arrow were kept, the month
// would end as 4.
TEST_F(MonthView, KeysTypedAheadAreDiscarded) {
  WriteDayList(kYear1993);
  ScriptStep({kRight}, 0);  // arrives while the list is built
  Run({});
  EXPECT_EQ(SelectedMonth, 3);
}

TEST_F(MonthView, ExportWritesTheFileAndTheViewGoesOn) {
  WriteDayList(kYear1993);
  // The second export must replace the first: the file still has to equal the reference copy, not
  // two lists in a row.
  Run({{'F'}, {'F'}, {kRight}});
  EXPECT_EQ(FileBytes("03_1993.lis"), FileBytes(VK_SOURCE_DIR "/reports/testdata/03_1993.lis"));
  EXPECT_EQ(FileBytes("04_1993.lis"), "<missing>") << "a month step does not export";
  EXPECT_EQ(SelectedMonth, 4);
  EXPECT_EQ(MouseVisibility(), -1);
  ScriptClear();
  SelectedMonth = 6;
  Run({{'F'}});
  EXPECT_EQ(FileBytes("06_1993.lis"), "<missing>") << "an empty month writes nothing";
}

// Exports enter the view again as steps of a loop: thousands of them run in
// a stack far smaller than nested calls would need.
TEST_F(MonthView, ExportsDoNotNestCalls) {
  WriteDayList(kYear1993);
  // June has no entries, so each export goes round the loop without writing a file.
  SelectedMonth = 6;
  // A pthread is used because its stack size can be set. With 262144 bytes for 3000 exports,
  // nested calls would have about 87 bytes each.
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  auto body = [](void*) -> void* {
    std::vector<Event> events(3000, Event{'f'});
    Run(events);
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, body, nullptr), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  // Zero pending events shows that all 3000 exports and the final Esc were consumed, not that the
  // view left early.
  EXPECT_EQ(ScriptPending(), 0);
}

// The index tells how far the build got: 20 while the screen image is loaded, 4 while the day list
// is read, and 5 once a selected entry has been shown. The last two cases fail with the same code
// 62 and differ only in that index. The message flag says whether the handler's warning box is
// expected too.
TEST_F(MonthView, FailuresReachTheHandlerWithTheIndexInForce) {
  const struct {
    const char* name;
    const char* list;  // nullptr: no day list
    bool noImage;
    std::vector<Event> events;
    int code, index;
    bool message;
  } cases[] = {
      {"screen image missing", "", true, {}, 53, 20, false},
      {"day list missing", nullptr, false, {}, 53, 4, true},
      {"ends inside the first entry", "01.03.1993\r\n01:00:00\r\n", false, {}, 62, 4, false},
      {"ends inside an entry after a selected one", "01.03.1993\r\n01:00:00\r\n 1 \r\n02.03.1993\r\n", false,
       {}, 62, 5, false},
  };
  for (const auto& c : cases) {
    std::filesystem::remove("vkliste.dax");
    if (c.list) WriteFileBytes("vkliste.dax", c.list);
    // The image is renamed, not deleted, because the later cases need it back.
    if (c.noImage) std::filesystem::rename("vkbuch.scr", "vkbuch.off");
    ScriptClear();
    EXPECT_NE(RunFailing(c.events), 0) << c.name;
    EXPECT_EQ(ErrorFileIndex, c.index) << c.name;
    EXPECT_EQ(Text(15, 10, 24), "  ***  " + Cp437("│") + " DOS-FEHLER:  " + std::to_string(c.code)) << c.name;
    EXPECT_EQ(Text(13, 10, 9) == " ACHTUNG!", c.message) << c.name;
    if (c.noImage) std::filesystem::rename("vkbuch.off", "vkbuch.scr");
    // The handler left the view half-way, so screen, mouse and timer event are set up anew for the
    // next case.
    FreshMachine();
  }
}

TEST_F(MonthView, ExportFileThatCannotBeWrittenEndsUnderIndex5) {
  WriteDayList(kYear1993);
  // A directory of that name cannot be opened as a file for writing, which makes the export fail
  // whatever rights the test runs with.
  std::filesystem::create_directory("03_1993.lis");
  EXPECT_NE(RunFailing({{'F'}}), 0);
  EXPECT_EQ(ErrorFileIndex, 5);
}

TEST_F(MonthView, GarbageDayListsNeverCrash) {
  // The fixed seed repeats the same 60 lists in every run, so a failing round can be found again
  // by its number.
  std::mt19937 rng(4711);
  // Well-formed fragments are mixed with broken ones so that some lists get past the first entry.
  // The byte 1A is the DOS end-of-file mark.
  const std::string pieces[] = {"\r\n", "01.03.1993", "xx:yy:zz", " 99999999999 ", ",", "\x1a", ".", "-",
                                "1993", "03", std::string(300, 'z'), " ", "\n", "\r"};
  for (int round = 0; round < 60; ++round) {
    std::string bytes;
    const int n = static_cast<int>(rng() % 80);
    for (int i = 0; i < n; ++i) {
      if (rng() % 4 == 0)
        bytes += static_cast<char>(rng() % 256);
      else
        bytes += pieces[rng() % std::size(pieces)];
    }
    WriteFileBytes("vkliste.dax", bytes);
    FreshMachine();
    const int status = RunFailing({});
    // Two outcomes are accepted: the month is shown, or the handler reports code 62 under the
    // index of the day list or of the export step.
    if (status != 0) {
      EXPECT_TRUE(ErrorFileIndex == 4 || ErrorFileIndex == 5) << round;
      EXPECT_EQ(Text(15, 31, 3), " 62") << round;
    }
  }
}

}  // namespace
