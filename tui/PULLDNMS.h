#pragma once
// The menu bar on row 2 with its pull-down lists, driven by keyboard and
// mouse alike: MenuInit draws the bar, MenuPoll looks at one key and the
// mouse without waiting and names a menu to open, MenuRun opens it and
// keeps control until an item is chosen or the menu is cancelled. At its
// return the bar and the screen under the pull-down are as before.
// Texts are code page 437. FillMainMenu holds the main menu's titles and items.
#include <cstdint>
#include <string>
#include <string_view>

constexpr int MenuCount = 5;
constexpr int MenuItemRows = 19;

struct MenuTable {
  /// texts[0][m] is the title of menu m, texts[1..19][m] its items; the
  /// first empty text ends the list; "-" is a separator.
  std::string texts[MenuItemRows + 1][MenuCount];
  /// High byte: 0-based position of the hot letter. Low byte: for a title
  /// the extra blanks before it on the bar, for an item 0 = enabled.
  int16_t states[MenuItemRows + 1][MenuCount] = {};
};

/// Colour of the hot letters, and of the highlighted one; set by MenuInit
/// from "/NOHI" and "/B" on the command line.
extern int HotAttr;
extern int SelHotAttr;
/// Character m + 1: the scan code Alt + hot letter of title m gives (0: none).
extern std::string AltCodes;
/// The bar is selected by keyboard (after a lone Alt press or F10).
extern bool BarMode;
/// An item was chosen by hot letter with Alt still held: MenuPoll ignores
/// Alt until it has been released.
extern bool AltLatch;

/// The program's arguments joined by blanks; the entry point gives them
/// once, before the first MenuInit, which keeps them upper-cased.
void MenuCommandLine(const std::string& arguments);
/// Whether an argument is one the menu bar reads: "/NOHI" or "/B" in any
/// case, or several of them written together ("/nohi/b").
bool IsMenuOption(std::string_view arg);

/// Fills the table with the titles and items of the main menu bar.
void FillMainMenu(MenuTable& table);

void MenuInit(MenuTable& table);

/// key: what InKey read ("" none, one character, or "\0" + scan code); it
/// may be cleared or become Esc. Returns the menu (0-4) to open, or -1.
int MenuPoll(std::string& key, MenuTable& table);

/// Opens menu (in/out) with item (in/out) highlighted and runs it. True
/// for a choice (Enter, a hot letter, a release on an item), false for a
/// cancel (Esc, right button, a release outside the items).
bool MenuRun(MenuTable& table, int& menu, int& item);

/// Hot zone of title m on row 2 (one column either side of the title).
void MenuHotZone(const MenuTable& table, int menu, int& first, int& last);

/// Forgets all state kept between calls, the command line included (tests).
void MenuResetState();
