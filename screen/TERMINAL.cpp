#include "screen/TERMINAL.h"

#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "screen/MOUSEDRV.h"
#include "screen/TERMIN.h"
#include "screen/TERMMODE.h"
#include "screen/TERMSIG.h"
#include "screen/TERMSTAT.h"
#include "timedata/CLOCK.h"
#include "timedata/RESET.h"

namespace {

// The cursor after the end: below what was drawn, so the shell's prompt
// does not overwrite it; where the program left it on an empty screen.
std::string PlaceCursorBelow() {
  const VideoMemory& v = Video();
  int last = 0;
  for (int r = 0; r < ScreenRows; ++r)
    for (const Cell& c : v.cells[r])
      // A glyph in its own background colour is not seen (the black end screen).
      if ((c.ch != ' ' && c.ch != 0 && c.ch != 255 && (c.attr & 0x0F) != ((c.attr >> 4) & 0x07)) ||
          (c.attr & 0x70))
        last = r + 1;
  if (last == 0) return "\x1b[" + std::to_string(v.cursorRow) + ";" + std::to_string(v.cursorCol) + "H";
  // Content down to row 10 with the cursor in row 3 gives row 11; with the cursor in row 12 it
  // gives row 13.
  const int row = (v.cursorRow > last ? v.cursorRow : last) + 1;
  if (row <= Term().rows) return "\x1b[" + std::to_string(row) + ";1H";
  // No free row is left, as with row 26 in a window of 25: the newline on the bottom row scrolls
  // the picture up by one.
  return "\x1b[" + std::to_string(Term().rows) + ";1H\n";
}

// Idle loops flush many times a second; most of those have nothing to show.
bool UnchangedSinceShown(int row, int column, unsigned screenMask, unsigned cursorMask) {
  const VideoMemory& v = Video();
  VideoMemory& s = Term().shownVideo;
  const bool same = Term().presenter.valid && !Term().needClear && row == Term().shownPointerRow &&
                    column == Term().shownPointerCol && screenMask == Term().shownMasks[0] &&
                    cursorMask == Term().shownMasks[1] && v.cursorRow == s.cursorRow && v.cursorCol == s.cursorCol &&
                    v.cursorVisible == s.cursorVisible && v.cursorStart == s.cursorStart &&
                    v.cursorEnd == s.cursorEnd && std::memcmp(v.cells, s.cells, sizeof v.cells) == 0;
  if (same) return true;
  // The new state is recorded here already, so after a false answer the caller has to send the
  // frame, or the change would count as shown.
  s = v;
  Term().shownPointerRow = row;
  Term().shownPointerCol = column;
  Term().shownMasks[0] = screenMask;
  Term().shownMasks[1] = cursorMask;
  return false;
}

void ClearState() { Term() = TermState{}; }

bool OpenTerminal() {
  TermState& t = Term();
  if (!isatty(TermInFd) || !isatty(TermOutFd)) return false;
  if (tcgetattr(TermInFd, &t.saved) != 0) return false;
  if (!WakePipeOpen()) return false;
  t.open = true;
  RestorePrepare();
  RestoreArm(true);
  SignalsInstall();
  TermMakeRaw();
  TermReadWindowSize();
  char leds = 0;
  t.console = ioctl(TermInFd, KDGKBLED, &leds) == 0;
  // Autowrap and the cursor style as they are, before the modes change
  // them (the Linux console can tell neither and may print such a
  // question); then the kitty protocol; the device attributes close the
  // questions.
  const char* asks = t.console ? "" : "\x1b[?7$p\x1bP$q q\x1b\\";
  TermSend(asks + TermModes() + "\x1b[?u\x1b[c");
  t.needClear = true;
  TermReadConsoleLocks();
  TermAwaitQueryAnswer();
  return true;
}

bool gAtExit = false;

}  // namespace

bool TerminalOpen(const ScreenDevice* device) {
  // Closing comes before the state is cleared, since it needs the saved settings and the open
  // flag.
  if (Term().open) ScreenClose();
  ClearState();
  // The flag lives outside TermState, so that it survives ClearState and opening again does not
  // register a second exit handler.
  if (!gAtExit) {
    std::atexit(ScreenClose);
    gAtExit = true;
  }
  if (!device) return OpenTerminal();
  Term().device = device;
  Term().open = true;
  return true;
}

void ScreenClose() {
  TermState& t = Term();
  if (!t.open) return;
  if (!t.leaveCleared) ScreenFlush();
  if (!t.device) {
    RestoreArm(false);
    std::string s = t.leaveCleared ? std::string("\x1b[0m\x1b[H\x1b[2J")
                    : t.tooSmall   ? std::string("\r\n")
                                   : PlaceCursorBelow();
    int length = 0;
    const char* restore = RestoreBytes(length);
    s.append(restore, static_cast<size_t>(length));
    // A key released after its press ended the program comes in the kitty
    // protocol until the terminal has read the pop; the answer to a device
    // query sent behind the pop marks where those reports end, so none of
    // them reaches the shell as text.
    const bool settle = t.kittyPushed && !t.inputClosed;
    if (settle) s += "\x1b[c";
    TermSend(s);
    if (settle) {
      t.queryAnswered = false;
      TermAwaitQueryAnswer();
    }
    tcsetattr(TermInFd, settle ? TCSAFLUSH : TCSADRAIN, &t.saved);
    SignalsRemove();
  }
  t.open = false;
}

