/*
 * Reads video memory back for tests, cell by cell through CellAt; where that gives no cell, the
 * text gets a blank and the attribute is -1.
 */
#include "screen/TESTSCR.h"

#include "screen/CP437.h"
#include "screen/VIDEO.h"

std::string ScreenText(int row, int column, int length) {
  std::string s;
  for (int c = column; c < column + length; ++c) {
    const Cell* cell = CellAt(row, c);
    s.push_back(cell ? static_cast<char>(cell->ch) : ' ');
  }
  return s;
}

std::string ScreenUtf8(int row, int column, int length) { return Cp437ToUtf8(ScreenText(row, column, length), true); }

int ScreenAttr(int row, int column) {
  const Cell* cell = CellAt(row, column);
  return cell ? cell->attr : -1;
}
