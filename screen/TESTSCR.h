#pragma once
// Test stand-in, linked into tests only: the screen read back, as the one
// helper every test of a screen uses.
#include <string>

/// length cells of a row from column on, in code page 437 (' ' off screen).
std::string ScreenText(int row, int column = 1, int length = 80);
/// The same cells as UTF-8.
std::string ScreenUtf8(int row, int column, int length);
/// One cell's attribute; -1 off screen.
int ScreenAttr(int row, int column);
