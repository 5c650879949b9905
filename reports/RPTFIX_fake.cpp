/*
 * Provides the test helpers that write and read files in the current directory, prepare the
 * machine and feed input to the script. ScriptStep translates the codes WaitInput returns back
 * into raw key bytes and button states.
 */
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

void WriteDayList(const std::vector<FixtureEntry>& entries) {
  std::string bytes;
  for (const auto& e : entries)
    bytes += e.date + "\r\n" + e.total + "\r\n" + (e.sessions < 0 ? "" : " ") + std::to_string(e.sessions) + " \r\n";
  WriteFileBytes("vkliste.dax", bytes);
}

void WriteFileBytes(const std::string& name, std::string_view bytes) { TestFileWrite(name, bytes); }

std::string FileBytes(const std::string& name) {
  if (!std::filesystem::exists(name)) return "<missing>";
  return TestFileRead(name);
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
    // Codes 1000, 1001 and 1002 become the button bits 1, 2 and 4; the release follows 20 ms
    // later.
    ScriptMouse(step.row, step.column, 1 << (step.code - 1000), delayMs);
    ScriptMouse(step.row, step.column, 0, 20);
  } else if (step.code < 0) {
    ScriptKey({0, static_cast<uint8_t>(-step.code)}, delayMs);
  } else {
    ScriptKey({static_cast<uint8_t>(step.code), 0}, delayMs);
  }
}


