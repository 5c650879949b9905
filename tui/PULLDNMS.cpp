/*
 * Draws a menu bar on row 2 and runs the pull-downs under it with keys and mouse. MenuInit draws
 * the bar from the table; MenuPoll takes one key at a time and reports the menu asked for; MenuRun
 * opens that menu, loops until a choice or a cancel and puts the covered cells back. In a table
 * state the high byte is the hot letter's position in its text; the low byte is extra space before
 * a title, or disables an item. Alt and bar state stays in globals between polls, and
 * MenuResetState sets it back.
 */
#include "tui/PULLDNMS.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "screen/CP437.h"
#include "screen/FRAMES.h"
#include "screen/KEYBOARD.h"
#include "screen/MOUSE.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"
#include "screen/HWFACTS.h"
#include "timedata/RESET.h"

int HotAttr = 127;
int SelHotAttr = 15;
// One character per menu, in menu order: the scan code that Alt with its hot letter gives, or 0
// where there is none. MenuInit fills it, MenuPoll searches it.
std::string AltCodes;
// True while a title on the bar is selected by keyboard without a pull-down being open.
bool BarMode = false;
// Set when a pull-down item was chosen with Alt still down; until Alt is released MenuPoll leaves
// out the Alt tracking, so that the same hold does not light up the bar.
bool AltLatch = false;

