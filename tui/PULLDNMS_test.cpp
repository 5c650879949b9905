// The menu bar driven through scripted keys and mouse events against the
// in-memory screen, with the table of the main program as its fixture.
#include "tui/PULLDNMS.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "screen/CP437.h"
#include "screen/MOUSE.h"
#include "screen/SCRIPT.h"
#include "screen/TERMINAL.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"
#include "timedata/TESTCLK.h"
#include "screen/MEMSCRN.h"
#include "screen/TESTSCR.h"

namespace {

constexpr uint8_t kAlt = 8;

// Lets a test write a frame character in UTF-8 and compare it with a screen cell, which holds one
// code page 437 byte. Just the first byte counts, so pass a single character.
uint8_t Ch(const char* utf8) { return static_cast<uint8_t>(Cp437(utf8)[0]); }

MenuTable MainTable() {
  MenuTable t;
  FillMainMenu(t);
  return t;
}

// One scripted input event; delay in ms after the one before.
struct Step {
  // Tells Play which of the fields below to read; the others keep their defaults. The helpers fill
  // a step with designated initializers, which must follow the order of declaration here.
  enum Kind { Key, Mouse, Flags, Bytes } kind;
  KeyCode key{};
  std::string bytes{};
  int row = 0, column = 0, buttons = 0;
  uint8_t flags = 0;
  // Steps that must leave the timer event time to run while a menu is open set 1500 instead.
  int64_t delay = 60;
};
Step K(char ch) { return {.kind = Step::Key, .key = {static_cast<uint8_t>(ch), 0}}; }
Step X(uint8_t scan) { return {.kind = Step::Key, .key = {0, scan}}; }
Step M(int row, int column, int buttons) {
  return {.kind = Step::Mouse, .row = row, .column = column, .buttons = buttons};
}
Step B(const char* bytes) { return {.kind = Step::Bytes, .bytes = bytes}; }
// A release clears the whole flags byte, not just the Alt bit.
Step A(bool held) { return {.kind = Step::Flags, .flags = static_cast<uint8_t>(held ? kAlt : 0)}; }

constexpr uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77, kHome = 71, kEnd = 79;
// A key's place in the string is its scan code: J is at index 35, so Alt+J gives 36; the blanks
// fill the places between the rows of keys. Digits have Alt codes of their own, 120 to 129: 5 is
// at index 4, so p is 5 and the result 124. Letters must be upper case to be found.
uint8_t AltScan(char letter) {  // Alt + letter or digit
  const std::string_view keyboard = "1234567890     QWERTYUIOP    ASDFGHJKL     ZXCVBNM";
  int p = static_cast<int>(keyboard.find(letter)) + 1;
  return static_cast<uint8_t>(p <= 10 ? p + 119 : p);
}

// Queues the steps and handles none of them: they take effect as the test polls afterwards, so a
// whole interaction can be laid down first.
void Play(const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    switch (s.kind) {
      case Step::Key: ScriptKey(s.key, s.delay); break;
      case Step::Mouse: ScriptMouse(s.row, s.column, s.buttons, s.delay); break;
      case Step::Flags: ScriptFlags(s.flags, s.delay); break;
      case Step::Bytes: ScriptBytes(s.bytes, s.delay); break;
    }
  }
}

struct Outcome {
  int menu, item;
  bool chosen;
  // Compares member by member; EXPECT_EQ needs it for an Outcome and for an optional one alike.
  bool operator==(const Outcome&) const = default;
};

