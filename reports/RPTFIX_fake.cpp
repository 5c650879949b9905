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
#include "timedata/TESTDIR.h"

namespace {


void NoTick() {}

}  // namespace

void EnterWorkDir(const std::string& dataDir) { TestDirEnter(dataDir); }

void LeaveWorkDir() { TestDirLeave(); }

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


void ThrowOnExit(int status) { throw ProgramExit{status}; }
