#include "tools/HILFE.h"

#include <utility>

#include "frame/ERRHAND.h"
#include "frame/VKGLOBAL.h"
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

// The move of the window for an input code; false for Esc and the middle
// button (leave); a step of 0 leaves the window as it is.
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

int HelpSplitLines(std::string_view bytes, std::vector<std::string>& lines) {
  lines.clear();
  for (size_t pos = 0; pos < bytes.size();) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string line(bytes.substr(pos, end - pos));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (static_cast<int>(lines.size()) == kMaxLines) return ErrSubscript;
    lines.push_back(std::move(line));
    pos = end + 1;
  }
  return 0;
}

HelpPager HelpNewPager() {
  HelpPager p;
  p.height = HelpScreenKind == 7 ? 22 : 40;
  p.width = HelpScreenWidth == 40 ? 38 : 78;
  p.lines.assign(p.height, std::string());
  return p;
}

void HelpLoad(HelpPager& pager) {
  ErrorFileIndex = 9;
  std::string bytes;
  FailOnError(ReadWholeFile(kHelpFile, bytes));
  if (const int rc = HelpSplitLines(bytes, pager.lines)) ErrorHandler(rc);
  pager.count = static_cast<int>(pager.lines.size());
  // Blank lines past the end, so that a window near the end reads no further
  // than the table: the rows below the last line are blank.
  pager.lines.resize(pager.lines.size() + pager.height);
}

void HelpDisplay(HelpPager& pager) {
  pager.top = HelpClampTop(pager.top, pager.count, pager.height);
  Locate(3, 2);
  PrintLines(&pager.lines[pager.top - 1], pager.height - 1, 1, pager.width, 112, 0);
  Locate(25, 1);
  ShowCursor(false);
  PrintAttr(Cp437("  BLÄTTERN MIT ↓↑ CURSOR oder MAUSTASTEN  │           ZURÜCK MIT [ESC]         "), 23);
}

void HelpRun(HelpPager& pager) {
  int row = 0, column = 0, step = 0;
  // The poll sleeps until something new happens or the next tick, so a held
  // button scrolls one line per tick.
  while (Move(PollInput(row, column), step)) {
    if (step == 0) continue;
    pager.top += step;
    HelpDisplay(pager);
  }
}

void HelpViewer() {
  TimerEventOff();
  ClockOverlay(1, 72, 23, 1);
  HelpPager pager = HelpNewPager();
  DrawBox(2, 1, pager.height + 2, pager.width + 2, 1, 112, 0);
  if (FileExists(kHelpFile) == 0) {
    Locate(12, 15);
    PrintAttr(" Hilfs-Datei nicht vorhanden... ", 78);
    int row = 0, column = 0;
    WaitInput(row, column);
    Leave();
    return;
  }
  HelpLoad(pager);
  HelpDisplay(pager);
  HelpRun(pager);
  ClearScreen();
  Leave();
}
