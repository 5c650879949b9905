#pragma once
// Test helpers of the main program (linked only into tests): a fresh
// working directory with the shipped data files, the in-memory screen on
// the test clock, and program ends caught as a value instead of an exit.
#include <functional>
#include <string>

#include "screen/TESTSCR.h"

/// Thrown by the exit hook the fixture installs.
struct ProgramEnded {
  int status;
};

/// The built data files (pass to MainTestBegin).
#define VK_TEST_DATA VK_BINARY_DIR "/share/velkor"

/// Creates and enters a fresh working directory with the files of dataDir
/// (none for nullptr); the screen is opened in memory, the clock set, the
/// program-wide values reset.
void MainTestBegin(const char* dataDir, int year, int month, int day, int hour, int minute, int second);
/// Leaves and removes the directory, closes the screen, releases the clock.
void MainTestEnd();

/// Writes a file into the working directory (bytes as given).
void WriteTestFile(const std::string& name, const std::string& bytes);
void RemoveTestFile(const std::string& name);
/// A state file of the five items: date, start, day total, total, count.
void WriteTestState(const std::string& date, int start, int dayTotal, const std::string& total, int count);

/// Runs fn; the exit status it ended the program with, or -1 when it returned.
int EndStatus(const std::function<void()>& fn);

/// Expects the error screen: row 13 the message (207) or blank, row 15 the
/// two numbers (31), every other row blank, timer event and tick clock off.
void ExpectErrorScreen(const std::string& message, const std::string& row15);
