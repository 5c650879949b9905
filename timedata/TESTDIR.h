#pragma once
// Test stand-in, linked into tests only: a fresh temporary directory for a
// test, made with mkdtemp, filled from a data directory when asked, and
// removed with everything in it (no shell).
#include <string>
#include <string_view>

/// A new directory under the temporary directory, holding copies of the
/// files of dataDir (none for "").
std::string TestDirMake(const std::string& dataDir = "");
/// Removes the directory and everything in it.
void TestDirRemove(const std::string& dir);
/// TestDirMake, then makes it the current directory.
std::string TestDirEnter(const std::string& dataDir = "");
/// Back to the directory before TestDirEnter; the test's directory is removed.
void TestDirLeave();
/// The directory TestDirEnter made ("" outside).
const std::string& TestDir();
/// Writes a file with exactly these bytes.
void TestFileWrite(const std::string& name, std::string_view bytes);
/// A file's bytes; "" when it cannot be read.
std::string TestFileRead(const std::string& name);
