/*
 * Gives a test a directory of its own: entering remembers the current directory, makes a fresh one
 * and moves into it; leaving goes back and deletes it. Two globals hold the pair, and leaving is
 * also registered with the common reset.
 */
#include "timedata/TESTDIR.h"
#include "timedata/RESET.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

std::string gDir;
fs::path gBefore;

}  // namespace

std::string TestDirMake(const std::string& dataDir) {
  // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable string.
  std::string pattern = (fs::temp_directory_path() / "vktest.XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  if (!dataDir.empty())
    for (const auto& entry : fs::directory_iterator(dataDir))
      if (entry.is_regular_file()) fs::copy_file(entry.path(), fs::path(pattern) / entry.path().filename());
  return pattern;
}

void TestDirRemove(const std::string& dir) {
  std::error_code ignored;
  // a test may have taken away its own rights on the way
  for (const auto& entry : fs::recursive_directory_iterator(dir, ignored))
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  // The walk above does not yield the directory itself.
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(dir, ignored);
}

std::string TestDirEnter(const std::string& dataDir) {
  gBefore = fs::current_path();
  gDir = TestDirMake(dataDir);
  fs::current_path(gDir);
  return gDir;
}

void TestDirLeave() {
  // Nothing to do outside a directory, as when the reset runs after a test has left.
  if (gDir.empty()) return;
  // Moves out first, so the process does not stay in a deleted directory.
  fs::current_path(gBefore);
  TestDirRemove(gDir);
  gDir.clear();
}

const std::string& TestDir() { return gDir; }

void TestFileWrite(const std::string& name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TestFileRead(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll(TestDirLeave);

}  // namespace