namespace {

// Position p (1-based) of a letter is the scan code of Alt with it; the
// digits 1-0 give Alt+digit codes 120-129 (p + 119).
constexpr std::string_view kKeyboard = "1234567890     QWERTYUIOP    ASDFGHJKL     ZXCVBNM";

constexpr int kBarRow = 2;
constexpr int kAttrBar = 32;
constexpr int kAttrSelected = 7;
constexpr int kAttrDisabled = 120;
constexpr int kAttrShadow = 8;
constexpr int kEsc = 27;
constexpr int kEnter = 13;
// Result codes of the cursor keys: minus their scan codes.
constexpr int kKeyUp = -72, kKeyDown = -80, kKeyLeft = -75, kKeyRight = -77, kKeyHome = -71, kKeyEnd = -79;

std::string gArguments;
std::string gCommandLine;
bool gCommandLineRead = false;

// Alt as the last poll saw it; the change from true to a released key is what AltTracking acts on.
bool gAltHeld = false;
// A key was typed during this hold of Alt, so its release must not enter the bar.
bool gAltUsed = false;
int gBarSelected = 0;
// The title painted as selected last, -1 for none yet; ShowBarSelection needs it to paint that
// title plain again.
int gBarPrevious = -1;

// Kept from one MenuRun to the next.
int gPrevMenu = 0;
// Columns of the title that OpenPullDown highlighted last, valid only while gHaveZone is true.
int gZoneFirst = 0, gZoneLast = 0;
bool gHaveZone = false;

// The cast to unsigned comes first so that a negative state does not carry its sign into the
// result. State 0x0203 gives High 2 and Low 3.
int High(int16_t state) { return (static_cast<uint16_t>(state) >> 8) & 0xFF; }
int Low(int16_t state) { return static_cast<uint16_t>(state) & 0xFF; }
int Upper(int code) { return code >= 'a' && code <= 'z' ? code - 32 : code; }

// Column of a title's first letter. Titles start at column 4 and are two blanks apart, plus the
// low byte of the state of the title that follows. With zero low bytes, "AUSGABE" stands at 4 and
// the next title at 4 + 7 + 2 = 13.
int TitleColumn(const MenuTable& t, int menu) {
  int column = 4;
  for (int m = 0; m < menu; ++m)
    column += Low(t.states[0][m + 1]) + static_cast<int>(t.texts[0][m].size()) + 2;
  return column;
}

// Upper-case code of the hot letter at position High(state) of text; -1 when none.
int HotCode(const std::string& text, int16_t state) {
  size_t pos = High(state);
  if (pos >= text.size()) return -1;
  return Upper(static_cast<unsigned char>(text[pos]));
}

void PaintCell(int row, int column, int attr) {
  // A hot letter position may point past the edge of the screen; such a cell is left out.
  if (column >= 1 && column <= ScreenCols) FillAttr(row, column, row, column, attr);
}

void PaintTitleHot(const MenuTable& t, int menu, int attr) {
  PaintCell(kBarRow, TitleColumn(t, menu) + High(t.states[0][menu]), attr);
}

void ShowBarSelection(const MenuTable& t) {
  int first, last;
  // The old title is painted plain before the new one is highlighted. Its hot letter comes last
  // because filling the zone overwrites it.
  if (gBarPrevious >= 0 && gBarPrevious != gBarSelected) {
    MenuHotZone(t, gBarPrevious, first, last);
    FillAttr(kBarRow, first, kBarRow, last, kAttrBar);
    PaintTitleHot(t, gBarPrevious, HotAttr);
  }
  MenuHotZone(t, gBarSelected, first, last);
  FillAttr(kBarRow, first, kBarRow, last, kAttrSelected);
  PaintTitleHot(t, gBarSelected, SelHotAttr);
  gBarPrevious = gBarSelected;
}

void ShowHotLetters(const MenuTable& t) {
  for (int m = 0; m < MenuCount; ++m) PaintTitleHot(t, m, HotAttr);
  ShowCursor(false);
}

// MenuInit prints the whole row again, which removes the selection and the hot letters in one go.
void LeaveBar(MenuTable& t) {
  BarMode = false;
  MenuInit(t);
}

// The menu whose zone holds the column, or -1 in the free space between and beside the titles.
int MenuAtColumn(const MenuTable& t, int column) {
  for (int m = 0; m < MenuCount; ++m) {
    int first, last;
    MenuHotZone(t, m, first, last);
    if (column >= first && column <= last) return m;
  }
  return -1;
}

// A two-character key is a scan code and comes back negative, so it cannot be confused with a
// character: cursor up is -72, "a" is 65 like "A". The key must not be empty.
int KeyCodeOf(const std::string& key) {
  if (key.size() == 2) return -static_cast<unsigned char>(key[1]);
  return Upper(static_cast<unsigned char>(key[0]));
}

// The keys of the selected bar; may set hit and clear the key.
void BarKey(MenuTable& t, std::string& key, int& hit) {
  int code = KeyCodeOf(key);
  if (code == kEnter || code == kKeyUp || code == kKeyDown) {
    hit = gBarSelected;
    key.clear();
  } else if (code >= 32 && code <= 255) {
    // The first menu with this hot letter wins. Without a match the bar is left and the key stays
    // as it is, so the caller still gets it.
    for (int m = 0; m < MenuCount && hit < 0; ++m)
      if (HotCode(t.texts[0][m], t.states[0][m]) == code) hit = m;
    if (hit >= 0) key.clear();
    else LeaveBar(t);
  } else if (code == kKeyLeft || code == kKeyRight) {
    // Adding MenuCount - 1 is a step to the left that never goes below zero: from menu 0 it
    // reaches the last one.
    gBarSelected = (gBarSelected + (code == kKeyLeft ? MenuCount - 1 : 1)) % MenuCount;
    ShowBarSelection(t);
    key.clear();
  } else {
    LeaveBar(t);  // Esc, Del and every other key
  }
}

// Tells a lone press of Alt from Alt used with a key. The first pass that sees Alt shows the hot
// letters; the decision falls at the release. If nothing was typed, the bar is entered with menu 0
// selected; if Alt was used, or the bar was selected already, the plain bar returns.
void AltTracking(MenuTable& t, std::string& key) {
  if (AltHeld()) {
    if (!gAltHeld) {
      gAltHeld = true;
      if (!BarMode) ShowHotLetters(t);
      // A key that comes together with the first sight of Alt was typed with
      // it (a terminal that sends Alt + key as one event), so Alt was used.
      if (!key.empty()) gAltUsed = true;
    } else if (!key.empty()) {
      // Dropping the hold makes the next pass with Alt still down count as a first sight again,
      // which shows the hot letters anew. gAltUsed outlasts this, so the release is still no lone
      // Alt.
      gAltHeld = false;
      gAltUsed = true;
    }
  } else if (gAltHeld) {
    gAltHeld = false;
    // focus went elsewhere (Alt+Tab) or a click came with Alt held: no lone Alt either
    if (!key.empty() || BarMode || KeysWaiting() > 0 || gAltUsed || AltDisarmed()) {
      // The caller gets an Esc only when no key is at hand or waiting, since a typed key must not
      // be replaced. BarMode is off by then, so BarKey does not take this Esc.
      bool quiet = KeysWaiting() == 0 && key.empty();
      LeaveBar(t);
      gAltUsed = false;
      if (quiet) key.assign(1, kEsc);
    } else {
      BarMode = true;
      gBarSelected = 0;
      ShowBarSelection(t);
    }
  }
}

// ---- the open pull-down of MenuRun ----

struct Run {
  // The table belongs to the caller and must outlive the run.
  MenuTable* table;
  int menu, item;
  // What the last pass showed: prevItem is the item to paint plain again, prevMenu tells whether a
  // pull-down has to be opened anew.
  int prevMenu, prevItem;
  // the pull-down: first and last text column, item count, widest item
  int left = 0, right = 0, count = 0, width = 0;
  bool open = false;  // a pull-down with items is on screen
  int rowHeight = 8;
  // Screen cells saved before drawing: the bar row here, and below it the part under the pull-down
  // with its shadow.
  std::vector<uint16_t> row2;
  std::vector<uint16_t> area;
  int areaTop = 0, areaLeft = 0, areaBottom = 0, areaRight = 0;
};

const std::string& ItemText(const Run& run, int item) { return run.table->texts[item][run.menu]; }
int16_t ItemState(const Run& run, int item) { return run.table->states[item][run.menu]; }
bool IsSeparator(const Run& run, int item) { return item >= 1 && item <= run.count && ItemText(run, item) == "-"; }
bool Enabled(const Run& run, int item) { return Low(ItemState(run, item)) == 0; }

void PaintItem(const Run& run, int item, bool highlighted) {
  // A remembered item may be 0 or belong to no row of this pull-down; it is skipped.
  if (item < 1 || item > run.count) return;
  // The frame's top edge is on row 3, so item 1 is on row 4.
  int row = item + 3;
  bool enabled = Enabled(run, item);
  int attr = highlighted ? kAttrSelected : (enabled ? kAttrBar : kAttrDisabled);
  FillAttr(row, run.left, row, run.right, attr);
  if (enabled && !IsSeparator(run, item))
    PaintCell(row, run.left + 1 + High(ItemState(run, item)), highlighted ? SelHotAttr : HotAttr);
}

void Highlight(Run& run) {
  if (run.count == 0) return;
  // The order matters: when both are the same item, it has to end up highlighted.
  PaintItem(run, run.prevItem, false);
  PaintItem(run, run.item, true);
  Locate(run.item + 3, run.left + 1);
  ShowCursor(false);
}

void DrawItems(const Run& run) {
  for (int i = 1; i <= run.count; ++i) {
    int row = i + 3;
    if (IsSeparator(run, i)) {
      // The line starts one column left of the text and is width + 4 cells long, so its ends
      // replace the frame's side cells and join the frame.
      std::string line = Cp437("├");
      for (int k = 0; k < run.width + 2; ++k) line += Cp437("─");
      PrintAt(line + Cp437("┤"), row, run.left - 1, kAttrBar);
      continue;
    }
    std::string text = " " + ItemText(run, i);
    // Padding to the full inner width makes the item's background reach the frame on both sides.
    text.resize(run.width + 2, ' ');
    bool enabled = Enabled(run, i);
    PrintAt(text, row, run.left, enabled ? kAttrBar : kAttrDisabled);
    if (enabled) PaintCell(row, run.left + 1 + High(ItemState(run, i)), HotAttr);
  }
}

void DrawShadow(const Run& run) {
  // The side shadow ends at right + 3, which is left + width + 4. Where that lies beyond the
  // screen, only the bottom shadow is drawn.
  if (run.width + run.left + 4 <= ScreenCols) FillAttr(4, run.right + 2, run.count + 5, run.right + 3, kAttrShadow);
  FillAttr(run.count + 5, run.left + 1, run.count + 5, run.right + 1, kAttrShadow);
}

void OpenPullDown(Run& run) {
  MenuTable& t = *run.table;
  // The old pull-down must go before the new area is saved, or its cells would be saved as
  // background and come back at the end.
  if (run.open) RestoreRect(run.areaTop, run.areaLeft, run.areaBottom, run.areaRight, run.area);
  run.open = false;
  if (gHaveZone) FillAttr(kBarRow, gZoneFirst, kBarRow, gZoneLast, kAttrBar);
  // Another menu starts on its first item; the same menu opened again keeps the item it was given.
  if (run.menu != run.prevMenu || run.item == 0) run.item = 1;
  run.prevItem = run.item;
  run.prevMenu = run.menu;

  MenuHotZone(t, run.menu, gZoneFirst, gZoneLast);
  gHaveZone = true;
  FillAttr(kBarRow, gZoneFirst, kBarRow, gZoneLast, kAttrSelected);

  run.left = gZoneFirst;
  run.count = 0;
  run.width = 0;
  // An empty text ends the list, so a column may not have gaps; separators count as items.
  while (run.count < MenuItemRows && !t.texts[run.count + 1][run.menu].empty()) {
    ++run.count;
    run.width = std::max(run.width, static_cast<int>(t.texts[run.count][run.menu].size()));
  }
  // A pull-down too wide for its place moves left until its frame ends in the last column. At 80
  // columns, left 70 and width 14 give 86, so left becomes 64, right 79 and the frame ends at 80.
  if (run.width + run.left + 2 > ScreenCols) run.left = ScreenCols - 2 - run.width;
  run.right = run.left + run.width + 1;
  // A menu without items shows only its highlighted title; run.open stays false, so nothing is
  // restored for it later.
  if (run.count == 0) return;

  run.areaTop = 3;
  run.areaLeft = run.left - 1;
  run.areaBottom = run.count + 5;
  // The shadow reaches two columns past the frame, so the saved area includes it, cut off at the
  // screen's edge.
  run.areaRight = std::min(run.right + 3, ScreenCols);
  SaveRect(run.areaTop, run.areaLeft, run.areaBottom, run.areaRight, run.area);
  run.open = true;
  MouseHide();
  DrawBoxPage0(3, run.left - 1, run.count + 4, run.right + 1, 1, kAttrBar);
  DrawItems(run);
  MouseShow();
  DrawShadow(run);
}

void ClosePullDown(Run& run) {
  // This is the row as MenuRun found it, before MenuInit drew there.
  RestoreRect(kBarRow, 1, kBarRow, ScreenCols, run.row2);
  if (run.open) RestoreRect(run.areaTop, run.areaLeft, run.areaBottom, run.areaRight, run.area);
  run.open = false;
  run.row2.clear();
  run.area.clear();
  // Kept so that the next MenuRun on this menu can start on the item it is passed.
  gPrevMenu = run.menu;
}

// The key's code as MenuRun sees it: Alt + letter or digit acts as the
// letter or digit itself.
int RunKeyCode(const std::string& key) {
  int code = static_cast<unsigned char>(key.back());
  if (key.size() != 2) return code;
  // Alt + letter or digit has scan codes no other key gives, so they count
  // as Alt keys also where the terminal cannot report Alt held.
  bool altScan = (code >= 16 && code <= 50) || (code >= 120 && code <= 129);
  // A key without Alt gives its negative scan code, as the cursor key constants expect. Otherwise
  // the position in kKeyboard counts: scan code 16 is "Q", and 120 becomes 1, the digit "1".
  if (!AltHeld() && !altScan) return -code;
  if (code >= 120) code -= 119;
  if (code < 1 || code > static_cast<int>(kKeyboard.size())) return -1;
  return static_cast<unsigned char>(kKeyboard[code - 1]);
}

// Searches from the item after the current one to the end and then from the top, so of two items
// with the same letter the next one down wins. With the letter on items 2 and 5, item 2 leads to 5
// and item 5 to 2. Disabled items are passed over; without a match the item stays.
bool FindHotItem(Run& run, int code) {
  auto matches = [&](int i) {
    return Enabled(run, i) && HotCode(ItemText(run, i), ItemState(run, i)) == code;
  };
  int found = 0;
  for (int i = run.item + 1; i <= run.count && !found; ++i)
    if (matches(i)) found = i;
  for (int i = 1; i <= run.count && !found; ++i)
    if (matches(i)) found = i;
  if (found) run.item = found;
  return found != 0;
}

void StepUp(Run& run) {
  // Steps over one separator and wraps from the top to the last item: with a separator at 2, item
  // 3 goes to 1, and item 1 gives 0, which becomes the count.
  int next = run.item - 1;
  if (IsSeparator(run, next)) next = run.item - 2;
  run.item = next < 1 ? run.count : next;
}

void StepDown(Run& run) {
  // The last item counts as position 0, so the step leads to item 1, or to 2 if a separator comes
  // first.
  int from = run.item >= run.count ? 0 : run.item;
  run.item = IsSeparator(run, from + 1) ? from + 2 : from + 1;
}

void OtherMenu(Run& run, int step) {
  // MenuCount is added before the remainder because a step of -1 from menu 0 would otherwise be
  // negative.
  run.menu = (run.menu + step + MenuCount) % MenuCount;
  OpenPullDown(run);
}

enum class Outcome { Going, Choice, Cancel };

// Acts on one key. The pull-down is closed before Choice or Cancel is returned, so the caller
// finds the screen restored; with Going it stays open and the current item is highlighted.
Outcome RunKey(Run& run, const std::string& key) {
  int code = RunKeyCode(key);
  if (code == kEnter || code == kEsc) {
    // Enter on a disabled item does nothing, while Esc works on each item.
    if (code == kEsc || Enabled(run, run.item)) {
      ClosePullDown(run);
      return code == kEnter ? Outcome::Choice : Outcome::Cancel;
    }
  } else if (code >= 32 && code <= 254 && run.count > 0 && code != '-') {
    if (FindHotItem(run, Upper(code))) {
      AltLatch = AltHeld() != 0;
      ClosePullDown(run);
      return Outcome::Choice;
    }
    run.item = run.prevItem;
  } else if (code == kKeyUp && run.count > 0) {
    StepUp(run);
  } else if (code == kKeyDown && run.count > 0) {
    StepDown(run);
  } else if ((code == kKeyHome || code == kKeyEnd) && run.count > 0) {
    run.item = code == kKeyHome ? 1 : run.count;
  } else if (code == kKeyLeft || code == kKeyRight) {
    OtherMenu(run, code == kKeyLeft ? -1 : 1);
  }
  Highlight(run);
  return Outcome::Going;
}

struct Pointer {
  // Row and column -1 mean no position; no cell under the mouse equals it.
  int row = -1, column = -1;
  bool operator==(const Pointer&) const = default;
};

bool ItemCell(const Run& run, Pointer p) {
  return p.row - 3 >= 1 && p.row - 3 <= run.count && p.column >= run.left && p.column <= run.right;
}

// The left button held at p: the item under it is highlighted, a title
// under it opens its pull-down.
void DragTo(Run& run, Pointer p, bool& drag) {
  drag = true;
  if (ItemCell(run, p)) {
    // A separator ends the drag and leaves the item unchanged, so letting go there chooses
    // nothing; moving on to another cell starts the drag again.
    if (IsSeparator(run, p.row - 3)) drag = false;
    else run.item = p.row - 3;
    Highlight(run);
  } else if (p.row == kBarRow) {
    int m = MenuAtColumn(*run.table, p.column);
    if (m >= 0) {
      run.menu = m;
      // Moving within the title of the open menu must not draw its pull-down again.
      if (m != run.prevMenu) OpenPullDown(run);
    }
  }
}

// The right button cancels; waits for its release. The buttons then held.
int CancelByRightButton(std::string& key) {
  key.assign(1, kEsc);
  int bx, by, buttons;
  for (MouseState(bx, by, buttons); buttons & 2; MouseState(bx, by, buttons)) {
    // KeyPressed lets the next mouse change show and sleeps while nothing
    // comes; a key typed meanwhile stays for later: the button went up
    // outside the window, where the terminal did not report it.
    if (KeyPressed()) MouseReleasedOutside();
  }
  return buttons;
}

// The drag ends at p: on an item it chooses, on the bar it stays open.
void DropAt(Run& run, Pointer p, std::string& key) {
  // DragTo has already made this the current item, so Enter chooses it, unless it is disabled.
  if (ItemCell(run, p)) key.assign(1, kEnter);
  else if (p.row == kBarRow && run.count == 0) key.assign(1, kEnter);
  else if (p.row == kBarRow) Highlight(run);
  else key.assign(1, kEsc);
}

// Mouse part of one pass; may turn the key into Enter or Esc.
void RunMouse(Run& run, std::string& key, Pointer& last, bool& drag) {
  int state = 0, count = 0, x = 0, y = 0;
  MousePresses(1, state, count, x, y);
  if (count == 0) MouseState(x, y, state);
  // Mouse positions count from 0 in pixels, cells from 1: with a row height of 8, y 24 is row 4
  // and so item 1, and x 16 is column 3.
  Pointer p{y / run.rowHeight + 1, x / 8 + 1};
  // A button held still must not act again on each pass; only a new cell or a new press counts.
  if (state == 1 && (p != last || count > 0)) DragTo(run, p, drag);
  else if (state & 2) state = CancelByRightButton(key);
  if (state == 0 && drag) {
    drag = false;
    DropAt(run, p, key);
  }
  // Forgetting the position after the release lets a later press on the same cell count as new.
  last = state ? p : Pointer{};
}

}  // namespace

