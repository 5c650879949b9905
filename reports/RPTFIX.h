#pragma once
// What the reports' tests add to the shared fixture (MAINTEST): day lists
// written from entries or raw bytes, the bytes of a file read back, the
// machine as the main screen leaves it, and scripted input events. Linked
// only into tests.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/MAINTEST.h"
#include "screen/TESTSCR.h"

struct FixtureEntry {
  std::string date;
  std::string total;
  int sessions = 0;
};

/// "vkliste.dax" in the current directory in the file's line format.
void WriteDayList(const std::vector<FixtureEntry>& entries);
void WriteFileBytes(const std::string& name, std::string_view bytes);
/// The file's bytes; "<missing>" when it does not exist.
std::string FileBytes(const std::string& name);

/// The memory screen opened afresh, the mouse reset and its pointer shown,
/// and the status line's timer event set with a handler that does nothing.
void FreshMachine();

/// An input event: a key code as WaitInput returns it, or a button
/// (1000-1002) pressed and released at a cell.
struct InputStep {
  int code;
  int row = 1;
  int column = 1;
};
void ScriptStep(const InputStep& step, int64_t delayMs);
