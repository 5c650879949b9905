/*
 * Keeps the text screen as one array of character and attribute pairs and changes it in memory
 * only. The text writers end in PutCell, which drops whatever CellAt finds off screen, and they
 * work on copies of the cursor position, so the cursor stays put. Only PrintAttr, and PrintAttrAt
 * through it, hides the mouse around the write. LoadScreenImage bypasses the cell functions and
 * copies raw bytes over the array.
 */
#include "screen/VIDEO.h"

#include <cerrno>
#include <cstdio>

#include "screen/DOSERR.h"
#include "screen/MOUSEDRV.h"
#include "timedata/DOSFILE.h"
#include "timedata/RESET.h"

namespace {

VideoMemory gVideo;

// Steps the write position one cell on; past the last cell it stays off screen.
void Advance(int& row, int& column) {
  if (++column > ScreenCols) {
    column = 1;
    ++row;
  }
}

void PutCell(int row, int column, uint8_t ch, int attr) {
  Cell* c = CellAt(row, column);
  if (!c) return;
  c->ch = ch;
  // Only the low byte is compared, so -1 keeps the colour just as 255 does.
  if ((attr & 0xFF) != 255) c->attr = static_cast<uint8_t>(attr & 0xFF);
}

void WriteAt(std::string_view text, int row, int column, int attr) {
  for (char ch : text) {
    PutCell(row, column, static_cast<uint8_t>(ch), attr);
    Advance(row, column);
  }
}

// Only page 0 exists; writes aimed at any other page land nowhere.
bool IsPageZero(int page) { return page == -1 || (page & 0xFF) == 0 || (page & 0xFFFF) == 0xFFFF; }

}  // namespace

VideoMemory& Video() { return gVideo; }

Cell* CellAt(int row, int column) {
  if (row < 1 || row > ScreenRows || column < 1 || column > ScreenCols) return nullptr;
  return &gVideo.cells[row - 1][column - 1];
}

void PrintAttr(std::string_view text, int attr) {
  if (text.empty()) return;
  MouseHide();
  WriteAt(text, gVideo.cursorRow, gVideo.cursorCol, attr);
  MouseShow();
}

void PrintAttrPage(std::string_view text, int attr, int page) {
  // Page 256 passes as page 0 because its low byte is 0; page 1 drops the whole text.
  if (IsPageZero(page)) WriteAt(text, gVideo.cursorRow, gVideo.cursorCol, attr);
}

void PrintAttrPage0(std::string_view text, int attr) {
  WriteAt(text, gVideo.cursorRow, gVideo.cursorCol, attr);
}

void PrintAt(std::string_view text, int row, int column, int attr) {
  // Row 257 becomes row 1. Column 0 loses the first character and goes on in column 1.
  WriteAt(text, row & 0xFF, column & 0xFF, attr);
}

void PrintLines(const std::string* texts, int count, int firstColumn, int width, int attr, int page) {
  if (!IsPageZero(page) || !texts) return;
  const int start = firstColumn - 1;
  int row = gVideo.cursorRow;
  for (int i = 0; i < count; ++i, ++row) {
    int column = gVideo.cursorCol;
    const std::string& text = texts[i];
    for (int k = 0; k < width; ++k) {
      // firstColumn counts within the text, not on the screen: from "ABCDE", firstColumn 3 and
      // width 4 give "CDE" and a blank. Cells past column 80 are dropped, not wrapped.
      const int index = start + k;
      const bool inText = index >= 0 && index < static_cast<int>(text.size());
      PutCell(row, column, inText ? static_cast<uint8_t>(text[index]) : ' ', attr);
      ++column;
    }
  }
}

int VideoAdapter() { return 7; }

void Locate(int row, int column) {
  // Clamped, so the cursor is always on a real cell: Locate(0, 90) gives row 1, column 80.
  gVideo.cursorRow = row < 1 ? 1 : row > ScreenRows ? ScreenRows : row;
  gVideo.cursorCol = column < 1 ? 1 : column > ScreenCols ? ScreenCols : column;
}

void PrintAttrAt(int row, int column, std::string_view text, int attr) {
  Locate(row, column);
  PrintAttr(text, attr);
}

void ShowCursor(bool visible) { gVideo.cursorVisible = visible; }

void CursorShape(int startLine, int endLine) {
  gVideo.cursorStart = startLine & 7;
  gVideo.cursorEnd = endLine & 7;
}

void ClearScreen() {
  for (auto& row : gVideo.cells)
    for (Cell& c : row) c = Cell{' ', gVideo.textColor};
  gVideo.cursorRow = 1;
  gVideo.cursorCol = 1;
}

void SetTextColor(int attr) { gVideo.textColor = static_cast<uint8_t>(attr & 0xFF); }

namespace {

int ReadExactly(FILE* f, uint8_t* data, size_t n) {
  const size_t got = std::fread(data, 1, n, f);
  if (got == n) return 0;
  // A short read without a stream error means the file ended early.
  return std::ferror(f) ? ErrDeviceIO : ErrInputPastEnd;
}

}  // namespace

int LoadScreenImage(const std::string& name, bool headerTarget) {
  FILE* f = std::fopen(ResolveName(name).c_str(), "rb");
  if (!f) return DosErrorFromErrno(errno);
  uint8_t header[7] = {};  // a file shorter than the header leaves no byte undefined
  int err = ReadExactly(f, header, sizeof header);
  const unsigned segment = header[1] | (header[2] << 8);
  const unsigned offset = header[3] | (header[4] << 8);
  const unsigned length = header[5] | (header[6] << 8);
  std::string image(length, '\0');
  // The whole image is read before the screen is touched, so a truncated file leaves the old
  // picture standing.
  if (!err) err = ReadExactly(f, reinterpret_cast<uint8_t*>(image.data()), length);
  std::fclose(f);
  if (err) return err;
  // Only the colour text memory is shown; an image aimed elsewhere lands nowhere.
  if (headerTarget && segment != 0xB800) return 0;
  const unsigned start = headerTarget ? offset : 0;
  // Seen as flat bytes, a row takes 160, so offset 160 is the first character of row 2. Of an
  // image at offset 3998, only two bytes fit.
  uint8_t* screen = &gVideo.cells[0][0].ch;
  const unsigned size = sizeof gVideo.cells;
  for (unsigned i = 0; i < length && start + i < size; ++i) screen[start + i] = static_cast<uint8_t>(image[i]);
  return 0;
}

void VideoReset() { gVideo = VideoMemory{}; }

namespace {

// Initialising this constant registers VideoReset; its value is not read.
[[maybe_unused]] const bool gResetAdded = ResetOnAll(VideoReset);

}  // namespace
