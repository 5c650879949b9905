#pragma once
// The one screen buffer of VELKORS: the whole 80 x 25 screen saved around a
// command and put back after it.
#include <cstdint>
#include <vector>

/// The whole 80 x 25 screen into the one screen buffer, and back (which
/// frees it). They come in pairs around one command.
void SaveScreen();
void RestoreScreen();
/// Whether SaveScreen holds a copy (tests).
bool ScreenSaved();
/// The buffer empty again (a fresh program).
void ScreenSaveReset();
