#include "tools/HILFE.h"

#include <string>
#include <vector>

#include "main/ERRHAND.h"
#include "main/VKGLOBAL.h"
#include "screen/CP437.h"
#include "screen/FILECRPT.h"
#include "screen/FRAMES.h"
#include "screen/MOUSE.h"
#include "screen/OVERLAY.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"
#include "timedata/DOSFILE.h"
#include "timedata/ERRCODES.h"

namespace {

constexpr int kMaxLines = 400;
constexpr const char* kHelpFile = "vkread.txt";

struct HelpWindow {
  int height;  // rows of the frame's inside plus one
  int width;   // text columns
};

HelpWindow ChooseWindow() {
  return {HelpScreenKind == 7 ? 22 : 40, HelpScreenWidth == 40 ? 38 : 78};
}

// The lines of the file; past the last one the table holds a window's worth
// of blank lines, so the rows below the end of the text are blank.
std::vector<std::string> ReadHelpLines(int& count, int height) {
  ErrorFileIndex = 9;
  std::string bytes;
  FailOnError(ReadWholeFile(kHelpFile, bytes));
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (static_cast<int>(lines.size()) == kMaxLines) ErrorHandler(ErrSubscript);
    lines.push_back(line);
    pos = end + 1;
  }
  count = static_cast<int>(lines.size());
  lines.resize(lines.size() + height, std::string());
  return lines;
}

void Display(const std::vector<std::string>& lines, int& top, int count, const HelpWindow& w) {
  top = HelpClampTop(top, count, w.height);
  Locate(3, 2);
  PrintLines(&lines[top - 1], w.height - 1, 1, w.width, 112, 0);
  Locate(25, 1);
  ShowCursor(false);
  PrintAttr(Cp437("  BLÄTTERN MIT ↓↑ CURSOR oder MAUSTASTEN  │           ZURÜCK MIT [ESC]         "), 23);
}

// The move of the window for an input code; false for Esc and the middle
// button (leave); step 0 means nothing to redraw.
bool Move(int code, int& step) {
  switch (code) {
    case 1000: step = 1; return true;
    case 1001: step = -1; return true;
    case 1002:
    case 27: return false;
    case -80: step = 1; return true;
    case -72: step = -1; return true;
    case -81: step = 20; return true;
    case -73: step = -20; return true;
    default: step = 0; return true;
  }
}

void Leave() {
  ClockOverlay(1, 72, 23, 0);
  TimerEventOn();
}

}  // namespace

int HelpClampTop(int top, int count, int height) {
  if (top + height - 2 > count) top -= 1;
  if (top > count) top = count;
  if (top < 1) top = 1;
  return top;
}

void HelpViewer() {
  TimerEventOff();
  ClockOverlay(1, 72, 23, 1);
  const HelpWindow w = ChooseWindow();
  DrawBox(2, 1, w.height + 2, w.width + 2, 1, 112, 0);
  int row = 0, column = 0;
  if (FileExists(kHelpFile) == 0) {
    Locate(12, 15);
    PrintAttr(" Hilfs-Datei nicht vorhanden... ", 78);
    WaitInput(row, column);
    Leave();
    return;
  }
  int count = 0, top = 0;
  const std::vector<std::string> lines = ReadHelpLines(count, w.height);
  Display(lines, top, count, w);
  for (int step = 0; Move(PollInput(row, column), step);) {
    if (step == 0) continue;
    top += step;
    Display(lines, top, count, w);
  }
  ClearScreen();
  Leave();
}