class Menus : public ::testing::Test {
 protected:
  // The table has to be filled before FreshMachine, whose MenuInit draws the bar from it.
  void SetUp() override {
    TestClockSet(1994, 3, 3, 9, 0, 0);
    table = MainTable();
    FreshMachine();
  }
  // A fresh screen, keyboard and mouse, and a menu bar that remembers nothing.
  void FreshMachine() {
    // The order matters: the screen must be open before MenuInit draws on it, and the menu state
    // must be forgotten before MenuInit, or the command line and modes of the case before would
    // live on.
    ScreenClose();
    ASSERT_TRUE(ScreenOpenMemory());
    MenuResetState();
    int status = 0;
    MouseReset(status);
    MouseShow();
    MenuInit(table);
    // MenuRun takes the item in and gives it back, and this member carries it from one Interact to
    // the next; a fresh start goes back to the first item.
    item = 1;
  }
  // The timer event is turned off before the screen closes, since TakeSnapshot reads the screen.
  // Steps still in the script are dropped so that the next test does not get them.
  void TearDown() override {
    TimerEventOff();
    ScriptClear();
    ScreenClose();
    TestClockRelease();
  }

  // Polls as the main loop does until a menu interaction has ended, or
  // until the script is spent and a few more polls found nothing.
  std::optional<Outcome> Interact(const std::vector<Step>& steps) {
    Play(steps);
    // Polls count as idle only once the script is spent, so a long script or a long delay is not
    // cut short.
    for (int idle = 0; idle < 20;) {
      std::string key = InKey();
      int menu = MenuPoll(key, table);
      if (menu >= 0) {
        bool chosen = MenuRun(table, menu, item);
        // The first menu that closes ends the call, whether by a choice or a cancel. Steps behind
        // the deciding one may then still be waiting in the script.
        return Outcome{menu, item, chosen};
      }
      if (ScriptPending() == 0) ++idle;
    }
    return std::nullopt;
  }

  int Attr(int row, int column) { return CellAt(row, column)->attr; }
  MenuTable table;
  int item = 1;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  // nullopt means that no menu was opened at all, which is not the same as a menu that was
  // cancelled.
  std::optional<Outcome> expected;
};

