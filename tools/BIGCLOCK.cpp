#include "tools/BIGCLOCK.h"

#include "frame/ERRHAND.h"
#include "frame/STATLINE.h"
#include "frame/VKGLOBAL.h"
#include "screen/CP437.h"
#include "screen/FILECRPT.h"
#include "screen/MOUSE.h"
#include "screen/OVERLAY.h"
#include "screen/SPEAKER.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"
#include "timedata/DOSFILE.h"
#include "timedata/ERRCODES.h"
#include "timedata/TIMEFORM.h"
#include "tui/DATEIN.h"
#include "timedata/RESET.h"

#ifndef VK_FILE_KEY
#error "VK_FILE_KEY (the glyph file's cipher key) comes from the build settings"
#endif

const std::string_view FileKey = VK_FILE_KEY;
std::array<std::string, 66> GlyphLines;

namespace {

constexpr const char* GlyphFile = "VKZEICH.SCR";
constexpr int GlyphFileIndex = 6;
constexpr int GlyphFileLines = 65;
constexpr int DaySeconds = 86400;
constexpr int DigitRow = 10;

struct BigPosition {
  int column;
  char highest;  // the characters allowed here are '0' up to this one
};
// Hour tens, hour units, minute tens, ... as they lie in HH:MM:SS.
constexpr BigPosition kPositions[8] = {{5, '2'}, {15, '9'}, {0, 0},   {30, '5'},
                                       {40, '9'}, {0, 0},   {56, '5'}, {66, '9'}};

// Lines up to CR LF (or a lone LF); a last line without an end counts.
int ReadGlyphLines(const std::string& bytes) {
  size_t at = 0;
  for (int line = 1; line <= GlyphFileLines; ++line) {
    if (at >= bytes.size()) return ErrInputPastEnd;
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string text = bytes.substr(at, end - at);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    GlyphLines[line] = text;
    at = end + 1;
  }
  return 0;
}

int SecondOfDay() { return TimeOfDaySeconds() % DaySeconds; }
int Remaining(int end, int now) { return ((end - now) % DaySeconds + DaySeconds) % DaySeconds; }

bool LeavesDisplay(int code) { return code == 27 || (code >= 1000 && code <= 1002); }
int Poll() {
  int row = 0;
  int column = 0;
  return PollInput(row, column);
}

void TitleBar(std::string_view title) {
  PrintAttrAt(2, 1, RepeatCp437("█", 80), 2);
  PrintAttrAt(2, 31, Cp437(title), 32);
}

void BottomLines(std::string_view hint, int column) {
  PrintAttrAt(24, 1, RepeatCp437("░", 80), 127);
  PrintAttrAt(25, 1, RepeatCp437("█", 80), 1);
  PrintAttrAt(25, column, Cp437(hint), 79);
}

void FrameBox() {
  for (int i = 1; i <= 10; ++i) {
    PrintAttrAt(i + 7, 4, RepeatCp437("█", 73), 1);
    PrintAttrAt(i + 8, 77, RepeatCp437("▓", 2), 8);
  }
  PrintAttrAt(18, 6, RepeatCp437("▓", 72), 8);
}

void PaintColons() {
  PaintGlyph(':', DigitRow, 22);
  PaintGlyph(':', DigitRow, 48);
}

void RestoreStatusLine() {
  TimerEventOff();
  TimerEventSet(1, StatusLineTick);
  TimerEventOn();
}

void EntryBox() {
  for (int row = 9; row <= 16; ++row) PrintAttrAt(row, 10, RepeatCp437("█", 63), 1);
  PrintAttrAt(17, 12, RepeatCp437("█", 63), 8);
  for (int row = 10; row <= 16; ++row) PrintAttrAt(row, 73, RepeatCp437("█", 2), 8);
  PrintAttrAt(12, 22, Cp437(" ZEITANGABE: "), 31);
  PrintAttrAt(15, 22, Cp437("(Es wird rückwärts bis 00:00:00 gezählt)"), 31);
  PrintAttrAt(16, 22, RepeatCp437("─", 40), 31);
}

// A group typed as a digit and a blank means that digit.
std::string EnteredDuration(std::string text) {
  for (size_t group = 0; group < 6; group += 2) {
    if (text[group] == ' ') text[group] = '0';
    if (text[group + 1] == ' ') {
      text[group + 1] = text[group];
      text[group] = '0';
    }
  }
  return text;
}

void Alarm() {
  // The minute signal would come due within the waits between the tones.
  TimerEventOff();
  for (int i = 0; i < 7; ++i) {
    PlayTones(6);
    WaitTicks(1);
  }
}

// The running count, for the minute signal.
struct CountState {
  int end = 0;
  int duration = 0;
};
CountState gCount;

// The count has reached its end, whether or not its loop has looked yet.
bool CountOver() {
  const int remaining = Remaining(gCount.end, SecondOfDay());
  return remaining == 0 || remaining > gCount.duration;
}

// Counts down to 0; true at the alarm, false when left early. Each pass
// reads the second after the last pass's wait, so that the end and the
// warning come as the second turns, not a pass later.
bool CountDown(int duration) {
  const int end = SecondOfDay() + duration;
  gCount = {end, duration};
  int previous = -1;
  for (;;) {
    const int now = SecondOfDay();
    const int remaining = Remaining(end, now);
    // A pass may miss a second (a stalled terminal, a suspended machine):
    // a jump past 60 still warns, a jump past 0 still ends the count.
    const bool crossed60 = previous > 60 && remaining < 60;
    if ((remaining == 60 || crossed60) && remaining > 0 && WarningGiven == 0) {
      WarningGiven = 1;
      for (int i = 0; i < 3; ++i) PlayTones(4);
    }
    if (remaining == 0 || (previous >= 0 && remaining > previous + DaySeconds / 2)) return true;
    previous = remaining;
    PrintAttrAt(1, 72, SecondsToClock(now), 23);
    PaintBigTime(SecondsToClock(remaining));
    if (LeavesDisplay(Poll())) return false;
  }
}

}  // namespace