// Must come before the first MenuInit, which copies the text once; a later call has no effect
// until MenuResetState.
void MenuCommandLine(const std::string& arguments) { gArguments = arguments; }

bool IsMenuOption(std::string_view arg) {
  std::string upper;
  for (const unsigned char c : arg) upper += static_cast<char>(std::toupper(c));
  std::string_view rest = upper;
  // The options may follow each other without a blank and in either case: "/b/nohi" is accepted,
  // "/BX" fails at the "X", and an empty argument is no option.
  while (!rest.empty()) {
    if (rest.starts_with("/NOHI")) rest.remove_prefix(5);
    else if (rest.starts_with("/B")) rest.remove_prefix(2);
    else return false;
  }
  return !upper.empty();
}

void MenuHotZone(const MenuTable& table, int menu, int& first, int& last) {
  int column = TitleColumn(table, menu);
  // The zone takes in one blank on each side of the title: seven letters at column 4 give columns
  // 3 to 11.
  first = column - 1;
  last = column + static_cast<int>(table.texts[0][menu].size());
}

void FillMainMenu(MenuTable& table) {
  static const char* const kMenus[MenuCount][17] = {
      {"AUSGABE", "Aktuell", "-", "Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August",
       "September", "Oktober", "Novemver", "Dezember", "-", "Statistik"},
      {"JAHRESWECHSEL", "1) 1992", "2) 1993", "3) 1994", "4) 1995", "5) 1996", "6) 1997", "7) 1998",
       "8) 1999", "9) 2000"},
      {"SONSTIGES", "Druckerwechsel", "Kalender", "Systeminfo", "Uhrzeit (groß)", "Weltzeit", "Zeitzähler"},
      {"HILFE"},
      {"ENDE", "Nein", "Ja"},
  };
  // Row 0 is the title, the items follow. Cells past the end of a list and all states stay as the
  // caller left them.
  for (int m = 0; m < MenuCount; ++m)
    for (int row = 0; row < 17 && kMenus[m][row]; ++row) table.texts[row][m] = Cp437(kMenus[m][row]);
}

