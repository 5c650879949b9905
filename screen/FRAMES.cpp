/*
 * Draws frames, recolours rectangles and copies them to and from buffers, working directly on the
 * cells that CellAt returns. Both ends of a row or column range count, and a position for which
 * CellAt gives null is skipped. FillAttr, SaveRect and RestoreRect hide the mouse around their
 * work; the box functions and the Page0 copies do not.
 */
#include "screen/FRAMES.h"

#include "screen/BIOSDATA.h"
#include "screen/MOUSE.h"
#include "screen/VIDEO.h"

namespace {

struct BoxChars {
  uint8_t horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight;
};

// Style 1 is single lines, 2 double, 3 double across with single down, 4 the reverse. Any other
// number is itself the character for all six places, so 219 draws a solid block.
BoxChars StyleChars(int style) {
  switch (style) {
    case 1: return {196, 179, 218, 191, 192, 217};
    case 2: return {205, 186, 201, 187, 200, 188};
    case 3: return {205, 179, 213, 184, 212, 190};
    case 4: return {196, 186, 214, 183, 211, 189};
    default: {
      const uint8_t c = static_cast<uint8_t>(style & 0xFF);
      return {c, c, c, c, c, c};
    }
  }
}

void Put(int row, int column, uint8_t ch, int attr) {
  Cell* c = CellAt(row, column);
  if (!c) return;
  c->ch = ch;
  // Only the low byte counts, so -1 keeps the colours just as 255 does.
  if ((attr & 0xFF) != 255) c->attr = static_cast<uint8_t>(attr & 0xFF);
}

void Box(int top, int left, int bottom, int right, int style, int attr) {
  const BoxChars b = StyleChars(style);
  Put(top, left, b.topLeft, attr);
  for (int c = left + 1; c < right; ++c) Put(top, c, b.horizontal, attr);
  Put(top, right, b.topRight, attr);
  for (int r = top + 1; r < bottom; ++r) {
    Put(r, left, b.vertical, attr);
    Put(r, right, b.vertical, attr);
  }
  Put(bottom, left, b.bottomLeft, attr);
  for (int c = left + 1; c < right; ++c) Put(bottom, c, b.horizontal, attr);
  Put(bottom, right, b.bottomRight, attr);
}

// The low byte of -1 is 255, so it needs its own test; 256 passes as page 0.
bool PageZero(int page) { return page == -1 || (page & 0xFF) == 0; }

void Save(int top, int left, int bottom, int right, std::vector<uint16_t>& buffer) {
  buffer.clear();
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      const Cell* cell = CellAt(r, c);
      // An 'A' (0x41) with attribute 31 becomes 0x1F41. A missing cell is stored as a blank with
      // attribute 7, so the buffer keeps one word per position.
      buffer.push_back(cell ? static_cast<uint16_t>(cell->ch | (cell->attr << 8)) : 0x0720);
    }
  }
}

void Restore(int top, int left, int bottom, int right, const std::vector<uint16_t>& buffer) {
  size_t i = 0;
  for (int r = top; r <= bottom; ++r) {
    // The index also advances over missing cells, matching the words that Save stored for them.
    for (int c = left; c <= right; ++c, ++i) {
      if (i >= buffer.size()) return;
      if (Cell* cell = CellAt(r, c)) {
        cell->ch = static_cast<uint8_t>(buffer[i] & 0xFF);
        cell->attr = static_cast<uint8_t>(buffer[i] >> 8);
      }
    }
  }
}

}  // namespace

void DrawBox(int top, int left, int bottom, int right, int style, int attr, int page) {
  if (PageZero(page)) Box(top, left, bottom, right, style, attr);
}

void DrawBoxPage0(int top, int left, int bottom, int right, int style, int attr) {
  Box(top, left, bottom, right, style, attr);
}

void FillAttr(int top, int left, int bottom, int right, int attr) {
  // Leaving before MouseHide keeps hide and show in pairs.
  if ((attr & 0xFF) == 255) return;  // 255 keeps the colours, as in every writer
  MouseHide();
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      if (Cell* cell = CellAt(r, c)) cell->attr = static_cast<uint8_t>(attr & 0xFF);
  MouseShow();
}

void SaveRect(int top, int left, int bottom, int right, std::vector<uint16_t>& buffer) {
  MouseHide();
  Save(top, left, bottom, right, buffer);
  MouseShow();
}

void RestoreRect(int top, int left, int bottom, int right, const std::vector<uint16_t>& buffer) {
  MouseHide();
  Restore(top, left, bottom, right, buffer);
  MouseShow();
}

void SaveRectPage0(int top, int left, int bottom, int right, std::vector<uint16_t>& buffer) {
  Save(top, left, bottom, right, buffer);
}

void RestoreRectPage0(int top, int left, int bottom, int right, const std::vector<uint16_t>& buffer) {
  Restore(top, left, bottom, right, buffer);
}

void VideoInfo(int& mode, int& page, int& pageSize, int& rows, int& columns) {
  mode = PeekByte(0x40, 0x49);
  page = 0;
  pageSize = BiosWord(0x4C);
  // The stored byte is the number of the last row counted from 0, so 24 means 25 rows.
  rows = PeekByte(0x40, 0x84) + 1;
  columns = BiosWord(0x4A);
}
