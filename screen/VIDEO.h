#pragma once
// Video memory: the one 80 x 25 text screen that every program writes into,
// its hardware cursor, and the text writers. Nothing here knows that a
// terminal exists; the presenter shows these cells at safe points. Texts are
// code page 437 bytes (see CP437.h). Rows and columns are 1-based.
#include <cstdint>
#include <string>
#include <string_view>

constexpr int ScreenRows = 25;
constexpr int ScreenCols = 80;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
};

struct VideoMemory {
  Cell cells[ScreenRows][ScreenCols];
  int cursorRow = 1;
  int cursorCol = 1;
  bool cursorVisible = true;
  int cursorStart = 6;  // scan lines of the cursor shape, 0-7
  int cursorEnd = 7;
  uint8_t textColor = 7;  // colour of ClearScreen and of console output
};

/// Page 0, the only page.
VideoMemory& Video();
/// The cell at row, column; nullptr outside the screen.
Cell* CellAt(int row, int column);

/// Writers: none moves the cursor; a text continues in the next row, cells
/// past the end of the screen are dropped; attr 255 keeps the colours.
void PrintAttr(std::string_view text, int attr);
void PrintAttrPage(std::string_view text, int attr, int page);
void PrintAttrPage0(std::string_view text, int attr);
void PrintAt(std::string_view text, int row, int column, int attr);
void PrintLines(const std::string* texts, int count, int firstColumn, int width, int attr, int page);
/// The adapter class; 7 (VGA with colour display) here.
int VideoAdapter();

void Locate(int row, int column);
/// Puts the cursor at row, column and writes there with PrintAttr; the
/// cursor stays at row, column.
void PrintAttrAt(int row, int column, std::string_view text, int attr);
void ShowCursor(bool visible);
/// Blanks in the text colour, cursor to the top left.
void ClearScreen();
void SetTextColor(int attr);

/// Loads a screen file (name matched without regard to case). headerTarget:
/// load to the segment and offset of its header (title screen); otherwise to
/// offset 0 of 0xB800. Returns 0, or the error code of the failure (53 file
/// missing, 62 shorter than its header says, ...).
int LoadScreenImage(const std::string& name, bool headerTarget);
/// A blank screen (TextAttr 7), the cursor at the top left.
void VideoReset();
