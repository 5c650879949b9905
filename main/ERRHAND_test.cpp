// The error screen: the message for the file concerned, the two numbers on
// row 15, nothing else on screen, and a non-zero exit status.
#include "main/ERRHAND.h"

#include <gtest/gtest.h>

#include <cstring>

#include "main/MAINTEST.h"
#include "main/TITLE.h"
#include "main/VKGLOBAL.h"
#include "screen/CP437.h"
#include "screen/OVERLAY.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"

namespace {

// Each test starts in a fresh work directory with the clock at 09:00:00 on 3 March 1994; the
// handler's exit arrives as an exception instead of ending the process.
class ErrorScreen : public ::testing::Test {
 protected:
  void SetUp() override { MainTestBegin(VK_TEST_DATA, 1994, 3, 3, 9, 0, 0); }
  void TearDown() override { MainTestEnd(); }

  // Row 13 and row 15 exactly as the handler must leave them, every other row blank.
  void ExpectErrorScreen(const std::string& message, const std::string& row15) {
    // Texts begin on column 10, hence nine blanks in front; 57 characters then end on column 66,
    // the last one checked for its colour below. An empty message leaves row 13 entirely blank.
    std::string row13 = message.empty() ? std::string(80, ' ') : std::string(9, ' ') + message;
    row13.resize(80, ' ');
    // The conversion must come before the padding: in UTF-8 a box character takes three bytes, so
    // a length of 80 would not count columns.
    std::string full15 = std::string(9, ' ') + Cp437(row15);
    full15.resize(80, ' ');
    EXPECT_EQ(ScreenText(13), row13);
    EXPECT_EQ(ScreenText(15), full15);
    for (size_t c = 10; c < 10 + message.size(); ++c) EXPECT_EQ(CellAt(13, static_cast<int>(c))->attr, 207);
    for (int c = 10; c <= 66; ++c) EXPECT_EQ(CellAt(15, c)->attr, 31) << c;
    for (int r = 1; r <= 25; ++r) {
      if (r == 13 || r == 15) continue;
      EXPECT_EQ(ScreenText(r), std::string(80, ' ')) << "row " << r;
    }
    EXPECT_FALSE(TimerEventEnabled());
    EXPECT_FALSE(ClockOverlayRunning());
  }
};

// The internal number is the ErrorFileIndex that StartUp or TitleScreen set before the access: 1,
// 2 or 3. A missing file gives 53 and one that ends too early 62, which comes without a message.
TEST_F(ErrorScreen, EachStartUpFileMissingOrShort) {
  struct Row {
    const char* name;
    std::function<void()> prepare;
    const char* message;
    const char* row15;
  };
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
    // The valid state comes first, so that a row that spoils another file still gets past this
    // one; the rows for VKDATEN.DAX then remove or overwrite it.
    WriteTestState("03-03-1994", 29730, 3720, "123:04:05", 2);
    r.prepare();
    ResetGlobals();
    EXPECT_EQ(EndStatus([] {
                StartUp();
                TitleScreen();
              }),
              1);
    ExpectErrorScreen(r.message, r.row15);
    // Starting over brings back the file this row removed or changed. The last begin is closed by
    // TearDown.
    MainTestEnd();
    MainTestBegin(VK_TEST_DATA, 1994, 3, 3, 9, 0, 0);
  }
}

// In these rows a message needs both code 53 and an index that has one: 53 with 20 shows none, and
// neither does 62 with 4, although ErrorMessageFor(4) is not empty.
TEST_F(ErrorScreen, CodesAndIndexesOfLaterFailures) {
  struct Row {
    int code, fileIndex;
    const char* message;
    const char* row15;
  };
  const Row rows[] = {
      {53, 20, "", "  ***  │ DOS-FEHLER:  53  │ INTERNER FEHLER:  20  │  ***  "},
      {53, 5, " ACHTUNG! MIT DEN MONATLICHEN LISTEN STIMMT ETWAS NICHT. ",
       "  ***  │ DOS-FEHLER:  53  │ INTERNER FEHLER:  5  │  ***  "},
      {53, 9, " ACHTUNG! DIE DATEI 'VKREAD.TXT' IST NICHT VORHANDEN... ",
       "  ***  │ DOS-FEHLER:  53  │ INTERNER FEHLER:  9  │  ***  "},
      {62, 4, "", "  ***  │ DOS-FEHLER:  62  │ INTERNER FEHLER:  4  │  ***  "},
      // Three digits: the first text ends on column 37 and the second overwrites it.
      {101, 6, "", "  ***  │ DOS-FEHLER:  101   INTERNER FEHLER:  6  │  ***  "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code * 100 + r.fileIndex);
    ErrorFileIndex = r.fileIndex;
    // Gives the handler something to clear and stop; otherwise the checks for blank rows, timer
    // and overlay could pass without it.
    Locate(5, 5);
    PrintAttr("leftover", 31);
    ClockOverlay(1, 72, 23, 1);
    TimerEventOn();
    EXPECT_EQ(EndStatus([&] { ErrorHandler(r.code); }), 1);
    ExpectErrorScreen(r.message, r.row15);
  }
}

TEST_F(ErrorScreen, MessagesAreOfTheirFixedLength) {
  for (int index : {1, 2, 3, 4, 5, 6}) EXPECT_EQ(std::strlen(ErrorMessageFor(index)), 57u) << index;
  EXPECT_EQ(std::strlen(ErrorMessageFor(9)), 56u);
  for (int index : {0, 7, 8, 10, 11, 13, 20}) EXPECT_STREQ(ErrorMessageFor(index), "") << index;
}

int gClosed = 0;
void CountClose() { ++gClosed; }

// Registering twice counts once, and a run of the handler uses the registration up, so the second
// run leaves the count at 1. A forgotten function is not called.
TEST_F(ErrorScreen, ClosesRegisteredFilesOnce) {
  gClosed = 0;
  AtErrorClose(CountClose);
  AtErrorClose(CountClose);
  EXPECT_EQ(EndStatus([] { ErrorHandler(61); }), 1);
  EXPECT_EQ(gClosed, 1);
  EXPECT_EQ(EndStatus([] { ErrorHandler(61); }), 1);
  EXPECT_EQ(gClosed, 1);
  AtErrorClose(CountClose);
  ForgetErrorClose(CountClose);
  EXPECT_EQ(EndStatus([] { ErrorHandler(61); }), 1);
  EXPECT_EQ(gClosed, 1);
}

TEST_F(ErrorScreen, FailOnErrorPassesZero) {
  // EndStatus gives -1 when the function returned without ending the program.
  EXPECT_EQ(EndStatus([] { FailOnError(0); }), -1);
  EXPECT_EQ(EndStatus([] { FailOnError(53); }), 1);
}

}  // namespace
