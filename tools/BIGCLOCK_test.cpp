/*
 * Runs the glyph loader, the painters, the large clock and the countdown against an in-memory
 * screen, a captured speaker, a settable clock and scripted input, then reads back cells, tones
 * and elapsed time. The two commands wait for input, so a test queues its keys and buttons before
 * the call. The fixture gives each test its own copy of the enciphered glyph file and compares it
 * again at the end. Two special clocks near the bottom show how a count behaves when readings skip
 * seconds or cost time.
 */
#include "tools/BIGCLOCK.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "frame/ERRHAND.h"
#include "frame/STATLINE.h"
#include "frame/VKGLOBAL.h"
#include "screen/CP437.h"
#include "screen/FILECRPT.h"
#include "screen/MOUSE.h"
#include "screen/OVERLAY.h"
#include "screen/SCRIPT.h"
#include "screen/SPEAKER.h"
#include "screen/TERMINAL.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"
#include "timedata/TESTCLK.h"
#include "screen/MEMSCRN.h"
#include "screen/SPKCAPT.h"
#include "timedata/TESTDIR.h"
#include "screen/TESTSCR.h"

namespace {

namespace fs = std::filesystem;

// Thrown where the program would end, so that a test can catch the error handler's exit and go on.
struct ProgramEnded {
  int status;
};
// Installed by SetUp as the exit hook. Throwing instead of returning unwinds the command under
// test, so nothing after the failing call in it runs.
void ThrowOnEnd(int status) { throw ProgramEnded{status}; }

// Binary mode keeps line ends and enciphered bytes as they are on disk. A file that can't be
// opened gives an empty string.
std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The frequencies heard, in order (pauses left out).
std::vector<double> Heard() {
  std::vector<double> out;
  for (const Tone& t : SpeakerCaptured())
    if (t.frequency > 0) out.push_back(t.frequency);
  return out;
}

// The frequencies of sequence n played `times` times, appended to `to`.
std::vector<double>& Then(std::vector<double>& to, int sequence, int times = 1) {
  for (int i = 0; i < times; ++i)
    for (const Tone& t : ToneSequence(sequence))
      if (t.frequency > 0) to.push_back(t.frequency);
  // Handing back the same vector lets calls nest, the innermost appended first: Then(Then(v, 4,
  // 3), 6, 7) holds sequence 4 three times, then sequence 6 seven times.
  return to;
}

// The cells of the six big-digit rows, characters and attributes.
std::vector<Cell> DigitArea() {
  std::vector<Cell> cells;
  for (int r = 10; r <= 15; ++r)
    for (int c = 1; c <= 80; ++c) cells.push_back(*CellAt(r, c));
  return cells;
}
bool SameCells(const std::vector<Cell>& a, const std::vector<Cell>& b) {
  // Different sizes end here, so the loop can index b by a's length.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].ch != b[i].ch || a[i].attr != b[i].attr) return false;
  return true;
}

// Compares characters, not colours, with the rows now in GlyphLines, so a load must have come
// first. The digits lie six rows apart with '0' after '9': '1' starts at 1, '2' at 7, '9' at 49,
// '0' at 55. The glyph must be a digit or ':', as nothing here checks it.
bool ShowsGlyph(char glyph, int column) {
  const int base = glyph == ':' ? 61 : glyph == '0' ? 55 : 1 + 6 * (glyph - '1');
  const int rows = glyph == ':' ? 5 : 6;
  for (int k = 0; k < rows; ++k)
    if (ScreenText(10 + k, column, static_cast<int>(GlyphLines[base + k].size())) != GlyphLines[base + k]) return false;
  return true;
}

bool ShowsBigTime(const std::string& clock) {
  // One column for each character of HH:MM:SS, the colons at 22 and 48. Digits are 7 wide and the
  // colon 8, so the places never overlap: 15 + 7 = 22, 22 + 8 = 30. clock needs eight characters.
  const int columns[8] = {5, 15, 22, 30, 40, 48, 56, 66};
  for (int i = 0; i < 8; ++i)
    if (!ShowsGlyph(clock[i], columns[i])) return false;
  return true;
}

void TypeKeys(const std::string& keys) {
  for (char c : keys) {
    // The cast keeps characters above 127 from turning negative. Esc and Enter get their scan
    // codes 1 and 28, other characters 0.
    const uint8_t ch = static_cast<uint8_t>(c);
    ScriptKey(KeyCode{ch, static_cast<uint8_t>(ch == 27 ? 1 : ch == 13 ? 28 : 0)}, 10);
  }
}

// Starts each test from the same screen, time, globals and timer event. Tests that go through
// several cases repeat the parts of this that a case uses up.
class BigDigits : public ::testing::Test {
 protected:
  void SetUp() override {
    TestDirEnter();
    // Tests delete and overwrite the file, so they work on a copy in the test directory and leave
    // the built one alone.
    fs::copy_file(std::string(VK_BINARY_DIR) + "/share/velkor/VKZEICH.SCR", "VKZEICH.SCR");
    stored = ReadFile("VKZEICH.SCR");
    ASSERT_TRUE(ScreenOpenMemory());
    TestClockSet(2026, 12, 22, 12, 34, 56);
    ScriptClear();
    ClearScreen();
    ResetGlobals();
    SpeakerCaptureOn();
    SetProgramExitHook(ThrowOnEnd);
    ClockOverlay(1, 72, 23, 0);
    int mouse = 0;
    MouseReset(mouse);
    ASSERT_EQ(mouse, -1);
    // The state ExpectStatusLineBack looks for later: period 1 and this handler, which the
    // countdown swaps for its own while it runs.
    TimerEventSet(1, StatusLineTick);
    TimerEventOn();
  }
  void TearDown() override {
    // Holds after every test, including those in which reading fails. A test that replaces the
    // file must also update stored.
    EXPECT_EQ(ReadFile("VKZEICH.SCR"), stored) << "the glyph file must stay enciphered";
    SetProgramExitHook(nullptr);
    SpeakerCaptureOff();
    ScriptClear();
    ScreenClose();
    TestClockRelease();
    TestDirLeave();
  }
  void ExpectStatusLineBack() {
    EXPECT_TRUE(TimerEventEnabled());
    EXPECT_EQ(TimerEventPeriod(), 1);
    EXPECT_EQ(TimerEventHandler(), &StatusLineTick);
    EXPECT_FALSE(ClockOverlayRunning());
  }
  // Counts the day in, so a count may cross midnight: from 23:59:30 on the 22nd to 00:00:30 on the
  // 23rd gives 60. The month is left out, so both times must lie in the same one.
  int64_t SecondsSince(const LocalTime& start) {
    const LocalTime now = ClockNow();
    auto secs = [](const LocalTime& t) { return (t.day * 24 + t.hour) * 3600 + t.minute * 60 + t.second; };
    return secs(now) - secs(start);
  }

