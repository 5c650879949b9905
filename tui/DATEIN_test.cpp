#include "tui/DATEIN.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/BIOSDATA.h"
#include "screen/SCRIPT.h"
#include "screen/SPEAKER.h"
#include "screen/TERMINAL.h"
#include "screen/VIDEO.h"
#include "timedata/TESTCLK.h"
#include "tui/CAPNUM.h"
#include "screen/MEMSCRN.h"
#include "screen/SPKCAPT.h"
#include "screen/TESTSCR.h"

namespace {

// Keys in a short notation: characters as themselves, <X> for the others.
std::vector<KeyCode> Keys(const std::string& script) {
  struct Named { const char* name; KeyCode key; };
  const Named named[] = {
      {"<CR>", {13, 28}},  {"<TAB>", {9, 15}},  {"<STAB>", {0, 15}}, {"<ESC>", {27, 1}},
      {"<BS>", {8, 14}},   {"<AC>", {0, 46}},   {"<L>", {0, 75}},    {"<R>", {0, 77}},
      {"<U>", {0, 72}},    {"<D>", {0, 80}},    {"<F1>", {0, 59}},
  };
  std::vector<KeyCode> keys;
  for (size_t i = 0; i < script.size();) {
    bool found = false;
    for (const Named& n : named) {
      const std::string name = n.name;
      if (script.compare(i, name.size(), name) == 0) {
        keys.push_back(n.key);
        i += name.size();
        found = true;
        break;
      }
    }
    if (!found) keys.push_back(KeyCode{static_cast<uint8_t>(script[i++]), 0});
  }
  return keys;
}

std::string FieldOnScreen() {
  std::string shown;
  for (int c = 36; c < 44; ++c) shown += static_cast<char>(CellAt(12, c)->ch);
  return shown;
}

int FaultSignals() {
  const size_t one = ToneStringTones("L16O3EC").size();
  return static_cast<int>(SpeakerCaptured().size() / one);
}

class TimeField : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ScreenOpenMemory());
    TestClockSet(2026, 12, 22, 10, 0, 0);
    Reset();
  }
  void Reset() {
    ScriptClear();
    ClearScreen();
    SpeakerCaptureOn();
    CapNumForget();
  }
  void TearDown() override {
    SpeakerCaptureOff();
    ScriptClear();
    ScreenClose();
    TestClockRelease();
  }
  // Runs the field at row 12, column 36 with the keys 10 ms apart. A minute
  // later Alt+C and Esc end a field that a wrong script left open.
  void Run(const std::string& script, std::string& text, int& status) {
    for (const KeyCode& k : Keys(script)) ScriptKey(k, 10);
    ScriptKey(KeyCode{0, 46}, 60000);
    ScriptKey(KeyCode{27, 1}, 10);
    Locate(12, 36);
    status = 99;
    DATEIN(text, status, 32);
    keysLeft = ScriptPending() - 2;
  }
  int keysLeft = 0;
};

TEST_F(TimeField, KeystrokeScripts) {
  struct Case {
    const char* in;
    const char* keys;
    const char* shown;
    const char* out;
    int status;
    int signals;
  };
  const Case cases[] = {
      // the sixth digit leaves the field by itself
      {"", "013000", "01:30:00", "013000", 0, 0},
      {"", "235959", "23:59:59", "235959", 0, 0},
      {"123456", "<CR>", "12:34:56", "123456", 0, 0},
      // a wrong group keeps the field open with the cursor on its first digit
      {"", "25<CR>1<CR>", "15:  :  ", "", 0, 1},
      {"", "2400001<CR>", "14:00:00", "140000", 0, 1},
      {"", "0060005<CR>", "00:50:00", "005000", 0, 1},
      {"", "0000605<TAB>", "00:00:50", "000050", 0, 1},
      // a blank sorts below every digit; such a group is passed out as typed
      {"", "006 00", "00:6 :00", "006 00", 0, 0},
      // a group left blank keeps the text as it came
      {"", "<R><R><R><R>12", "  :  :12", "", 0, 0},
      {"", "1234<ESC>", "12:34:  ", "", 2, 0},
      {"", "<ESC>", "  :  :  ", "", 2, 0},
      {"", "12345<ESC>", "12:34:5 ", "12345 ", 2, 0},
      // Esc with a wrong group signals, stays open and forgets the Esc
      {"", "0075<ESC>5<R>00", "00:55:00", "005500", 0, 1},
      // Alt+C clears the field and starts again on position 1
      {"", "1234<AC>1<CR>", "1 :  :  ", "", 0, 0},
      {"654321", "<AC><STAB>", "  :  :  ", "654321", 1, 0},
      // cursor keys skip the colons; left and Backspace on position 1 leave backwards
      {"", "12<L>3<CR>", "13:  :  ", "", 0, 0},
      {"", "123<BS><BS>9<D>", "19:3 :  ", "", 0, 0},
      {"", "<L>", "  :  :  ", "", 1, 0},
      {"", "<BS>", "  :  :  ", "", 1, 0},
      {"", "1<U>", "1 :  :  ", "", 1, 0},
      {"", "<R><R><R><R><R><R>", "  :  :  ", "", 0, 0},
      // keys that do not belong to the field are ignored
      {"", "a\x01<F1>:-12<TAB>", "12:  :  ", "", 0, 0},
  };
  for (const Case& c : cases) {
    Reset();
    std::string text = c.in;
    int status = 0;
    Run(c.keys, text, status);
    EXPECT_EQ(FieldOnScreen(), c.shown) << c.keys;
    EXPECT_EQ(text, c.out) << c.keys;
    EXPECT_EQ(status, c.status) << c.keys;
    EXPECT_EQ(FaultSignals(), c.signals) << c.keys;
    EXPECT_FALSE(Video().cursorVisible) << c.keys;
    EXPECT_EQ(Video().textColor, 7) << c.keys;
    EXPECT_EQ(keysLeft, 0) << c.keys;
  }
}

