#pragma once
// The X server's own idle time (the screen-saver extension): how long ago
// the last key or pointer input came, and whether the screen saver is on.
// The X libraries are loaded only when DISPLAY is set, so that nothing else
// pays for them.
#include <cstdint>

struct XIdle {
  void* x11 = nullptr;      // the loaded libraries
  void* xss = nullptr;
  void* display = nullptr;  // the open display
  void* info = nullptr;     // the extension's record, reused
};

/// Opens DISPLAY; false (nothing open) without DISPLAY, the libraries, the
/// server or its extension.
bool XIdleOpen(XIdle& x);
/// The same for the display of that name.
bool XIdleOpenOn(XIdle& x, const char* name);
/// The connection's descriptor: it reads as hung up once the server has
/// ended (the desktop session is over).
int XIdleFd(const XIdle& x);
/// Forgets a display whose server has ended, without a word to it.
void XIdleDrop(XIdle& x);
/// Milliseconds since the last input and whether the screen saver is on.
bool XIdleRead(XIdle& x, int64_t& idleMs, bool& saverOn);
void XIdleClose(XIdle& x);