  // The enciphered bytes TearDown expects to find on disk.
  std::string stored;
};

TEST_F(BigDigits, GlyphsAreReadAndTheFileStaysEnciphered) {
  LoadGlyphs();
  EXPECT_EQ(GlyphLines[1], Cp437("   ██  "));
  EXPECT_EQ(GlyphLines[65], std::string(8, ' '));
  // padded to the widths that fit between the digit columns
  for (int line = 1; line <= 60; ++line) EXPECT_EQ(GlyphLines[line].size(), 7u) << line;
  for (int line = 61; line <= 65; ++line) EXPECT_EQ(GlyphLines[line].size(), 8u) << line;
  // The first bytes on disk must differ from the first row in plain text, which shows that the
  // file was really enciphered.
  EXPECT_NE(stored.substr(0, 7), GlyphLines[1]);
}

// The shipped file against the source it is made from: each glyph's rows on
// the lines the clock reads it from, and no two digits alike.
TEST_F(BigDigits, ShippedGlyphsSitOnTheirLines) {
  std::ifstream in(std::string(VK_SOURCE_DIR) + "/data/VKZEICH.glyphs.txt");
  std::map<char, std::vector<std::string>> source;
  char name = 0;
  // A line such as "= 7" names the glyph, and the "|...|" lines after it are its rows, stored
  // without the bars. Other lines are skipped.
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("= ") && line.size() == 3) name = line[2];
    else if (line.starts_with("|") && line.size() >= 2) source[name].push_back(Cp437(line.substr(1, line.size() - 2)));
  }
  struct Lines { char glyph; int first, rows; };
  const Lines lines[] = {{'1', 1, 6},  {'2', 7, 6},  {'3', 13, 6}, {'4', 19, 6}, {'5', 25, 6}, {'6', 31, 6},
                         {'7', 37, 6}, {'8', 43, 6}, {'9', 49, 6}, {'0', 55, 6}, {':', 61, 5}};
  // Rules out extra glyphs in the source. A missing one would be added empty by source[l.glyph]
  // below and fail the row count there.
  ASSERT_EQ(source.size(), std::size(lines));
  LoadGlyphs();
  for (const Lines& l : lines) {
    const std::vector<std::string>& rows = source[l.glyph];
    ASSERT_EQ(rows.size(), static_cast<size_t>(l.rows)) << l.glyph;
    for (int k = 0; k < l.rows; ++k) {
      std::string want = rows[static_cast<size_t>(k)];
      // Loaded rows are padded to 7 or 8 characters, so the source row is brought to that width
      // first.
      want.resize(GlyphLines[l.first + k].size(), ' ');
      EXPECT_EQ(GlyphLines[l.first + k], want) << l.glyph << " row " << k + 1;
    }
  }
  for (char a = '0'; a <= '9'; ++a)
    for (char b = static_cast<char>(a + 1); b <= '9'; ++b) EXPECT_NE(source[a], source[b]) << a << " and " << b;
}

