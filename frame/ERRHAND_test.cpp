// The error screen: the message for the file concerned, the two numbers on
// row 15, nothing else on screen, and a non-zero exit status.
#include "frame/ERRHAND.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frame/MAINTEST.h"
#include "frame/VKGLOBAL.h"
#include "screen/CP437.h"
#include "screen/OVERLAY.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"

namespace {

class ErrorScreen : public ::testing::Test {
 protected:
  void SetUp() override { MainTestBegin(VK_TEST_DATA, 1994, 3, 3, 9, 0, 0); }
  void TearDown() override { MainTestEnd(); }
};

// Row 13 needs both a code of 53 and an index with a message: 53 with 20 has no text, and 62 with
// 4 stays blank although index 4 has one.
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
    // Text on the screen, a running clock and an active timer event give the handler something to
    // clear; without them the blank rows and the two switched-off checks would pass by themselves.
    Locate(5, 5);
    PrintAttr("leftover", 31);
    ClockOverlay(1, 72, 23, 1);
    TimerEventOn();
    // The hook's exception leaves ErrorHandler before the screen is closed, so its cells can still
    // be compared.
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

// Registered twice, the closer runs once. The second end finds the list already emptied and leaves
// the count at 1, and so does the third, whose closer was registered and then forgotten.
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
  // Here -1 means that FailOnError returned to its caller, as no status was thrown.
  EXPECT_EQ(EndStatus([] { FailOnError(0); }), -1);
  EXPECT_EQ(EndStatus([] { FailOnError(53); }), 1);
}

}  // namespace
