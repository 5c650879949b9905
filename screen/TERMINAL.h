#pragma once
// Where the screen goes and the keys come from: the real terminal in raw
// mode, or a device put in its place (a test's pretend terminal). It shows
// the video memory there and decodes the input into events for the safe
// point; it calls nothing above itself. Every way out of the program gives
// the terminal back exactly as it was found. The parts: TERMSIG (signals,
// giving back), TERMMODE (modes, window size), TERMIN (reading input).
#include <cstdint>
#include <string_view>
#include <vector>

struct InputEvent;

/// What stands in for the terminal: where the frames go and whence the input.
struct ScreenDevice {
  void (*send)(std::string_view bytes);
  /// Hands over the input due by nowMs (to the safe point); true when any was.
  bool (*deliver)(int64_t nowMs);
  /// When the next input is due; -1 when none is left.
  int64_t (*nextDue)();
  bool (*hasMouse)();
};

/// Opens the terminal (device nullptr) or the device. The terminal: false
/// (nothing touched) when standard input or output is no terminal. A device:
/// always true, with an 80 x 25 window. The caller resets the machine first.
bool TerminalOpen(const ScreenDevice* device);
/// Shows the last frame and gives the terminal back (idempotent).
void ScreenClose();
/// At close, instead of the last frame: a cleared window in the terminal's
/// own colours with the cursor at the top left (the program's end screen).
void ScreenLeaveCleared();
bool ScreenIsOpen();
/// Shows what changed since the last frame.
void ScreenFlush();
/// Whether the terminal shows colours (the adapter the tools report).
bool ScreenHasColour();

// The layer's own plumbing (keyboard, mouse and timer use these).

/// A device stands in for the terminal.
bool ScreenOnDevice();
/// Takes in pending input without waiting; true when anything arrived.
bool ScreenReadInput(std::vector<InputEvent>& events);
/// Sleeps until input arrives or ms have passed (a device: moves the clock
/// on to its next input or the deadline).
void ScreenWaitInput(int64_t ms);
/// Bytes as if read from the terminal (a device's bytes).
void ScreenFeedBytes(std::string_view bytes, std::vector<InputEvent>& events);
/// The kitty keyboard protocol is on.
bool ScreenKittyKeyboard();
/// The terminal reports mouse events.
bool ScreenHasMouse();
/// No more input can come (no backend, or the terminal went away).
bool ScreenInputClosed();
/// Nothing open, the terminal gone, or a device with nothing left to send.
bool ScreenInputStarved();
/// The lock states must be looked at, as nothing reports their change (the
/// Linux console).
bool ScreenPollsLocks();
/// The decoder holds the start of an unfinished sequence.
bool ScreenInputPending();
/// A device's window has a new size (the terminal reads its own).
void ScreenSetWindow(int columns, int rows);
/// Closed, and the state as at start.
void TerminalReset();