TEST_F(BigDigits, MissingOrShortGlyphFileEndsInTheErrorHandler) {
  fs::remove("VKZEICH.SCR");
  EXPECT_THROW(BigClock(), ProgramEnded);
  EXPECT_EQ(ErrorFileIndex, 6);
  // The failed load must not leave a new, empty file behind.
  EXPECT_FALSE(fs::exists("VKZEICH.SCR"));

  // Three lines where 65 are needed. The file is enciphered like the real one, so that deciphering
  // gives readable lines and the shortage is what ends the load.
  std::ofstream("VKZEICH.SCR", std::ios::binary) << "1\r\n2\r\n3\r\n";
  ASSERT_TRUE(FILECRPT("VKZEICH.SCR", FileKey));
  // TearDown now has to find this short file, still enciphered although reading it failed.
  stored = ReadFile("VKZEICH.SCR");
  EXPECT_THROW(BigClock(), ProgramEnded);
  EXPECT_EQ(ErrorFileIndex, 6);
}

TEST_F(BigDigits, OnlyAllowedCharactersReplaceAGlyph) {
  LoadGlyphs();
  PaintBigTime("11:11:11");
  // The reference: the ones painted on an empty screen, with nothing left over from other digits.
  const std::vector<Cell> fresh = DigitArea();
  ClearScreen();
  PaintBigTime("88:88:88");
  PaintBigTime("11:11:11");
  EXPECT_TRUE(SameCells(DigitArea(), fresh)) << "a narrower glyph must erase a wider one";

  // Each character is judged by its own position, so 29 passes although it is no hour. These are
  // the highest digits each position takes.
  PaintBigTime("29:59:59");
  const std::vector<Cell> before = DigitArea();
  // Every digit place gets something it must refuse: 3 as tens of hours, 6 and 9 as tens of
  // minutes and seconds, and A, x and ? as units.
  PaintBigTime("3A:6x:9?");
  EXPECT_TRUE(SameCells(DigitArea(), before));
  PaintGlyph(':', 10, 22);
  PaintGlyph(':', 10, 48);
  EXPECT_TRUE(ShowsBigTime("29:59:59"));
  // 31 = 1 * 16 + 15: blue background, bright white text.
  EXPECT_EQ(CellAt(10, 5)->attr, 31);
}

TEST_F(BigDigits, LargeClockShowsTheTimeUntilEscOrAButton) {
  struct Case { const char* how; int buttons; };
  // The buttons are bit masks: 1 left, 2 right, 4 middle.
  for (const Case& c : {Case{"Esc", 0}, Case{"left", 1}, Case{"right", 2}, Case{"middle", 4}}) {
    ScriptClear();
    // Set anew for each case, as waiting moves the clock. The input comes 300 ms later, still
    // within second 56, so the expected time is exact.
    TestClockSet(2026, 12, 22, 12, 34, 56);
    if (c.buttons == 0) {
      ScriptKey(KeyCode{27, 1}, 300);
    } else {
      ScriptMouse(5, 5, c.buttons, 300);
      ScriptMouse(5, 5, 0, 10);
    }
    BigClock();
    EXPECT_TRUE(ShowsBigTime("12:34:56")) << c.how;
    EXPECT_EQ(ScreenText(1, 72, 8), "12:34:56") << c.how;
    EXPECT_EQ(CellAt(1, 72)->attr, 23) << c.how;
    EXPECT_EQ(ScreenText(2, 31, 19), Cp437("│     Uhrzeit     │")) << c.how;
    EXPECT_EQ(ScreenText(25, 22, 37), Cp437(" ZURÜCK MIT DER [ESC] ODER MAUSTASTE ")) << c.how;
    EXPECT_EQ(CellAt(25, 22)->attr, 79) << c.how;
    ExpectStatusLineBack();
  }
}