// Item n lies on row n + 3, so a drag to row 5 reaches item 2. Separators are counted too: item 2
// of AUSGABE is one, so three times Down from item 1 goes to 3, 4 and 5 (März), and the letter m
// then searches on from there and finds 7 (Mai).
TEST_F(Menus, KeyboardAndMouseTable) {
  const std::vector<Case> cases = {
      {"HILFE by Alt+H and Enter", {X(AltScan('H')), K('\r')}, Outcome{3, 1, true}},
      {"HILFE by a click on its title", {M(2, 40, 1), M(2, 40, 0)}, Outcome{3, 1, true}},
      {"down skips the separator", {X(AltScan('A')), X(kDown), K('\r')}, Outcome{0, 3, true}},
      {"up from Januar to Aktuell", {X(AltScan('A')), X(kDown), X(kUp), K('\r')}, Outcome{0, 1, true}},
      {"up from Aktuell wraps to Statistik", {X(AltScan('A')), X(kUp), K('\r')}, Outcome{0, 16, true}},
      {"down from Statistik wraps to Aktuell", {X(AltScan('A')), X(kUp), X(kDown), K('\r')}, Outcome{0, 1, true}},
      {"End and Home", {X(AltScan('A')), X(kEnd), K('\r')}, Outcome{0, 16, true}},
      {"Home after End", {X(AltScan('A')), X(kEnd), X(kHome), K('\r')}, Outcome{0, 1, true}},
      {"m from Aktuell chooses März", {X(AltScan('A')), K('m')}, Outcome{0, 5, true}},
      {"m from März chooses Mai", {X(AltScan('A')), X(kDown), X(kDown), X(kDown), K('m')}, Outcome{0, 7, true}},
      {"x changes nothing", {X(AltScan('A')), K('x'), K('\r')}, Outcome{0, 1, true}},
      {"5 in JAHRESWECHSEL", {X(AltScan('J')), K('5')}, Outcome{1, 5, true}},
      {"Alt+5 in JAHRESWECHSEL", {X(AltScan('J')), A(true), X(AltScan('5')), A(false)}, Outcome{1, 5, true}},
      {"right from ENDE opens AUSGABE", {X(AltScan('E')), X(kRight), K('\r')}, Outcome{0, 1, true}},
      {"left from AUSGABE opens ENDE", {X(AltScan('A')), X(kLeft), K('\r')}, Outcome{4, 1, true}},
      {"Esc cancels", {X(AltScan('S')), X(kDown), K('\x1b')}, Outcome{2, 2, false}},
      {"drag SONSTIGES to Kalender", {M(2, 30, 1), M(3, 30, 1), M(5, 30, 1), M(5, 30, 0)}, Outcome{2, 2, true}},
      {"release on row 24 cancels", {M(2, 30, 1), M(5, 30, 1), M(24, 30, 1), M(24, 30, 0)}, Outcome{2, 2, false}},
      // released outside the window, unreported; then the pointer back, or the focus changed
      {"dragged out from Kalender, the pointer back", {M(2, 30, 1), M(5, 30, 1), B("\x1b[<35;30;5M")},
       Outcome{2, 2, false}},
      {"dragged out from Kalender, the focus away", {M(2, 30, 1), M(5, 30, 1), B("\x1b[O")}, Outcome{2, 2, false}},
      {"right button cancels", {X(AltScan('S')), M(10, 60, 2), M(10, 60, 0)}, Outcome{2, 1, false}},
      {"lone Alt, right, Enter, Enter", {A(true), A(false), X(kRight), K('\r'), K('\r')}, Outcome{1, 1, true}},
      {"hot letter on the selected bar", {A(true), A(false), K('s'), K('\r')}, Outcome{2, 1, true}},
      {"second lone Alt leaves the bar", {A(true), A(false), A(true), A(false), K('\r')}, std::nullopt},
      {"Alt+X selects nothing", {A(true), X(AltScan('X')), A(false), K('\r')}, std::nullopt},
      {"Alt held as focus goes elsewhere selects nothing", {A(true), B("\x1b[O"), A(false), K('\r')}, std::nullopt},
      {"Alt held over a click selects nothing", {A(true), M(13, 40, 1), M(13, 40, 0), A(false), K('\r')}, std::nullopt},
      {"a plain key opens nothing", {K('a'), K('\r')}, std::nullopt},
      // as a terminal without the kitty protocol sends them
      {"ESC a is Alt+A", {B("\x1b" "a"), K('\r')}, Outcome{0, 1, true}},
      {"ESC x selects nothing", {B("\x1b" "x"), K('\r')}, std::nullopt},
      {"ESC 5 in an open menu is Alt+5", {B("\x1b" "j"), B("\x1b" "5")}, Outcome{1, 5, true}},
      {"F10 stands for a lone Alt", {B("\x1b[21~"), {.kind = Step::Key, .key = {13, 28}, .delay = 300}, X(kDown), K('\r')}, Outcome{0, 3, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshMachine();
    EXPECT_EQ(Interact(c.steps), c.expected);
    // Holds for the cases that select the bar first as well: opening a menu from it and leaving it
    // by a second Alt must both end the mode.
    EXPECT_FALSE(BarMode);
  }
}

TEST_F(Menus, ReopeningAMenuHighlightsTheItemLastUsed) {
  EXPECT_EQ(Interact({X(AltScan('A')), X(kDown), K('\r')}), (Outcome{0, 3, true}));
  EXPECT_EQ(Interact({X(AltScan('A')), K('\r')}), (Outcome{0, 3, true}));
  // The item passed in is still the 3 of AUSGABE, yet a different menu opens at its first item.
  EXPECT_EQ(Interact({X(AltScan('J')), K('\r')}), (Outcome{1, 1, true}));
}

TEST_F(Menus, HotLetterWithAltHeldLatchesUntilAltIsReleased) {
  // The script ends with Alt still down, so the choice is made before the release. Without the
  // latch, the release in the next Interact would look like the end of a lone Alt press.
  EXPECT_EQ(Interact({X(AltScan('J')), A(true), X(AltScan('5'))}), (Outcome{1, 5, true}));
  EXPECT_TRUE(AltLatch);
  // Releasing Alt now must not select the bar.
  EXPECT_EQ(Interact({A(false)}), std::nullopt);
  EXPECT_FALSE(AltLatch);
  EXPECT_FALSE(BarMode);
}

TEST_F(Menus, AltCodesOfTheTitles) {
  // The codes AltScan gives for A, J, S, H and E, in the order of the titles.
  EXPECT_EQ(AltCodes, std::string({30, 36, 31, 35, 18}));
}

TEST_F(Menus, BarLayout) {
  // The titles start at column 4 with two blanks between them. JAHRESWECHSEL fills columns 13 to
  // 25, so its zone is 12 to 26.
  EXPECT_EQ(ScreenText(2, 1, 80), std::string("   AUSGABE  JAHRESWECHSEL  SONSTIGES  HILFE  ENDE") + std::string(31, ' '));
  // The zones adjoin without a gap or an overlap: AUSGABE ends at 11 and the next begins at 12, so
  // a click between two titles belongs to exactly one.
  const int zones[MenuCount][2] = {{3, 11}, {12, 26}, {27, 37}, {38, 44}, {45, 50}};
  for (int m = 0; m < MenuCount; ++m) {
    int first, last;
    MenuHotZone(table, m, first, last);
    EXPECT_EQ(first, zones[m][0]);
    EXPECT_EQ(last, zones[m][1]);
  }
  // While the bar is not selected, the hot letters have the same colour as the rest of the row.
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(Attr(2, c), 32);
}

TEST_F(Menus, LoneAltSelectsTheBarAndShowsTheHotLetters) {
  // Alt goes down but not up: the hot letters must show while it is held, before the bar is
  // selected. The test polls by hand, because Interact would run to the end and hide the states
  // between.
  Play({A(true)});
  std::string key;
  for (int i = 0; i < 3; ++i) key = InKey(), MenuPoll(key, table);
  for (int col : {4, 13, 28, 39, 46}) EXPECT_EQ(Attr(2, col), HotAttr) << col;
  Play({A(false), X(kRight)});
  // More polls than steps, so that both the release and the Right key have been handled.
  for (int i = 0; i < 6; ++i) key = InKey(), MenuPoll(key, table);
  EXPECT_TRUE(BarMode);
  // The release selects the first title and Right moves on to the second, whose whole zone is
  // highlighted, blanks included.
  for (int c = 12; c <= 26; ++c) EXPECT_EQ(Attr(2, c), c == 13 ? SelHotAttr : 7) << c;
  // The title left behind loses the highlight but keeps its hot letter coloured as long as the bar
  // is selected.
  for (int c = 3; c <= 11; ++c) EXPECT_EQ(Attr(2, c), c == 4 ? HotAttr : 32) << c;
  Play({K('\x1b')});
  for (int i = 0; i < 6; ++i) key = InKey(), MenuPoll(key, table);
  EXPECT_FALSE(BarMode);
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(Attr(2, c), 32) << c;
}

// The screen while a menu is open, taken by the timer event (it runs
// between the steps of MenuRun's loop).
VideoMemory gSnapshot;
// Each run overwrites the copy, so a test sees the screen as of the last timer event before the
// menu closed.
void TakeSnapshot() { gSnapshot = Video(); }

// A press and its release in one read: the pull-down shows its item as
// after a slow click.
TEST_F(Menus, AQuickClickOnATitleShowsTheItem) {
  // Mouse reports as terminals send them in SGR form: button, column and row, with M for a press
  // and m for a release. Column 30 on row 2 lies in the zone of SONSTIGES, 27 to 37.
  const struct {
    const char* bytes;
    bool releasedLater;
  } clicks[] = {{"\x1b[<0;30;2M\x1b[<0;30;2m", false}, {"\x1b[<0;30;2M", true}};
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.bytes + 1);
    FreshMachine();
    TimerEventSet(1, TakeSnapshot);
    TimerEventOn();
    std::vector<Step> steps = {B(click.bytes)};
    if (click.releasedLater) steps.push_back(M(2, 30, 0));
    // Esc comes late, so the timer event finds the pull-down open with its first item highlighted.
    steps.push_back({.kind = Step::Key, .key = {27, 1}, .delay = 1500});
    EXPECT_EQ(Interact(steps), (Outcome{2, 1, false}));
    TimerEventOff();
    // Index 3 is row 4, the first item. Its text begins with a blank at column 27, which puts the
    // hot letter at 28.
    for (int c = 27; c <= 42; ++c) EXPECT_EQ(gSnapshot.cells[3][c - 1].attr, c == 28 ? SelHotAttr : 7) << c;
  }
}

