/*
 * The output is built by comparing the new frame with the last one and emitting escape sequences
 * only for what differs. Rows come first and the cursor last, while PresenterState follows the
 * terminal's position, colour and cursor mode so that repeated moves and colour changes are left
 * out. The state is updated before the caller writes anything, so the returned bytes must reach
 * the terminal completely and in order.
 */
#include "screen/PRESENT.h"

#include <cstdio>
#include <cstring>

#include "screen/CP437.h"

namespace {

// Positions count from 1, so an unknown 0 matches no target and forces the absolute jump. The
// one-byte carriage return works only while the row is known.
void MoveTo(std::string& out, PresenterState& st, int row, int col) {
  if (st.termRow == row && st.termCol == col) return;
  if (st.termRow == row && col == 1) {
    out += '\r';
  } else {
    out += "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
  }
  st.termRow = row;
  st.termCol = col;
}

bool SameCell(const Cell& a, const Cell& b) { return a.ch == b.ch && a.attr == b.attr; }

void SendCell(std::string& out, PresenterState& st, int row, int col, const Cell& c) {
  MoveTo(out, st, row, col);
  if (st.pen != c.attr) {
    out += AttrSgr(c.attr);
    st.pen = c.attr;
  }
  AppendUtf8(out, Cp437ToUnicode(c.ch));
  // with autowrap off the cursor sticks at the last column; say unknown there
  st.termCol = col < ScreenCols ? col + 1 : 0;
  // Clearing the row too rules out the carriage-return shortcut, so the next move names both
  // coordinates.
  if (st.termCol == 0) st.termRow = 0;
}

// A short gap of unchanged cells is cheaper to resend than to jump over.
constexpr int kJumpCost = 6;

// If columns 10 and 14 change, the three equal cells between are resent and the run is 10 to 14. A
// seventh equal cell, or an equal cell in another colour than the last changed one, ends the run,
// and the trailing equal cells are not sent.
void SendRow(std::string& out, PresenterState& st, const Frame& next, int r, bool full) {
  const Cell* now = next.cells[r];
  const Cell* was = st.last.cells[r];
  int c = 0;
  while (c < ScreenCols) {
    if (!full && SameCell(now[c], was[c])) {
      ++c;
      continue;
    }
    int end = c;  // extend the run over changed cells and short equal gaps
    int gap = 0;
    for (int k = c; k < ScreenCols; ++k) {
      if (full || !SameCell(now[k], was[k])) {
        end = k;
        gap = 0;
      } else if (++gap > kJumpCost || now[k].attr != now[end].attr) {
        break;
      }
    }
    for (int k = c; k <= end; ++k) SendCell(out, st, r + 1, k + 1, now[k]);
    c = end + 1;
  }
}

// Must follow the rows, since drawing them moves the terminal's cursor. While the cursor is hidden
// its shape and place are left as they are.
void SendCursor(std::string& out, PresenterState& st, const Frame& next) {
  if (next.cursorVisible) {
    const int block = next.blockCursor ? 1 : 0;
    if (st.blockShown != block) {
      out += block ? "\x1b[1 q" : "\x1b[3 q";
      st.blockShown = block;
    }
    MoveTo(out, st, next.cursorRow, next.cursorCol);
  }
  const int shown = next.cursorVisible ? 1 : 0;
  if (st.cursorShown != shown) {
    out += shown ? "\x1b[?25h" : "\x1b[?25l";
    st.cursorShown = shown;
  }
}

// The PC counts colours blue-green-red from bit 0, the terminal red-green-blue.
int AnsiColour(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

}  // namespace

// The leading 0 clears an earlier blink. For 31 the foreground is 15 and the background 1, giving
// 90+7 and 40+4.
std::string AttrSgr(int attr) {
  const int fg = attr & 0x0F, bg = (attr >> 4) & 7;
  char buf[24];
  const int n = std::snprintf(buf, sizeof buf, "\x1b[0;%d;%d%sm", (fg < 8 ? 30 : 90) + AnsiColour(fg & 7),
                              40 + AnsiColour(bg), attr & 0x80 ? ";5" : "");
  return std::string(buf, static_cast<size_t>(n));
}

std::string PresentFrame(PresenterState& st, const Frame& next) {
  const bool full = !st.valid;
  std::string body;
  if (full) {
    st.termRow = st.termCol = 0;
    st.pen = -1;
  }
  for (int r = 0; r < ScreenRows; ++r) SendRow(body, st, next, r, full);
  // Tested after the rows are built, because sending a cell moves the tracked position away from
  // where the cursor should rest.
  const bool cursorMoved = next.cursorVisible &&
                           (next.cursorRow != st.termRow || next.cursorCol != st.termCol);
  const bool cursorChanged = full || cursorMoved || st.cursorShown != (next.cursorVisible ? 1 : 0) ||
                             (next.cursorVisible && st.blockShown != (next.blockCursor ? 1 : 0));
  if (body.empty() && !cursorChanged) {
    std::memcpy(&st.last, &next, sizeof next);
    st.valid = true;
    return body;
  }
  std::string out = "\x1b[?2026h";
  out += body;
  SendCursor(out, st, next);
  out += "\x1b[?2026l";
  std::memcpy(&st.last, &next, sizeof next);
  st.valid = true;
  return out;
}

Frame FrameFromVideo(bool drawPointer, int pointerRow, int pointerCol, unsigned screenMask, unsigned cursorMask) {
  const VideoMemory& v = Video();
  Frame f;
  std::memcpy(f.cells, v.cells, sizeof f.cells);
  f.cursorRow = v.cursorRow;
  f.cursorCol = v.cursorCol;
  f.cursorVisible = v.cursorVisible && v.cursorStart <= v.cursorEnd;
  f.blockCursor = v.cursorEnd - v.cursorStart >= 3;
  if (drawPointer && pointerRow >= 1 && pointerRow <= ScreenRows && pointerCol >= 1 && pointerCol <= ScreenCols) {
    Cell& c = f.cells[pointerRow - 1][pointerCol - 1];
    c.ch = static_cast<uint8_t>((c.ch & (screenMask & 0xFF)) ^ (cursorMask & 0xFF));
    c.attr = static_cast<uint8_t>((c.attr & (screenMask >> 8)) ^ (cursorMask >> 8));
  }
  return f;
}