TEST_F(TimeField, TheSignalIsTheTwoShortNotes) {
  std::string text;
  int status = 0;
  Run("99<CR><ESC><AC><ESC>", text, status);  // wrong on Enter and on Esc
  std::vector<Tone> want = ToneStringTones("L16O3EC");
  std::vector<Tone> twice = want;
  twice.insert(twice.end(), want.begin(), want.end());
  ASSERT_EQ(SpeakerCaptured().size(), twice.size());
  for (size_t i = 0; i < twice.size(); ++i) EXPECT_EQ(SpeakerCaptured()[i].frequency, twice[i].frequency);
  EXPECT_EQ(status, 2);
}

TEST_F(TimeField, TextOfAnotherLengthReturnsAtOnce) {
  Locate(12, 36);
  PrintAttr("xxxxxxxx", 7);
  std::string text = "12345";
  int status = 99;
  DATEIN(text, status, 32);
  EXPECT_EQ(text, "12345");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(FieldOnScreen(), "xxxxxxxx");
  EXPECT_EQ(CellAt(12, 36)->attr, 7);
}

TEST_F(TimeField, FieldIsDrawnInItsAttrAtTheCursor) {
  std::string text;
  int status = 0;
  Run("1<ESC>", text, status);
  for (int c = 36; c < 44; ++c) EXPECT_EQ(CellAt(12, c)->attr, 32) << c;
  EXPECT_EQ(CellAt(12, 35)->attr, 7);
  EXPECT_EQ(CellAt(12, 44)->attr, 7);
}

TEST_F(TimeField, CapsIndicatorFollowsTheKeyWhileTheFieldWaits) {
  Locate(25, 69);
  PrintAttr("xxxxxxxxxxxx", 7);
  ScriptFlags(64, 10);
  ScriptKey(KeyCode{'1', 0}, 10);
  ScriptKey(KeyCode{27, 1}, 10);
  Locate(12, 36);
  std::string text;
  int status = 0;
  DATEIN(text, status, 32);
  EXPECT_EQ(ScreenText(25, 69, 5), " CAP ");
  EXPECT_EQ(CellAt(25, 69)->attr, 112);
  EXPECT_EQ(FieldOnScreen(), "1 :  :  ");  // the indicator left the cursor in the field

  ScriptFlags(0, 10);
  ScriptKey(KeyCode{27, 1}, 10);
  Locate(12, 36);
  DATEIN(text, status, 32);
  EXPECT_EQ(ScreenText(25, 69, 5), "     ");
  EXPECT_EQ(CellAt(25, 73)->attr, 7);
  EXPECT_EQ(ScreenText(25, 74, 6), "xxxxxx");
}

TEST_F(TimeField, NumLockGoingOffBlanksItsPlace) {
  Locate(25, 69);
  PrintAttr("xxxxxxxxxxxx", 112);
  ScriptFlags(32, 10);
  ScriptFlags(0, 10);
  ScriptKey(KeyCode{27, 1}, 10);
  Locate(12, 36);
  std::string text;
  int status = 0;
  DATEIN(text, status, 32);
  EXPECT_EQ(ScreenText(25, 69, 6), "xxxxxx");  // Caps never changed
  EXPECT_EQ(ScreenText(25, 75, 5), "     ");
  EXPECT_EQ(CellAt(25, 75)->attr, 7);
}

TEST_F(TimeField, NoIndicatorWhileTheLockStatesAreUnknown) {
  if (LockStatesKnown()) GTEST_SKIP() << "the terminal reported its lock states";
  BiosData()[0x17] |= 64;  // a flag byte that says Caps Lock, from nobody who knows
  CAPNUM();
  EXPECT_EQ(ScreenText(25, 69, 5), "     ");
  EXPECT_EQ(CellAt(25, 69)->attr, 7);
}

}  // namespace
