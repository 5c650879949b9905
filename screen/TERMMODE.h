#pragma once
// The terminal's modes and window size: raw mode from the saved settings,
// the modes the program works in (meta sends escape, no autowrap, focus
// reports, SGR mouse with drags), taking them again after a stop, the size
// of the window and the notice shown while it is smaller than 80 x 25.
#include <string>

/// The modes to switch on at open and after a stop.
std::string TermModes();
void TermMakeRaw();
/// Reads the window size of the real terminal (a device keeps its own).
void TermReadWindowSize();
/// Written straight to the terminal while the window is too small; false
/// when the terminal did not take it.
bool TermShowTooSmall();
/// Takes in what the wake pipe says: a resize, or a return from a stop.
void TermDrainWake();
