#pragma once
// The terminal's state, shared by the parts of the terminal layer (TERMINAL
// opens, shows and closes; TERMSIG gives the terminal back on signals;
// TERMMODE sets its modes and reads its size; TERMIN reads its input), and
// the one place their bytes go out. Nothing outside these parts includes it.
#include <termios.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "screen/KEYDEC.h"
#include "screen/PRESENT.h"
#include "screen/TERMINAL.h"
#include "screen/VIDEO.h"

struct TermState {
  bool open = false;
  const ScreenDevice* device = nullptr;  // nullptr: the real terminal
  termios saved{};
  int columns = 80, rows = 25;
  bool tooSmall = false;
  bool needClear = false;  // clear the whole window before the next frame
  PresenterState presenter;
  KeyDecoder decoder;
  int64_t lastByteMs = 0;
  bool kittyPushed = false;
  // as the terminal reported them at the start; -1 when it did not say
  int foundAutowrap = -1;     // DECRPM state of mode 7
  int foundCursorStyle = -1;  // DECSCUSR number
  bool queryAnswered = false;
  bool inputClosed = false;
  bool console = false;  // the Linux console, whose lock states can be read
  bool leaveCleared = false;  // close on a cleared window, not the last frame
  int64_t quietAtMs = -1000;  // when a look at the terminal last found nothing
  std::vector<InputEvent> events;  // decoded outside a read, handed over at the next
  // what the last flush was made from, to skip a flush that has nothing to do
  VideoMemory shownVideo;
  int shownPointerRow = -1, shownPointerCol = -1;
  unsigned shownMasks[2] = {0, 0};
};

constexpr int TermInFd = 0;
constexpr int TermOutFd = 1;

TermState& Term();
/// To the terminal, or to the device in its place; false when the terminal
/// did not take all of it.
bool TermSend(std::string_view bytes);
/// Async-signal-safe; waits while the terminal takes nothing.
bool TermWriteAll(int fd, const char* data, size_t n);
/// A synchronised frame is being written (a signal must close it).
bool TermFrameOpen();
