/*
 * Imitates character output on the shared video memory: written and echoed characters both pass
 * through PutChar, which stores a cell and moves the cursor. Cursor rows and columns count from 1,
 * while the cells array counts from 0.
 */
#include "screen/CONSOLE.h"

#include <algorithm>

#include "screen/KEYBOARD.h"
#include "screen/VIDEO.h"

namespace {

void ScrollUp() {
  VideoMemory& v = Video();
  // Source and target overlap; copying forwards is right because the target lies before the
  // source.
  std::copy(&v.cells[1][0], &v.cells[0][0] + ScreenRows * ScreenCols, &v.cells[0][0]);
  std::fill(&v.cells[ScreenRows - 1][0], &v.cells[ScreenRows - 1][0] + ScreenCols, Cell{' ', v.textColor});
}

void LineFeed() {
  VideoMemory& v = Video();
  if (v.cursorRow >= ScreenRows) {
    ScrollUp();
    v.cursorRow = ScreenRows;
  } else {
    ++v.cursorRow;
  }
}

void PutChar(char c) {
  VideoMemory& v = Video();
  if (c == '\n') {
    v.cursorCol = 1;
    LineFeed();
    return;
  }
  if (c == '\r') {
    v.cursorCol = 1;
    return;
  }
  if (Cell* cell = CellAt(v.cursorRow, v.cursorCol)) *cell = Cell{static_cast<uint8_t>(c), v.textColor};
  // Wraps as soon as the last column is filled, so a character in the bottom right corner scrolls
  // at once.
  if (++v.cursorCol > ScreenCols) {
    v.cursorCol = 1;
    LineFeed();
  }
}

// Takes back the last typed character on screen (the line never wraps back).
void EraseBack() {
  VideoMemory& v = Video();
  if (v.cursorCol > 1) --v.cursorCol;
  if (Cell* cell = CellAt(v.cursorRow, v.cursorCol)) *cell = Cell{' ', v.textColor};
}

}  // namespace

void ConsoleWrite(std::string_view text) {
  for (char c : text) PutChar(c);
}

std::string ConsoleReadLine(int maxLength) {
  std::string line;
  for (;;) {
    const KeyCode k = ReadKey();
    if (k.ch == 13) break;
    if (k.ch == 8 || k.ch == 127) {
      if (!line.empty()) {
        line.pop_back();
        EraseBack();
      }
    } else if (k.ch == 27) {
      // Erases one cell per typed character, so text before the input stays.
      for (; !line.empty(); line.pop_back()) EraseBack();
    } else if (k.ch >= 32 && static_cast<int>(line.size()) < maxLength) {
      // Characters beyond maxLength are dropped without echo.
      line += static_cast<char>(k.ch);
      PutChar(static_cast<char>(k.ch));
    }
  }
  ConsoleWrite("\n");
  return line;
}