TEST_F(BigDigits, CountdownSignalsAlongTheWay) {
  struct Case {
    const char* entered;
    int hour, minute, second;  // the time the count starts
    std::vector<double> heard;
  };
  std::vector<double> alarm, oneMinute, longer;
  Then(alarm, 6, 7);
  Then(Then(oneMinute, 4, 3), 6, 7);
  Then(Then(Then(longer, 1), 4, 3), 6, 7);  // a minute signal, then silence after the warning
  // The count of 0 must stay first: it sets alarmAlone, which bounds the running time of the cases
  // after it.
  const Case cases[] = {
      {"000000", 12, 0, 0, alarm},
      {"000100", 12, 0, 0, oneMinute},
      {"000230", 12, 0, 0, longer},
      {"000100", 23, 59, 30, oneMinute},  // across midnight
      {"000030", 12, 0, 0, alarm},        // under a minute: no warning, no minute signal
      {"000059", 12, 0, 0, alarm},        // the first minute falls within the alarm
  };
  int64_t alarmAlone = 0;  // the first case: the entry and the alarm
  for (const Case& c : cases) {
    ScriptClear();
    SpeakerCaptureOn();
    // The flag outlives a count, so each case starts from 0 whatever the one before left.
    WarningGiven = 0;
    TestClockSet(2026, 12, 22, c.hour, c.minute, c.second);
    TypeKeys(c.entered);
    const int64_t before = ClockMonotonicMs();
    Countdown();
    const int64_t took = ClockMonotonicMs() - before;
    EXPECT_EQ(Heard(), c.heard) << c.entered << " at " << c.hour;
    ExpectStatusLineBack();
    // "000230" gives 2 * 60 + 3 * 10 = 150 seconds. The hour digits are not read, so entries must
    // begin with 00.
    const int duration = (c.entered[2] - '0') * 600 + (c.entered[3] - '0') * 60 + (c.entered[4] - '0') * 10 +
                         (c.entered[5] - '0');
    const LocalTime start{2026, 12, 22, c.hour, c.minute, c.second};
    EXPECT_GE(SecondsSince(start), duration) << c.entered;
    // The four seconds leave room for the entry and the alarm, which also pass on this clock.
    EXPECT_LE(SecondsSince(start), duration + 4) << c.entered;
    // the alarm sounds as the count reaches 0, not a pass (a second) later:
    // no longer than the count of 0 (the entry and the alarm) and the duration
    if (duration == 0) alarmAlone = took;
    EXPECT_LE(took, alarmAlone + duration * 1000 + 100) << c.entered;
  }
}

TEST_F(BigDigits, CountdownLeavesEarlyWithTheStatusLineBack) {
  struct Case { const char* how; bool mouse; };
  for (const Case& c : {Case{"Esc", false}, Case{"mouse", true}}) {
    ScriptClear();
    SpeakerCaptureOn();
    // Ten minutes, left after three seconds: too early for a minute signal, the warning or the
    // alarm, so any tone is an error.
    TypeKeys("001000");
    if (c.mouse) {
      ScriptMouse(5, 5, 1, 3000);
      ScriptMouse(5, 5, 0, 10);
    } else {
      ScriptKey(KeyCode{27, 1}, 3000);
    }
    Countdown();
    EXPECT_TRUE(Heard().empty()) << c.how;
    EXPECT_TRUE(ShowsGlyph('9', 40)) << c.how;  // 00:09:5x
    EXPECT_EQ(ScreenText(25, 17, 48), Cp437("      ABBRUCH MIT DER [ESC] ODER MAUSTASTE      ")) << c.how;
    EXPECT_EQ(ScreenText(2, 31, 19), Cp437("│   Zeit-Zähler   │")) << c.how;
    ExpectStatusLineBack();
  }
}

TEST_F(BigDigits, EntryLeftWithEscOrEmptyOnlySwitchesTheEventOn) {
  // Esc alone and Enter on an empty field: both leave before any count begins.
  for (const char* keys : {"\x1b", "\r"}) {
    ScriptClear();
    TimerEventSet(1, StatusLineTick);
    TypeKeys(keys);
    Countdown();
    ExpectStatusLineBack();
    EXPECT_EQ(ScreenText(12, 22, 13), Cp437(" ZEITANGABE: "));
    EXPECT_EQ(ScreenText(15, 22, 40), Cp437("(Es wird rückwärts bis 00:00:00 gezählt)"));
    EXPECT_EQ(ScreenText(25, 24, 34), "       ABBRUCH NUR MIT [ESC]      ");
    EXPECT_EQ(CellAt(25, 24)->attr, 79);
    EXPECT_TRUE(Heard().empty());
  }
}