TEST_F(Menus, PullDownLayoutShadowAndRestore) {
  // Neighbouring cells of a row or column get different letters, so an area put back in the wrong
  // place shows up. Row 2 is left alone because the bar is there.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c)
      if (r != 2) *CellAt(r, c) = Cell{static_cast<uint8_t>('a' + (r + c) % 26), 23};
  VideoMemory before = Video();
  TimerEventSet(1, TakeSnapshot);
  TimerEventOn();
  EXPECT_EQ(Interact({X(AltScan('A')), X(kDown), {.kind = Step::Key, .key = {27, 1}, .delay = 1500}}),
            (Outcome{0, 3, false}));
  TimerEventOff();
  auto at = [](int r, int c) { return gSnapshot.cells[r - 1][c - 1]; };
  // The frame begins one column left of the title's zone, which starts at 3. Sixteen items on rows
  // 4 to 19 put the bottom border on row 20.
  EXPECT_EQ(at(3, 2).ch, Ch("┌"));
  EXPECT_EQ(at(20, 14).ch, Ch("┘"));
  EXPECT_EQ(at(5, 2).ch, Ch("├"));
  EXPECT_EQ(at(5, 14).ch, Ch("┤"));
  EXPECT_EQ(at(4, 4).ch, 'A');  // " Aktuell" from column 3
  EXPECT_EQ(at(16, 4).ch, 'N');  // "Novemver"
  for (int c = 3; c <= 11; ++c) EXPECT_EQ(at(2, c).attr, 7) << "title";
  for (int c = 3; c <= 13; ++c) EXPECT_EQ(at(6, c).attr, c == 4 ? SelHotAttr : 7) << "Januar";
  for (int c = 3; c <= 13; ++c) EXPECT_EQ(at(4, c).attr, c == 4 ? HotAttr : 32) << "Aktuell";
  // The shadow is two columns wide at the right and one row high at the bottom, shifted down one
  // row and right two columns from the frame. The cells checked at (21,3) and (22,15) lie just
  // outside it and keep their 23.
  for (int r = 4; r <= 21; ++r)
    for (int c : {15, 16}) EXPECT_EQ(at(r, c).attr, 8) << r << "," << c;
  for (int c = 4; c <= 14; ++c) EXPECT_EQ(at(21, c).attr, 8) << c;
  EXPECT_EQ(at(21, 3).attr, 23);
  EXPECT_EQ(at(22, 15).attr, 23);
  EXPECT_EQ(at(21, 15).ch, before.cells[20][14].ch);  // the shadow keeps the characters
  auto expectRestored = [&] {
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) {
        EXPECT_EQ(Video().cells[r - 1][c - 1].ch, before.cells[r - 1][c - 1].ch) << r << "," << c;
        EXPECT_EQ(Video().cells[r - 1][c - 1].attr, before.cells[r - 1][c - 1].attr) << r << "," << c;
      }
  };
  expectRestored();
  // Moving through every menu, the empty one included, puts each area back.
  EXPECT_EQ(Interact({X(AltScan('A')), X(kRight), X(kRight), X(kRight), X(kRight), X(kLeft), K('\x1b')}),
            (Outcome{3, 1, false}));
  expectRestored();
}