void MenuInit(MenuTable& table) {
  if (!gCommandLineRead) {
    gCommandLine = gArguments;
    for (char& ch : gCommandLine) ch = static_cast<char>(Upper(static_cast<unsigned char>(ch)));
    gCommandLineRead = true;
  }
  bool noHi = gCommandLine.find("/NOHI") != std::string::npos;
  bool mono = gCommandLine.find("/B") != std::string::npos;
  // /B has an effect only together with /NOHI.
  HotAttr = !noHi ? 127 : (mono ? 7 : 116);
  SelHotAttr = !noHi ? 15 : (mono ? 112 : 2);

  AltCodes.assign(MenuCount, '\0');
  std::string bar(ScreenCols, ' ');
  for (int m = 0; m < MenuCount; ++m) {
    int letter = HotCode(table.texts[0][m], table.states[0][m]);
    size_t found = letter < 0 ? std::string_view::npos : kKeyboard.find(static_cast<char>(letter));
    int p = found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
    // Letters have their position as scan code, "A" being 30. Digits lie in the first ten places
    // and move up to 120-129; 119 is a letter that was not found and becomes 0.
    if (p <= 15) p += 119;
    if (p == 119) p = 0;
    AltCodes[m] = static_cast<char>(p);
    int column = TitleColumn(table, m);
    const std::string& title = table.texts[0][m];
    // Text that would run past the right edge is cut off.
    for (size_t k = 0; k < title.size() && column - 1 + k < bar.size(); ++k) bar[column - 1 + k] = title[k];
  }
  MouseHide();
  PrintAt(bar, kBarRow, 1, kAttrBar);
  MouseShow();
}

