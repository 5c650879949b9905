#pragma once
// The presenter: turns a frame of cells and a cursor into the bytes that
// bring a terminal from the last frame it was sent to this one. Only changed
// cells are sent, each frame wrapped in synchronized output. Pure: the
// caller writes the bytes (one write per frame) and owns the state.
#include <string>

#include "screen/VIDEO.h"

struct Frame {
  Cell cells[ScreenRows][ScreenCols];
  int cursorRow = 1;
  int cursorCol = 1;
  bool cursorVisible = true;
  bool blockCursor = false;
};

struct PresenterState {
  Frame last;
  bool valid = false;  // false: the next frame is drawn in full
  // what the terminal has now, as far as we know
  int termRow = 0;      // 0 = unknown
  int termCol = 0;
  int pen = -1;         // attribute of the last SGR, -1 unknown
  int cursorShown = -1; // -1 unknown
  int blockShown = -1;
};

/// The bytes for next; empty when nothing changed. The frame becomes the
/// state's last frame.
std::string PresentFrame(PresenterState& state, const Frame& next);

/// The SGR sequence that sets a TextAttr: 16 foregrounds, 8 backgrounds, blink.
std::string AttrSgr(int attr);

/// The frame video memory shows now, with the mouse pointer drawn in:
/// pointer cell = (cell AND screenMask) XOR cursorMask (character low byte).
Frame FrameFromVideo(bool drawPointer, int pointerRow, int pointerCol, unsigned screenMask, unsigned cursorMask);