TEST_F(Menus, HotLetterColoursFromTheCommandLine) {
  struct Row {
    const char* arguments;
    int hot, selHot;
  };
  const Row rows[] = {
      {"", 127, 15},
      {"/B", 127, 15},
      {"/NOHI", 116, 2},
      {"/nohi /b", 7, 112},
      {"x/bY /NoHi", 7, 112},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.arguments);
    // Needed for each row: without it MenuInit would keep the options it read for the row before.
    MenuResetState();
    MenuCommandLine(r.arguments);
    MenuInit(table);
    EXPECT_EQ(HotAttr, r.hot);
    EXPECT_EQ(SelHotAttr, r.selHot);
    MenuCommandLine("");  // read on the first call only
    MenuInit(table);
    EXPECT_EQ(HotAttr, r.hot);
  }
}

// A small table: a disabled item, a separator to be dragged over, and a
// last menu far right whose pull-down must move left and lose its side shadow.
MenuTable SmallTable() {
  MenuTable t;
  const char* texts[4][MenuCount] = {
      {"EINS", "ZWEI", "DREI", "VIER", "FUENF"},
      {"Alpha", "Xa", "Xb", "Xc", "Langer Eintrag Nummer eins"},
      {"Beta", "", "", "", "Kurz"},
      {"-", "", "", "", ""},
  };
  for (int row = 0; row < 4; ++row)
    for (int m = 0; m < MenuCount; ++m) t.texts[row][m] = texts[row][m];
  // Set apart from the loop because the array above has just four rows. The "-" before it is not
  // empty, so the list goes on to this item.
  t.texts[4][0] = "Bravo";
  t.states[2][0] = 1;      // "Beta" disabled
  // Without them FUENF would start at column 28, after four titles of four letters with two blanks
  // between; 28 + 28 = 56.
  t.states[0][4] = 28;  // 28 extra blanks before FUENF: it starts at column 56
  return t;
}