void LoadGlyphs() {
  ErrorFileIndex = GlyphFileIndex;
  std::string bytes;
  int rc = ReadWholeFile(GlyphFile, bytes);
  // deciphered in memory: the stored file never lies readable or half done,
  // not while another run reads it, nor when the program is ended meanwhile
  if (rc == 0) rc = ReadGlyphLines(FileCryptBytes(bytes, FileKey));
  FailOnError(rc);
}

void PaintGlyph(char glyph, int row, int column) {
  int base = 0;
  int rows = 6;
  if (glyph == ':') {
    base = 61;
    rows = 5;
  } else if (glyph == '0') {
    base = 55;
  } else if (glyph >= '1' && glyph <= '9') {
    base = 1 + 6 * (glyph - '1');
  } else {
    return;
  }
  for (int k = 0; k < rows; ++k) PrintAttrAt(row + k, column, GlyphLines[base + k], 31);
}

void PaintBigTime(std::string_view clock) {
  for (size_t i = 0; i < 8 && i < clock.size(); ++i) {
    const BigPosition& at = kPositions[i];
    if (at.column != 0 && clock[i] >= '0' && clock[i] <= at.highest) PaintGlyph(clock[i], DigitRow, at.column);
  }
}

void MinuteSignal() {
  // The signal's minute and the count's end can fall within one slow pass of
  // the count loop: then only the alarm sounds.
  if (WarningGiven == 0 && !CountOver()) PlayTones(1);
}

void BigClock() {
  TimerEventOff();
  TitleBar("│     Uhrzeit     │");
  LoadGlyphs();
  FrameBox();
  BottomLines(" ZURÜCK MIT DER [ESC] ODER MAUSTASTE ", 22);
  PaintColons();
  for (;;) {
    const std::string now = SecondsToClock(SecondOfDay());
    PaintBigTime(now);
    PrintAttrAt(1, 72, now, 23);
    if (LeavesDisplay(Poll())) break;
  }
  TimerEventOn();
}

void Countdown() {
  TimerEventOff();
  ClockOverlay(1, 72, 23, 1);
  TitleBar("│   Zeit-Zähler   │");
  EntryBox();
  BottomLines("       ABBRUCH NUR MIT [ESC]      ", 24);
  Locate(12, 36);
  std::string text;
  int status = 0;
  DATEIN(text, status, 32);
  if (status == DateInEscape || text.empty()) {
    ClockOverlay(1, 72, 23, 0);
    TimerEventOn();
    return;
  }
  PrintAttrAt(25, 1, RepeatCp437("█", 80), 1);
  PrintAttrAt(25, 17, Cp437("      ABBRUCH MIT DER [ESC] ODER MAUSTASTE      "), 79);
  ClockOverlay(1, 72, 23, 0);
  TimerEventSet(60, MinuteSignal);
  TimerEventOn();
  LoadGlyphs();
  FrameBox();
  PaintColons();
  if (CountDown(ClockToSeconds(EnteredDuration(text)))) Alarm();
  RestoreStatusLine();
}

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll([] {
  GlyphLines = {};
  gCount = {};
});

}  // namespace
