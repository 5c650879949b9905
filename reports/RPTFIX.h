#pragma once
// Fixtures of the reports' tests: a fresh working directory holding the
// built screen images, day lists written from entries or raw bytes, and the
// bytes of a file read back. Linked only into tests.
#include <string>
#include <string_view>
#include <vector>

struct FixtureEntry {
  std::string date;
  std::string total;
  int sessions = 0;
};

/// Makes a fresh directory, copies the files of dataDir into it and makes
/// it the current directory; LeaveWorkDir goes back and removes it.
void EnterWorkDir(const std::string& dataDir);
void LeaveWorkDir();

/// "vkliste.dax" in the current directory in the file's line format.
void WriteDayList(const std::vector<FixtureEntry>& entries);
void WriteFileBytes(const std::string& name, std::string_view bytes);
/// The file's bytes; "<missing>" when it does not exist.
std::string FileBytes(const std::string& name);
