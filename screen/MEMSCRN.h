#pragma once
// Test stand-in, linked into tests only: the memory backend. A device in
// the terminal's place that keeps every byte the presenter sends and takes
// its input from the script (SCRIPT.h), on the test clock.
#include <string>

/// A fresh machine on the memory backend, with an empty script and output.
bool ScreenOpenMemory();
/// Every byte the presenter sent since open.
std::string& ScreenOutput();
