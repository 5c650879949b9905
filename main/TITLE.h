#pragma once
// The beginning of VELKORS and its main screen: the start-up sequence (the
// program-wide values, "vkprint.dax", the state file, the status line, the
// mouse) and TitleScreen, which draws the title picture with its captions,
// the top line, the menu bar and the hint line.
#include "tui/PULLDNMS.h"

/// The menu bar of the main screen, rebuilt by every TitleScreen.
extern MenuTable MainMenu;

/// Steps up to the first main screen; a failure ends in the error handler.
void StartUp();

/// Draws the main screen and the menu bar (it does not poll).
void TitleScreen();
