/*
 * Builds the surroundings of the tests: a temporary current directory with copies of the data
 * files, a set clock, a screen in memory and an empty key script. MainTestBegin and MainTestEnd
 * must alternate, because one pair of globals holds the old and the work directory. The exit hook
 * throws ProgramEnded, which EndStatus turns into a status.
 */
#include "main/MAINTEST.h"

#include <filesystem>
#include <fstream>
#include <stdlib.h>

#include "main/ERRHAND.h"
#include "main/VKGLOBAL.h"
#include "screen/SCRIPT.h"
#include "screen/TERMINAL.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"
#include "timedata/TESTCLK.h"
#include "screen/MEMSCRN.h"

namespace fs = std::filesystem;

namespace {

fs::path gOldDir;
fs::path gWorkDir;

[[noreturn]] void ThrowEnd(int status) { throw ProgramEnded{status}; }

}  // namespace

void MainTestBegin(const char* dataDir, int year, int month, int day, int hour, int minute, int second) {
  gOldDir = fs::current_path();
  // mkdtemp replaces the six X in place, so the pattern must be a writable string.
  std::string pattern = (fs::temp_directory_path() / "vkmain.XXXXXX").string();
  gWorkDir = mkdtemp(pattern.data());
  if (dataDir)
    for (const auto& entry : fs::directory_iterator(dataDir))
      fs::copy_file(entry.path(), gWorkDir / entry.path().filename());
  fs::current_path(gWorkDir);
  TestClockSet(year, month, day, hour, minute, second);
  ScreenOpenMemory();
  ScriptClear();
  ResetGlobals();
  SetProgramExitHook(ThrowEnd);
}

void MainTestEnd() {
  SetProgramExitHook(nullptr);
  TimerEventOff();
  ScriptClear();
  ScreenClose();
  TestClockRelease();
  // Leave the work directory before it is deleted.
  fs::current_path(gOldDir);
  fs::remove_all(gWorkDir);
}

void WriteTestFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

void RemoveTestFile(const std::string& name) { fs::remove(name); }

void WriteTestState(const std::string& date, int start, int dayTotal, const std::string& total, int count) {
  auto item = [](int v) {
    std::string text = std::to_string(v) + " \r\n";
    // A blank stands where a minus sign would: 29730 becomes " 29730 ", -5 becomes "-5 ".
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

std::string ScreenText(int row, int first, int last) {
  std::string s;
  for (int c = first; c <= last; ++c) s += static_cast<char>(CellAt(row, c)->ch);
  return s;
}
