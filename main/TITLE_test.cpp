// Start-up and the main screen: the values read from the data files and the
// screen as TitleScreen leaves it.
#include "main/TITLE.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/MAINTEST.h"
#include "frame/VKGLOBAL.h"
#include "screen/CP437.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"
#include "timedata/TESTCLK.h"
#include "timedata/TIMEFORM.h"

namespace {

// Each test starts from the same data: a clock at nine on the last day of 1994 and a state file of
// five values. A test that needs other values overwrites the clock or the file before it calls
// StartUp, because StartUp takes them from there.
class MainScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    MainTestBegin(VK_TEST_DATA, 1994, 12, 31, 9, 0, 0);
    // StartUpValues shows where the items land: 29730 in SessionStart, 3720 in DayTotal, "5:07:09"
    // split into hours, minutes and seconds, and 2 in SessionCount.
    WriteTestState("12-31-1994", 29730, 3720, "5:07:09", 2);
  }
  void TearDown() override { MainTestEnd(); }

  // The result is in code page 437, one byte per screen cell; callers pass it through Cp437ToUtf8
  // because ExpectText converts from UTF-8 itself.
  std::string Blocks(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += Cp437("█");
    return s;
  }
  // Converts first, so that size() counts screen cells and not UTF-8 bytes. Attributes are checked
  // cell by cell, so a wrong colour is reported with its own column.
  void ExpectText(int row, int column, const std::string& utf8, int attr) {
    std::string text = Cp437(utf8);
    EXPECT_EQ(ScreenText(row, column, static_cast<int>(text.size())), text) << row << "," << column;
    for (int c = column; c < column + static_cast<int>(text.size()); ++c)
      EXPECT_EQ(CellAt(row, c)->attr, attr) << row << "," << c;
  }
};

// Over midnight the main screen's top line shows the new date with the
// first tick of the new day; the rest of the line stays as it was drawn.
TEST_F(MainScreen, TheTopLineDateMovesOnAtMidnight) {
  // Two seconds before midnight: the first pass of the loop reaches 23:59:59 and still expects the
  // old date, the second reaches 00:00:00, and the third shows that the new date stays.
  TestClockSet(1994, 12, 31, 23, 59, 58);
  StartUp();
  TitleScreen();
  // Columns 14 to 71, from just after the date's separator to just before the clock digits at
  // column 72, which change with the time.
  const std::string drawn = ScreenText(1, 14, 58);
  for (const char* date : {"31.12.1994", "01.01.1995", "01.01.1995"}) {
    TestClockAdvanceMs(1000);
    SafePoint();
    ExpectText(1, 2, std::string(date) + " │", 23);
  }
  EXPECT_EQ(ScreenText(1, 14, 58), drawn);
  EXPECT_EQ(TodayText, "01.01.1995");
}

TEST_F(MainScreen, StartUpValues) {
  StartUp();
  EXPECT_EQ(PrinterNumber, 1);
  EXPECT_EQ(HelpScreenKind, 7);
  EXPECT_EQ(HelpScreenWidth, 80);
  // The number of the last file StartUp works on, VKDATEN.DAX; the error screen prints it as the
  // internal error. TitleScreen moves it on to 3 for its picture.
  EXPECT_EQ(ErrorFileIndex, 2);
  EXPECT_EQ(StartMonth, 12);
  EXPECT_EQ(StartYear, "1994");
  EXPECT_EQ(SelectedMonth, 12);
  EXPECT_EQ(SelectedYear, "1994");
  EXPECT_EQ(TodayText, "31.12.1994");
  EXPECT_EQ(RecordDay, DayNumber(1994, 12, 31));
  EXPECT_EQ(SessionStart, 29730);
  EXPECT_EQ(DayTotal, 3720);
  EXPECT_EQ(SessionCount, 2);
  EXPECT_EQ(TotalHours, 5);
  EXPECT_EQ(TotalMinutes, 7);
  EXPECT_EQ(TotalSeconds, 9);
  EXPECT_TRUE(TimerEventEnabled());
  EXPECT_EQ(TimerEventPeriod(), 1);
}

TEST_F(MainScreen, EmptyTotalReadsAsZero) {
  WriteTestState("12-31-1994", 0, 0, "", 0);
  StartUp();
  EXPECT_EQ(TotalHours, 0);
  EXPECT_EQ(TotalMinutes, 0);
  EXPECT_EQ(TotalSeconds, 0);
}

// Leading blanks go, case is kept, and a comma or the line end closes the item, so "N,L" gives "N"
// and the second line has no effect. StartUp runs again for each row without a reset, so it must
// replace the previous kind.
TEST_F(MainScreen, PrinterKindIsTheFirstTextItem) {
  const std::pair<const char*, const char*> rows[] = {
      {"L\r\n", "L"}, {"l\r\n", "l"}, {"   L\r\n", "L"}, {"LX\r\n", "LX"}, {"N,L\r\nL\r\n", "N"},
  };
  for (const auto& [file, kind] : rows) {
    WriteTestFile("vkprint.dax", file);
    StartUp();
    EXPECT_EQ(PrinterKind, kind) << file;
  }
}

