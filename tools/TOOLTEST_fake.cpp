#include "tools/TOOLTEST.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "main/ERRHAND.h"
#include "main/VKGLOBAL.h"
#include "screen/CP437.h"
#include "screen/MOUSE.h"
#include "screen/SCRIPT.h"
#include "screen/TERMINAL.h"
#include "screen/VIDEO.h"
#include "timedata/TESTCLK.h"
#include "screen/MEMSCRN.h"

namespace fs = std::filesystem;

namespace {

std::string gDir;
fs::path gOldDir;

void ThrowEnd(int status) { throw ProgramEnded{status}; }

}  // namespace

void ToolTestSetUpIn(const LocalTime& now, const std::string& dataDir) {
  TestClockSet(now);
  ResetGlobals();
  HelpScreenKind = 7;
  HelpScreenWidth = 80;
  gOldDir = fs::current_path();
  gDir = (fs::temp_directory_path() / ("vktools." + std::to_string(getpid()))).string();
  fs::remove_all(gDir);
  fs::create_directories(gDir);
  for (const auto& e : fs::directory_iterator(dataDir))
    fs::copy_file(e.path(), fs::path(gDir) / e.path().filename());
  fs::current_path(gDir);
  SetProgramExitHook(ThrowEnd);
  ScriptClear();
  ScreenOpenMemory();
  int mouse = 0;
  MouseReset(mouse);  // as VELKORS does at start-up
}

void ToolTestTearDown() {
  ScreenClose();
  ScriptClear();
  SetProgramExitHook(nullptr);
  fs::current_path(gOldDir);
  fs::remove_all(gDir);
  TestClockRelease();
}

const std::string& ToolTestDir() { return gDir; }

void ToolTestWriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(fs::path(gDir) / name, std::ios::binary) << bytes;
}

std::string ScreenText(int row, int column, int len) {
  std::string cp;
  for (int c = column; c < column + len; ++c) {
    const Cell* cell = CellAt(row, c);
    cp.push_back(cell ? static_cast<char>(cell->ch) : ' ');
  }
  return Cp437ToUtf8(cp, true);
}

int AttrAt(int row, int column) {
  const Cell* cell = CellAt(row, column);
  return cell ? cell->attr : -1;
}

int Utf8Length(const std::string& utf8) {
  int n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}
