#pragma once
// What the tool tests add to the shared fixture (MAINTEST): its set-up at a
// given time with the help screen's values and the mouse as VELKORS resets
// it, the working directory's name and files, and the width of a text in
// cells. Linked only into tests.
#include <string>

#include "frame/MAINTEST.h"
#include "timedata/CLOCK.h"

/// dataDir: the shipped data files to copy into the working directory.
void ToolTestSetUpIn(const LocalTime& now, const std::string& dataDir);
#ifdef VK_BINARY_DIR
inline void ToolTestSetUp(const LocalTime& now) { ToolTestSetUpIn(now, VK_BINARY_DIR "/share/velkor"); }
#endif
void ToolTestTearDown();

/// The working directory of the test (removed by ToolTestTearDown).
const std::string& ToolTestDir();
/// Writes a file of the working directory with exactly these bytes.
void ToolTestWriteFile(const std::string& name, const std::string& bytes);

/// Characters (code points) of a UTF-8 text, i.e. the cells it fills.
int Utf8Length(const std::string& utf8);
