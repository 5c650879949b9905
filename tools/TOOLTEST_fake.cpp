/*
 * Wraps the shared fixture for the tool tests, adding a fixed clock, the help screen's values and
 * a mouse reset to its set-up.
 */
#include "tools/TOOLTEST.h"

#include <filesystem>
#include <fstream>

#include "frame/MAINTEST.h"
#include "frame/VKGLOBAL.h"
#include "screen/MOUSE.h"
#include "timedata/TESTCLK.h"
#include "timedata/TESTDIR.h"

namespace fs = std::filesystem;

void ToolTestSetUpIn(const LocalTime& now, const std::string& dataDir) {
  MainTestBegin(dataDir.c_str(), now.year, now.month, now.day, now.hour, now.minute, now.second);
  TestClockSet(now);
  HelpScreenKind = 7;
  HelpScreenWidth = 80;
  int mouse = 0;
  MouseReset(mouse);  // as VELKORS does at start-up
}

void ToolTestTearDown() { MainTestEnd(); }

const std::string& ToolTestDir() { return TestDir(); }

void ToolTestWriteFile(const std::string& name, const std::string& bytes) {
  // Binary mode keeps CR LF as given, and the temporary stream closes the file before the function
  // returns.
  std::ofstream(fs::path(TestDir()) / name, std::ios::binary) << bytes;
}

int Utf8Length(const std::string& utf8) {
  int n = 0;
  // Continuation bytes (10xxxxxx) are not counted, so the two bytes of "ü" add 1.
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}