TEST_F(MainScreen, TitleScreenLayout) {
  StartUp();
  TitleScreen();
  // The pieces of the top line join without a gap: 1, 2 to 13, 14 to 30, 31 to 48, 49 to 69, 70 to
  // 79 and 80. A caption of another length has to be balanced by the block runs.
  ExpectText(1, 1, "█", 1);
  ExpectText(1, 2, "31.12.1994 │", 23);
  ExpectText(1, 14, Cp437ToUtf8(Blocks(17)), 1);
  ExpectText(1, 31, "│ *** VELKOR *** │", 23);
  ExpectText(1, 49, Cp437ToUtf8(Blocks(21)), 1);
  ExpectText(1, 70, "│ 09:00:00", 23);
  ExpectText(1, 80, "█", 1);
  // 49 characters of titles and 31 blanks make 80, so the bar's colour is checked across the whole
  // row.
  ExpectText(2, 1, "   AUSGABE  JAHRESWECHSEL  SONSTIGES  HILFE  ENDE" + std::string(31, ' '), 32);
  ExpectText(7, 34, " VERSION 2.0 ", 112);
  ExpectText(19, 25, " BETRIEBSZEITMESSUNG FÜR DEN PC ", 112);
  EXPECT_EQ(Cp437(" TAGE, MONATE UND JAHRE ").size(), 24u);
  ExpectText(21, 29, " TAGE, MONATE UND JAHRE ", 112);
  ExpectText(24, 1, "    - Die ALT-Taste und den ersten Buchstaben des gewünschten Menüs drücken -   ", 32);
  ExpectText(25, 1, Cp437ToUtf8(Blocks(80)), 1);
  EXPECT_EQ(Video().cursorRow, 13);
  EXPECT_EQ(Video().cursorCol, 41);
  EXPECT_TRUE(Video().cursorVisible);
  EXPECT_EQ(ErrorFileIndex, 3);
}

// Fills a table of its own, so neither StartUp nor a drawn screen is needed.
TEST_F(MainScreen, MenuTableTexts) {
  // Each menu's title, then its items; "Novemver" is how the menu has always spelt it.
  const std::vector<std::vector<std::string>> want = {
      {"AUSGABE", "Aktuell", "-", "Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September",
       "Oktober", "Novemver", "Dezember", "-", "Statistik"},
      {"JAHRESWECHSEL", "1) 1992", "2) 1993", "3) 1994", "4) 1995", "5) 1996", "6) 1997", "7) 1998", "8) 1999",
       "9) 2000"},
      {"SONSTIGES", "Druckerwechsel", "Kalender", "Systeminfo", "Uhrzeit (groß)", "Weltzeit", "Zeitzähler"},
      {"HILFE"},
      {"ENDE", "Nein", "Ja"},
  };
  MenuTable t;
  FillMainMenu(t);
  ASSERT_EQ(want.size(), static_cast<size_t>(MenuCount));
  for (int m = 0; m < MenuCount; ++m) {
    // Runs up to and including MenuItemRows because row 0 holds the title. Rows past a menu's last
    // text must be empty: HILFE has a title only, so everything below it is checked for leftovers.
    for (int row = 0; row <= MenuItemRows; ++row) {
      const size_t r = static_cast<size_t>(row);
      EXPECT_EQ(t.texts[row][m], r < want[m].size() ? Cp437(want[m][r]) : "") << m << "," << row;
      EXPECT_EQ(t.states[row][m], 0) << m << "," << row;  // enabled, hot letter first
    }
  }
}

TEST_F(MainScreen, EachStartUpFileMissingOrShortEndsOnTheErrorScreen) {
  struct Row {
    const char* name;
    std::function<void()> prepare;
    const char* message;
    const char* row15;
  };
  // An absent file gives DOS error 53, one that ends too early gives 62; the internal number tells
  // which of the three files it was.
  const Row rows[] = {
      {"vkprint.dax missing", [] { RemoveTestFile("vkprint.dax"); },
       " ACHTUNG! DIE DATEI 'VKPRINT.DAX' IST NICHT VORHANDEN... ",
       "  ***  │ DOS-FEHLER:  53  │ INTERNER FEHLER:  1  │  ***  "},
      {"vkprint.dax empty", [] { WriteTestFile("vkprint.dax", ""); }, "",
       "  ***  │ DOS-FEHLER:  62  │ INTERNER FEHLER:  1  │  ***  "},
      {"VKDATEN.DAX missing", [] { RemoveTestFile("VKDATEN.DAX"); },
       " ACHTUNG! DAS PROGRAMM WURDE NOCH NICHT INSTALLIERT...   ",
       "  ***  │ DOS-FEHLER:  53  │ INTERNER FEHLER:  2  │  ***  "},
      {"VKDATEN.DAX with three items", [] { WriteTestFile("VKDATEN.DAX", "03-03-1994\r\n 0 \r\n 0 \r\n"); }, "",
       "  ***  │ DOS-FEHLER:  62  │ INTERNER FEHLER:  2  │  ***  "},
      {"vktitel.scr missing", [] { RemoveTestFile("vktitel.scr"); },
       " ACHTUNG! DIE DATEI 'VKTITEL.SCR' IST NICHT VORHANDEN... ",
       "  ***  │ DOS-FEHLER:  53  │ INTERNER FEHLER:  3  │  ***  "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Has to come before prepare, which then damages one file of an otherwise complete set.
    WriteTestState("03-03-1994", 29730, 3720, "123:04:05", 2);
    r.prepare();
    ResetGlobals();
    // TitleScreen belongs in the run because the picture is loaded there; the other rows already
    // end inside StartUp.
    EXPECT_EQ(EndStatus([] {
                StartUp();
                TitleScreen();
              }),
              1);
    ExpectErrorScreen(r.message, r.row15);
    // Gives the next row fresh data. After the last row one environment is left open, which
    // TearDown closes, so begin and end calls stay paired.
    MainTestEnd();
    MainTestBegin(VK_TEST_DATA, 1994, 12, 31, 9, 0, 0);
  }
}

}  // namespace
