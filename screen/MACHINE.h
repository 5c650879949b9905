#pragma once
// The pretend PC as a whole, the top of the screen layer: opening it starts
// a fresh machine (empty keyboard buffer, no mouse state, overlay and timer
// event off, ticks from 0, a blank screen with TextAttr 7 and the cursor at
// the top left) on the terminal or on a device in its place.
struct ScreenDevice;

/// Every module of the screen layer back to its state at start.
void MachineReset();
/// A fresh machine on the terminal; false (nothing touched) when standard
/// input or output is no terminal.
bool ScreenOpen();
/// A fresh machine on a device in the terminal's place; always true.
bool ScreenOpenDevice(const ScreenDevice& device);