void ScreenLeaveCleared() { Term().leaveCleared = true; }

bool ScreenIsOpen() { return Term().open; }

void ScreenFlush() {
  TermState& t = Term();
  if (!t.open) return;
  const bool small = t.columns < ScreenCols || t.rows < ScreenRows;
  if (small) {
    const bool shown = t.tooSmall && !t.needClear ? true : TermShowTooSmall();
    t.tooSmall = true;
    t.needClear = !shown;
    t.presenter.valid = false;
    return;
  }
  if (t.tooSmall || t.needClear) {
    t.tooSmall = false;
    t.presenter.valid = false;
  }
  int row = 0, column = 0;
  const bool pointer = MousePointerCell(row, column);
  unsigned screenMask = 0, cursorMask = 0;
  MouseMasks(screenMask, cursorMask);
  if (!pointer) row = column = -1;
  if (UnchangedSinceShown(row, column, screenMask, cursorMask)) return;
  const Frame frame = FrameFromVideo(pointer, row, column, screenMask, cursorMask);
  std::string out = PresentFrame(t.presenter, frame);
  if (t.needClear) {
    // inside the frame's own synchronized update (a full frame opens one)
    static const std::string kOpen = "\x1b[?2026h";
    if (out.compare(0, kOpen.size(), kOpen) != 0) out = kOpen + out + "\x1b[?2026l";
    out.insert(kOpen.size(), "\x1b[0m\x1b[H\x1b[2J");
    t.needClear = false;
  }
  // A frame the terminal did not take is not shown: the next one is drawn whole.
  if (!TermSend(out)) {
    t.presenter.valid = false;
    t.needClear = true;
  }
}

bool ScreenHasColour() {
  if (Term().device) return true;
  const char* term = std::getenv("TERM");
  if (!term) return true;
  const std::string t = term;
  return !(t == "dumb" || t == "vt100" || t == "vt102" || t == "vt220" || t == "linux-m");
}

bool ScreenOnDevice() { return Term().open && Term().device; }

bool ScreenReadInput(std::vector<InputEvent>& events) {
  TermState& t = Term();
  if (!t.open) return false;
  bool any = !t.events.empty();
  events.insert(events.end(), t.events.begin(), t.events.end());
  t.events.clear();
  if (t.device) any = t.device->deliver(ClockMonotonicMs()) || any;
  else any = TermReadInput(events) || any;
  // The call stands left of the || so that it runs even when input has already arrived; the queued
  // events went in first, which keeps them in order.
  return TermDecideStale(events) || any;
}

void ScreenWaitInput(int64_t ms) {
  TermState& t = Term();
  if (ms < 0) ms = 0;
  ms = TermStaleDeadlineMs(ms);
  // A terminal that has gone away would make poll return at once, so the time is slept instead.
  if (!t.open || t.inputClosed) return ClockSleepMs(ms);
  if (t.device) {
    const int64_t now = ClockMonotonicMs();
    const int64_t next = t.device->nextDue();
    // With ms 50 and input due in 20 ms this sleeps 20; overdue input gives 0, and -1 (none left)
    // keeps the 50.
    if (next >= 0 && next - now < ms) ms = next > now ? next - now : 0;
    return ClockSleepMs(ms);
  }
  pollfd fds[2] = {{TermInFd, POLLIN, 0}, {WakeFd(), POLLIN, 0}};
  // Only a full timeout counts as quiet; input, a wake byte or an interrupted poll sets the mark
  // back.
  if (poll(fds, 2, static_cast<int>(ms)) == 0) t.quietAtMs = ClockMonotonicMs();
  else t.quietAtMs = -1000;
  TermReadConsoleLocks();
}

void ScreenFeedBytes(std::string_view bytes, std::vector<InputEvent>& events) { TermFeed(bytes, events); }

bool ScreenKittyKeyboard() { return Term().kittyPushed; }

bool ScreenHasMouse() {
  if (!Term().open) return false;
  return !Term().device || Term().device->hasMouse();
}

bool ScreenInputClosed() { return !Term().open || Term().inputClosed; }

bool ScreenInputStarved() {
  if (ScreenInputClosed()) return true;
  // An unfinished sequence still counts as input to come, since TermDecideStale may yet turn it
  // into an event.
  return Term().device && Term().device->nextDue() < 0 && !ScreenInputPending() && Term().events.empty();
}

bool ScreenPollsLocks() { return Term().open && Term().console; }

bool ScreenInputPending() { return !Term().decoder.pending.empty(); }

void ScreenSetWindow(int columns, int rows) {
  TermState& t = Term();
  // The same size again asks for no clearing, but the frame is still redrawn in full.
  if (columns != t.columns || rows != t.rows) t.needClear = true;
  t.columns = columns;
  t.rows = rows;
  t.presenter.valid = false;
}

void TerminalReset() {
  ScreenClose();
  Term() = TermState{};
}

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll(TerminalReset);

}  // namespace