TEST_F(BigDigits, MouseButtonsDoNothingDuringTheEntry) {
  // A click just behind the prompt, which fills columns 22 to 34 of row 12. The alarm below shows
  // that the entry went on and took all six digits.
  ScriptMouse(12, 36, 1, 10);
  ScriptMouse(12, 36, 0, 10);
  TypeKeys("000000");
  Countdown();
  std::vector<double> alarm;
  EXPECT_EQ(Heard(), Then(alarm, 6, 7));
}

TEST_F(BigDigits, AGroupTypedWithABlankCountsAsItsDigit) {
  TestClockSet(2026, 12, 22, 12, 0, 0);
  // The seconds group "5 " must count as 5, not 50, hence the bounds of 5 and 9 seconds.
  TypeKeys("00005 ");
  Countdown();
  const LocalTime start{2026, 12, 22, 12, 0, 0};
  EXPECT_GE(SecondsSince(start), 5);
  EXPECT_LE(SecondsSince(start), 9);
}

// A clock that moves two seconds at every reading: the count loop never sees
// some seconds, 60 and 0 among them.
int64_t gJumpSeconds = 0;
// Moved by sleeping alone, while the time of day moves by being read: the two clocks run
// independently.
int64_t gJumpMono = 0;
// The step comes before the reading, so a start at 12:00:00 is first seen as 12:00:02, and odd
// seconds never appear.
LocalTime JumpNow() {
  gJumpSeconds += 2;
  LocalTime t{2026, 12, 22};
  t.hour = static_cast<int>(gJumpSeconds / 3600 % 24);
  t.minute = static_cast<int>(gJumpSeconds / 60 % 60);
  t.second = static_cast<int>(gJumpSeconds % 60);
  return t;
}
int64_t JumpMono() { return gJumpMono; }
void JumpSleep(int64_t ms) { gJumpMono += ms; }
const ClockSource kJumpy{JumpNow, JumpMono, JumpSleep};

TEST_F(BigDigits, ACountThatMissesSecondsStillWarnsOnceAndEnds) {
  gJumpSeconds = 12 * 3600;
  gJumpMono = 0;
  ClockSetSource(&kJumpy);
  TypeKeys("000106");
  Countdown();
  int warnings = 0;
  // The comparison adds 1 for each 800 Hz tone. Three of them mean the warning, sequence 4 played
  // three times, came once.
  for (double f : Heard()) warnings += f == 800;
  EXPECT_EQ(warnings, 3);
  EXPECT_LT(gJumpSeconds - 12 * 3600, 200) << "the count ran past 0";
  std::vector<double> alarm;
  Then(alarm, 6, 7);
  const std::vector<double> heard = Heard();
  // Without this check the iterator below could point before the start of heard.
  ASSERT_GE(heard.size(), alarm.size());
  // Only the end is compared, since the warning comes before the alarm.
  EXPECT_TRUE(std::equal(alarm.begin(), alarm.end(), heard.end() - static_cast<long>(alarm.size())));
}

// A slow machine: every reading of a clock costs time, so one pass of the
// count loop can outlast the half second between the count's end and its
// first minute.
int64_t gSlowMs = 0;
// Reading costs 300 ms, added first: from 700 ms the result is 12:00:01.00. All three functions
// move the same counter, so reading one clock also advances the other.
LocalTime SlowNow() {
  gSlowMs += 300;
  LocalTime t{2026, 12, 22};
  const int64_t s = 12 * 3600 + gSlowMs / 1000;
  t.hour = static_cast<int>(s / 3600 % 24);
  t.minute = static_cast<int>(s / 60 % 60);
  t.second = static_cast<int>(s % 60);
  t.hundredths = static_cast<int>(gSlowMs % 1000 / 10);
  return t;
}
int64_t SlowMono() { return gSlowMs += 200; }
void SlowSleep(int64_t ms) { gSlowMs += ms; }
const ClockSource kSlow{SlowNow, SlowMono, SlowSleep};

TEST_F(BigDigits, ACountUnderAMinuteOnASlowMachinePlaysOnlyTheAlarm) {
  // Different starts shift where in a second the readings fall, so a slow pass meets the end of
  // the count at different points.
  for (int startMs : {0, 100, 200, 400, 600, 700, 900}) {
    ScriptClear();
    SpeakerCaptureOn();
    WarningGiven = 0;
    gSlowMs = startMs;
    ClockSetSource(&kSlow);
    TypeKeys("000059");
    Countdown();
    std::vector<double> alarm;
    EXPECT_EQ(Heard(), Then(alarm, 6, 7)) << "count begun at " << startMs << " ms";
  }
}

}  // namespace
