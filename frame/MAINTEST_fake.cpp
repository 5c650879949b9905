/*
 * Sets up and takes down the surroundings of a main program test and turns a program end into a
 * value. MainTestBegin installs ThrowEnd as the exit hook, EndProgram calls it, and EndStatus
 * catches the exception it throws. ExpectErrorScreen then reads the screen in memory, so it must
 * run before MainTestEnd closes it.
 */
#include "frame/MAINTEST.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frame/ERRHAND.h"
#include "frame/VKGLOBAL.h"
#include "screen/CP437.h"
#include "screen/OVERLAY.h"
#include "screen/SCRIPT.h"
#include "screen/TERMINAL.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"
#include "timedata/TESTCLK.h"
#include "timedata/TESTDIR.h"
#include "screen/MEMSCRN.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void ThrowEnd(int status) { throw ProgramEnded{status}; }

}  // namespace

void MainTestBegin(const char* dataDir, int year, int month, int day, int hour, int minute, int second) {
  TestDirEnter(dataDir ? dataDir : "");
  TestClockSet(year, month, day, hour, minute, second);
  ScreenOpenMemory();
  ScriptClear();
  ResetGlobals();
  // Installed after ResetGlobals, so that no reset during the set-up can take the hook away again.
  SetProgramExitHook(ThrowEnd);
}

void MainTestEnd() {
  SetProgramExitHook(nullptr);
  TimerEventOff();
  ScriptClear();
  ScreenClose();
  TestClockRelease();
  TestDirLeave();
}

void WriteTestFile(const std::string& name, const std::string& bytes) { TestFileWrite(name, bytes); }

void RemoveTestFile(const std::string& name) { fs::remove(name); }

void WriteTestState(const std::string& date, int start, int dayTotal, const std::string& total, int count) {
  auto item = [](int v) {
    // Numbers carry a sign place in front and a blank behind: 5 becomes " 5 " and -1 becomes "-1
    // ", while date and total are written as given.
    std::string text = std::to_string(v) + " \r\n";
    if (v >= 0) text.insert(0, 1, ' ');
    return text;
  };
  WriteTestFile("VKDATEN.DAX", date + "\r\n" + item(start) + item(dayTotal) + total + "\r\n" + item(count));
}

int EndStatus(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const ProgramEnded& end) {
    return end.status;
  }
  return -1;
}

void ExpectErrorScreen(const std::string& message, const std::string& row15) {
  std::string row13 = message.empty() ? std::string(80, ' ') : std::string(9, ' ') + message;
  row13.resize(80, ' ');
  // Converted before padding, because a box character takes several bytes in UTF-8 but one cell on
  // the screen.
  std::string full15 = std::string(9, ' ') + Cp437(row15);
  full15.resize(80, ' ');
  EXPECT_EQ(ScreenText(13), row13);
  EXPECT_EQ(ScreenText(15), full15);
  for (size_t c = 10; c < 10 + message.size(); ++c) EXPECT_EQ(CellAt(13, static_cast<int>(c))->attr, 207);
  // Column 66 is where row 15 ends with a one-digit index; a two-digit index reaches 67, which is
  // not checked for its colour.
  for (int c = 10; c <= 66; ++c) EXPECT_EQ(CellAt(15, c)->attr, 31) << c;
  for (int r = 1; r <= 25; ++r) {
    if (r == 13 || r == 15) continue;
    EXPECT_EQ(ScreenText(r), std::string(80, ' ')) << "row " << r;
  }
  EXPECT_FALSE(TimerEventEnabled());
  EXPECT_FALSE(ClockOverlayRunning());
}