TEST_F(Menus, DisabledItemsAndSeparators) {
  table = SmallTable();
  MenuInit(table);
  // Enter on the disabled "Beta" is ignored; its hot letter is skipped for "Bravo".
  EXPECT_EQ(Interact({X(AltScan('E')), X(kDown), K('\r'), K('\x1b')}), (Outcome{0, 2, false}));
  // The cancel left item at 2. Starting from Alpha, the search for b has to pass Beta and the
  // separator before it reaches Bravo.
  item = 1;
  EXPECT_EQ(Interact({X(AltScan('E')), K('b')}), (Outcome{0, 4, true}));
  // Dragging onto the separator keeps the item before it.
  EXPECT_EQ(Interact({M(2, 5, 1), M(4, 5, 1), M(6, 5, 1), M(6, 5, 0), K('\r')}), (Outcome{0, 1, true}));
}

TEST_F(Menus, PullDownAtTheRightEdge) {
  // The bar, the hot zones and the Alt codes belong to a table, so a new one needs MenuInit before
  // any input.
  table = SmallTable();
  MenuInit(table);
  int first, last;
  MenuHotZone(table, 4, first, last);
  EXPECT_EQ(first, 55);
  TimerEventSet(1, TakeSnapshot);
  TimerEventOn();
  EXPECT_EQ(Interact({M(2, 57, 1), M(2, 57, 0), {.kind = Step::Key, .key = {27, 1}, .delay = 1500}}),
            (Outcome{4, 1, false}));
  TimerEventOff();
  // w = 26, so c = 78 - 26 = 52 and r = 79: the frame reaches column 80,
  // the side shadow is left out, the bottom one stays.
  auto at = [](int r, int c) { return gSnapshot.cells[r - 1][c - 1]; };
  // Unshifted, the interior would start at column 55, where the hot zone does, and the right
  // border would fall on column 83.
  EXPECT_EQ(at(3, 51).ch, Ch("┌"));
  EXPECT_EQ(at(3, 80).ch, Ch("┐"));
  EXPECT_EQ(at(4, 53).ch, 'L');
  EXPECT_NE(at(5, 80).attr, 8);
  // Two items take rows 4 and 5 and the border row 6, so the shadow is on row 7, from two columns
  // right of the frame's left edge up to the screen's edge.
  for (int c = 53; c <= 80; ++c) EXPECT_EQ(at(7, c).attr, 8) << c;
}

}  // namespace