// Returns the menu asked for by Alt key, mouse or bar selection, or -1. It may change the key:
// BarKey clears one it has used, and AltTracking can put an Esc into an empty one.
int MenuPoll(std::string& key, MenuTable& table) {
  int hit = -1;
  if (key.size() == 2) {
    size_t pos = AltCodes.find(key[1]);
    if (pos != std::string::npos) hit = static_cast<int>(pos);
  }
  int x = 0, y = 0, buttons = 0;
  MouseState(x, y, buttons);
  if (buttons != 0 && y / 8 + 1 == kBarRow) {
    int m = MenuAtColumn(table, x / 8 + 1);
    // A title under the pressed mouse button takes precedence over an Alt key of the same pass.
    if (m >= 0) hit = m;
  }
  if (AltLatch) AltLatch = AltHeld() != 0;
  if (hit == -1 && !AltLatch) {
    AltTracking(table, key);
    if (BarMode && !key.empty()) BarKey(table, key, hit);
  }
  if (hit > -1) {
    // The bar is drawn plain before the caller opens the menu, and a hold of Alt is forgotten so
    // that its release does not count later.
    LeaveBar(table);
    gAltHeld = false;
    ShowCursor(true);
  }
  return hit;
}

// Returns true for a choice and false for a cancel. menu and item are written only at the end, in
// both cases, so after a cancel they tell where the user was. An item of 0 starts on the first
// one.
bool MenuRun(MenuTable& table, int& menu, int& item) {
  Run run;
  run.table = &table;
  run.menu = menu;
  run.item = item;
  run.prevMenu = gPrevMenu;
  run.prevItem = item;
  ShowCursor(false);
  // Has to be saved before MenuInit draws the bar over it.
  SaveRect(kBarRow, 1, kBarRow, ScreenCols, run.row2);
  MenuInit(table);
  int mode, page, pageSize, rows, columns;
  VideoInfo(mode, page, pageSize, rows, columns);
  MouseLimits(1, 1, rows, ScreenCols);
  run.rowHeight = rows > 43 && DosVersion() >= 1000 ? 7 : 8;
  OpenPullDown(run);
  run.prevItem = run.item;
  run.prevMenu = run.menu;
  int state = 0, count = 0, x = 0, y = 0;
  MousePresses(1, state, count, x, y);
  int bx, by, buttons;
  MouseState(bx, by, buttons);
  // With a button held nothing is highlighted yet; the drag decides which item it will be.
  if (buttons == 0) Highlight(run);

  Pointer last;
  // The press that opened the menu is a drag under way: a release that came
  // with it in one read then shows the item as a slower one does.
  bool drag = buttons == 1;
  for (;;) {
    std::string key = InKey();
    RunMouse(run, key, last, drag);
    if (key.empty() && !drag && InputStarved()) key.assign(1, kEsc);  // no input can come any more
    if (!key.empty()) {
      Outcome outcome = RunKey(run, key);
      if (outcome != Outcome::Going) {
        // ClosePullDown has already run inside RunKey, so only the result is left to hand over.
        menu = run.menu;
        item = run.item;
        return outcome == Outcome::Choice;
      }
    }
    // Kept for the next pass, in which Highlight paints this item plain before it shows the new
    // one.
    run.prevItem = run.item;
    run.prevMenu = run.menu;
  }
}

void MenuResetState() {
  gArguments.clear();
  gCommandLine.clear();
  // Lets the next MenuInit read the command line again.
  gCommandLineRead = false;
  HotAttr = 127;
  SelHotAttr = 15;
  AltCodes.clear();
  BarMode = AltLatch = false;
  gAltHeld = gAltUsed = false;
  gBarSelected = 0;
  gBarPrevious = -1;
  gPrevMenu = 0;
  gHaveZone = false;
}

namespace {

// The initializer registers the reset while the program starts; the variable itself is not read.
[[maybe_unused]] const bool gResetAdded = ResetOnAll(MenuResetState);

}  // namespace
