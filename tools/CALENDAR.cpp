#include "tools/CALENDAR.h"

#include <cstdint>
#include <string>
#include <vector>

#include "frame/ERRHAND.h"
#include "frame/VKGLOBAL.h"
#include "screen/CP437.h"
#include "screen/FRAMES.h"
#include "screen/MOUSE.h"
#include "screen/OVERLAY.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"
#include "timedata/CLOCK.h"
#include "timedata/TIMEFORM.h"
#include "timedata/RESET.h"

namespace {

constexpr int kBoxRows = 12;
constexpr int kBoxCols = 24;

const char* const kMonthNames[12] = {"Januar", "Februar", "März",     "April",   "Mai",      "Juni",
                                     "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

// The area under the last box drawn; empty while nothing is saved.
std::vector<uint16_t> gSaved;

// Whole-number division and remainder rounded towards minus infinity, so
// that years before the epoch page on without a break.
int FloorDiv(int64_t a, int64_t b) { return static_cast<int>(a / b - ((a % b != 0) && ((a < 0) != (b < 0)))); }
int FloorMod(int a, int b) { return a - FloorDiv(a, b) * b; }

// A number as the system writes it: a sign position, then the digits.
std::string NumberText(int n) {
  std::string text = n < 0 ? "" : " ";
  return text += std::to_string(n);
}

void WriteAt(int row, int column, const std::string& text, int attr) {
  Locate(row, column);
  PrintAttrPage0(text, attr);
}

void DrawFrame(int row, int column, int frameAttr) {
  const std::string inner = std::string(kBoxCols - 2, ' ');
  const std::string rule = RepeatCp437("═", kBoxCols - 2);
  const std::string bar = Cp437("║");
  WriteAt(row, column, Cp437("╔") + rule + Cp437("╗"), frameAttr);
  WriteAt(row + 1, column, bar + inner + bar, frameAttr);
  WriteAt(row + 2, column, Cp437("╠") + rule + Cp437("╣"), frameAttr);
  WriteAt(row + 3, column, bar + inner + bar, frameAttr);
  WriteAt(row + 4, column, Cp437("╠") + rule + Cp437("╣"), frameAttr);
  for (int r = row + 5; r <= row + 10; ++r) WriteAt(r, column, bar + inner + bar, frameAttr);
  WriteAt(row + 11, column, Cp437("╚") + rule + Cp437("╝"), frameAttr);
}

std::string TitleText(int month, int year) {
  std::string name = Cp437(MonthName(month));
  name.resize(10, ' ');
  return " " + name + NumberText(year) + "    ";
}

// Month 13 is January of the next year, month 0 December of the one before.
void WrapMonth(int& month, int& year) {
  if (month > 12) {
    month = 1;
    ++year;
  } else if (month < 1) {
    month = 12;
    --year;
  }
}

int HighlightAttr(int textAttr) { return (((textAttr & 112) / 16) + (textAttr & 15) * 16) & 127; }

void DrawDays(int month, int day, int year, int row, int column, int frameAttr, int textAttr) {
  const int first = DayNumber(month, year);
  const int days = MonthLength(month, year);
  int w = FloorMod(first, 7) + 1;
  int r = row + 5, c = column + 1;
  if (w != 7) {
    WriteAt(r, c, std::string(w * 3, ' '), frameAttr);
    c += w * 3;
  }
  for (int d = 1; d <= days; ++d) {
    WriteAt(r, c, " ", textAttr);
    c += 1;
    std::string digits = d < 10 ? " " : "";
    digits += std::to_string(d);
    WriteAt(r, c, digits, d == day ? HighlightAttr(textAttr) : textAttr);
    c += 2;
    ++w;
    if (w % 7 == 0) {
      ++r;
      c = column + 1;
    }
  }
}

}  // namespace

int DayNumber(int month, int year) {
  int m = month > 2 ? month + 1 : month + 13;
  int y = month > 2 ? year : year - 1;
  return FloorDiv(int64_t{1461} * y, 4) + FloorDiv(int64_t{306} * m, 10) - 693975;
}

int MonthLength(int month, int year) {
  return month == 12 ? DayNumber(1, year + 1) - DayNumber(12, year) : DayNumber(month + 1, year) - DayNumber(month, year);
}

const char* MonthName(int month) { return month >= 1 && month <= 12 ? kMonthNames[month - 1] : ""; }

void Calendar(int month, int day, int year, int row, int column, int frameAttr, int textAttr, int show) {
  VideoMemory& v = Video();
  const int cursorRow = v.cursorRow, cursorCol = v.cursorCol;
  if (show != 0) {
    WrapMonth(month, year);
    gSaved.assign(kBoxRows * kBoxCols, 0);
    SaveRectPage0(row, column, row + kBoxRows - 1, column + kBoxCols - 1, gSaved);
    DrawFrame(row, column, frameAttr);
    WriteAt(row + 1, column + 3, TitleText(month, year), textAttr);
    WriteAt(row + 3, column + 1, " So Mo Di Mi Do Fr Sa", textAttr);
    DrawDays(month, day, year, row, column, frameAttr, textAttr);
  } else if (!gSaved.empty()) {
    RestoreRectPage0(row, column, row + kBoxRows - 1, column + kBoxCols - 1, gSaved);
    gSaved.clear();
  }
  Locate(cursorRow, cursorCol);
  ShowCursor(false);
}

namespace {

void DrawCaptions() {
  PrintAttrAt(1, 30, Cp437(" │ *** VELKOR *** │ "), 23);
  PrintAttrAt(2, 50, RepeatCp437("█", 29), 2);
  PrintAttrAt(2, 30, Cp437(" │     Kalender    │ "), 32);
  PrintAttrAt(1, 2, TodayText + Cp437(" │"), 23);
  PrintAttrAt(1, 70, Cp437("│ ") + TimeOfDayClock(), 23);
  PrintAttrAt(21, 9, Cp437(" BLÄTTERN: ←→ CURSORTASTEN ODER LINKE/RECHTE MAUSTASTE DRÜCKEN "), 127);
}

// The middle month, counted from January of year 0. The three boxes stay
// within the years the day rule gives the calendar in use (it counts 1900 as
// a leap year) and within four-digit years, which the box titles hold.
constexpr int kFirstMiddle = 1901 * 12 + 1;  // February 1901
constexpr int kLastMiddle = 9999 * 12 + 10;  // November 9999

// The shown month step months on (0: only brought within the bounds).
void Page(int step, int& month, int& year) {
  int index = year * 12 + month - 1 + step;
  if (index < kFirstMiddle) index = kFirstMiddle;
  if (index > kLastMiddle) index = kLastMiddle;
  year = index / 12;
  month = index % 12 + 1;
}

}  // namespace

void CalendarCommand() {
  TimerEventOff();
  ErrorFileIndex = 10;
  FailOnError(LoadScreenImage("vkkalend.scr", false));
  DrawCaptions();
  ClockOverlay(1, 72, 23, 1);
  const LocalTime today = ClockNow();
  int month = today.month, year = today.year, highlight = today.day;
  Page(0, month, year);
  for (bool finished = false; !finished;) {
    // Only the middle box highlights, and only until the first redraw.
    const int none = highlight == 0 ? -1 : 0;
    Calendar(month - 1, none, year, 7, 2, 112, 112, 1);
    if (today.month != month) highlight = 0;
    Calendar(month, highlight, year, 7, 29, 112, 112, 1);
    if (month + 1 != today.month) highlight = 0;
    Calendar(month + 1, none, year, 7, 56, 112, 112, 1);
    int row = 0, column = 0;
    switch (WaitInput(row, column)) {
      case -77:
      case 1001: Page(1, month, year); break;
      case -75:
      case 1000: Page(-1, month, year); break;
      case 27:
      case 1002: finished = true; break;
      default: break;
    }
    Calendar(month, highlight, year, 7, 2, 112, 112, 0);
  }
  ClockOverlay(1, 72, 23, 0);
  TimerEventOn();
}

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll([] { gSaved.clear(); });

}  // namespace
