#include "reports/RPTFIX.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "screen/MOUSE.h"
#include "screen/SCRIPT.h"
#include "screen/TERMINAL.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"
#include "screen/MEMSCRN.h"

namespace {

std::filesystem::path gPrevious;
std::filesystem::path gDir;

void NoTick() {}

}  // namespace

void EnterWorkDir(const std::string& dataDir) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vkreports.XXXXXX").string();
  gDir = mkdtemp(pattern.data());
  for (const auto& f : std::filesystem::directory_iterator(dataDir))
    std::filesystem::copy_file(f.path(), gDir / f.path().filename());
  gPrevious = std::filesystem::current_path();
  std::filesystem::current_path(gDir);
}

void LeaveWorkDir() {
  std::filesystem::current_path(gPrevious);
  std::filesystem::remove_all(gDir);
}

void WriteDayList(const std::vector<FixtureEntry>& entries) {
  std::string bytes;
  for (const auto& e : entries)
    bytes += e.date + "\r\n" + e.total + "\r\n" + (e.sessions < 0 ? "" : " ") + std::to_string(e.sessions) + " \r\n";
  WriteFileBytes("vkliste.dax", bytes);
}

void WriteFileBytes(const std::string& name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void FreshMachine() {
  ScreenOpenMemory();
  int status = 0;
  MouseReset(status);
  MouseShow();  // as the main screen leaves it
  TimerEventSet(1, NoTick);
}

void ScriptStep(const InputStep& step, int64_t delayMs) {
  if (step.code >= 1000) {
    ScriptMouse(step.row, step.column, 1 << (step.code - 1000), delayMs);
    ScriptMouse(step.row, step.column, 0, 20);
  } else if (step.code < 0) {
    ScriptKey({0, static_cast<uint8_t>(-step.code)}, delayMs);
  } else {
    ScriptKey({static_cast<uint8_t>(step.code), 0}, delayMs);
  }
}

std::string ScreenText(int row, int column, int length) {
  std::string s;
  for (int c = column; c < column + length; ++c)
    if (const Cell* cell = CellAt(row, c)) s += static_cast<char>(cell->ch);
  return s;
}

int ScreenAttr(int row, int column) {
  const Cell* cell = CellAt(row, column);
  return cell ? cell->attr : -1;
}

void ThrowOnExit(int status) { throw ProgramExit{status}; }
