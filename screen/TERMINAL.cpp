#include "screen/TERMINAL.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "screen/BIOSDATA.h"
#include "screen/KEYBOARD.h"
#include "screen/KEYDEC.h"
#include "screen/MOUSE.h"
#include "screen/OVERLAY.h"
#include "screen/PRESENT.h"
#include "screen/SCRIPT.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"
#include "timedata/CLOCK.h"

namespace {

constexpr int kInFd = 0;
constexpr int kOutFd = 1;
constexpr int64_t kLoneEscMs = 30;
constexpr int64_t kQueryWaitMs = 200;
// meta sends escape, no autowrap, focus reports, SGR mouse with drags
constexpr char kModes[] = "\x1b[?1036s\x1b[?1036h\x1b[?7l\x1b[?1004h\x1b[?1002h\x1b[?1006h";

struct TermState {
  bool open = false;
  ScreenBackend backend = ScreenBackend::Memory;
  termios saved{};
  int columns = 80, rows = 25;
  bool tooSmall = false;
  bool needClear = false;  // clear the whole window before the next frame
  PresenterState presenter;
  KeyDecoder decoder;
  int64_t lastByteMs = 0;
  bool kittyPushed = false;
  bool queryAnswered = false;
  bool inputClosed = false;
  bool console = false;  // the Linux console, whose lock states can be read
  bool leaveCleared = false;
  int64_t quietAtMs = -1000;  // when a look at the terminal last found nothing
  std::string memoryOut;
  int wakePipe[2] = {-1, -1};
  // what the last flush was made from, to skip a flush that has nothing to do
  VideoMemory shownVideo;
  int shownPointerRow = -1, shownPointerCol = -1;
  unsigned shownMasks[2] = {0, 0};
};

TermState gTerm;

// What gives the terminal back, prepared in advance so that a signal
// handler only has to write it.
char gRestore[256];
size_t gRestoreLen = 0;
volatile sig_atomic_t gRestorePending = 0;
// A synchronised frame is being written: a signal must close it.
volatile sig_atomic_t gFrameOpen = 0;

const int kExitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
const int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// The other signals whose default ends the program; taken only while at
// their default, so that one ignored on purpose (EPIPE, EFBIG) stays so.
const int kOtherEndSignals[] = {SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPWR};
struct sigaction gOldActions[65];
// A crash by stack overflow leaves no stack for its handler: it gets its own.
alignas(16) char gSignalStack[64 * 1024];
stack_t gOldSignalStack{};

void BuildRestore() {
  std::string s;
  if (gTerm.kittyPushed) s += "\x1b[<u";
  s += "\x1b[?1006l\x1b[?1002l\x1b[?1004l\x1b[?1036r\x1b[?7h\x1b[0m\x1b[0 q\x1b[?25h";
  std::memcpy(gRestore, s.data(), s.size());
  gRestoreLen = s.size();
}

void WriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    data += w;
    n -= static_cast<size_t>(w);
  }
}

void Send(const std::string& bytes) {
  if (bytes.empty()) return;
  if (gTerm.backend == ScreenBackend::Memory) {
    gTerm.memoryOut += bytes;
    return;
  }
  gFrameOpen = bytes.find("\x1b[?2026h") != std::string::npos;
  WriteAll(kOutFd, bytes.data(), bytes.size());
  gFrameOpen = 0;
}

// Async-signal-safe: writes the prepared bytes and puts the modes back.
void RestoreFromSignal() {
  if (!gRestorePending) return;
  gRestorePending = 0;
  static const char kEndFrame[] = "\x1b[?2026l";
  static const char kBelow[] = "\x1b[25;1H\r\n";
  if (gFrameOpen) WriteAll(kOutFd, kEndFrame, sizeof kEndFrame - 1);
  WriteAll(kOutFd, kBelow, sizeof kBelow - 1);
  WriteAll(kOutFd, gRestore, gRestoreLen);
  tcsetattr(kInFd, TCSANOW, &gTerm.saved);
}

void OnFatalSignal(int sig) {
  const int saved = errno;
  RestoreFromSignal();
  errno = saved;
  // SA_RESETHAND put the default action back: it runs when we return
  raise(sig);
}

void OnWake(int sig) {
  const int saved = errno;
  const char b = sig == SIGWINCH ? 'W' : 'C';
  if (gTerm.wakePipe[1] >= 0) (void)!::write(gTerm.wakePipe[1], &b, 1);
  errno = saved;
}

void InstallStopHandler();

// Stopped from outside: give the terminal back first, then stop. Back from
// the stop (or at once, where an orphaned process group may not stop) the
// next safe point takes the terminal again.
void OnStop(int) {
  const int saved = errno;
  RestoreFromSignal();
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  InstallStopHandler();
  OnWake(SIGCONT);
  errno = saved;
}

void InstallStopHandler() {
  struct sigaction sa{};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnStop;
  sigaction(SIGTSTP, &sa, nullptr);
}

void InstallSignals() {
  struct sigaction sa{};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnFatalSignal;
  sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
  stack_t ss{};
  ss.ss_sp = gSignalStack;
  ss.ss_size = sizeof gSignalStack;
  sigaltstack(&ss, &gOldSignalStack);
  for (int sig : kExitSignals) sigaction(sig, &sa, &gOldActions[sig]);
  for (int sig : kCrashSignals) sigaction(sig, &sa, &gOldActions[sig]);
  for (int sig : kOtherEndSignals) {
    sigaction(sig, nullptr, &gOldActions[sig]);
    if (!(gOldActions[sig].sa_flags & SA_SIGINFO) && gOldActions[sig].sa_handler == SIG_DFL) sigaction(sig, &sa, nullptr);
  }
  struct sigaction wake{};
  sigemptyset(&wake.sa_mask);
  wake.sa_handler = OnWake;
  wake.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &wake, &gOldActions[SIGWINCH]);
  sigaction(SIGCONT, &wake, &gOldActions[SIGCONT]);
  sigaction(SIGTSTP, nullptr, &gOldActions[SIGTSTP]);
  InstallStopHandler();
}

void RemoveSignals() {
  for (int sig : kExitSignals) sigaction(sig, &gOldActions[sig], nullptr);
  for (int sig : kCrashSignals) sigaction(sig, &gOldActions[sig], nullptr);
  for (int sig : kOtherEndSignals) sigaction(sig, &gOldActions[sig], nullptr);
  sigaction(SIGWINCH, &gOldActions[SIGWINCH], nullptr);
  sigaction(SIGCONT, &gOldActions[SIGCONT], nullptr);
  sigaction(SIGTSTP, &gOldActions[SIGTSTP], nullptr);
  sigaltstack(&gOldSignalStack, nullptr);
}

void MakeRaw() {
  termios raw = gTerm.saved;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(kInFd, TCSANOW, &raw);
}

void ReadWindowSize() {
  if (gTerm.backend != ScreenBackend::Terminal) return;
  winsize ws{};
  if (ioctl(kOutFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    gTerm.columns = ws.ws_col;
    gTerm.rows = ws.ws_row;
  }
}

// Written straight to the terminal, not into video memory: UTF-8 as it stands.
void ShowTooSmall() {
  std::string s = "\x1b[?2026h\x1b[0m\x1b[H\x1b[2J";
  s += "Das Fenster ist zu klein.\r\nNötig: 80 × 25 Zeichen,\r\njetzt: ";
  s += std::to_string(gTerm.columns) + " × " + std::to_string(gTerm.rows) + ".\x1b[?2026l";
  Send(s);
}

// Answers of the terminal are the layer's business; the rest goes on.
void HandleEvent(const InputEvent& ev) {
  switch (ev.kind) {
    case InputKind::KittyReply:
      if (!gTerm.kittyPushed) {
        gTerm.kittyPushed = true;
        gTerm.decoder.kitty = true;
        BuildRestore();
        Send("\x1b[>27u");
      }
      return;
    case InputKind::DeviceReply:
      gTerm.queryAnswered = true;
      return;
    case InputKind::MouseDown:
    case InputKind::MouseUp:
    case InputKind::MouseMove:
      return MouseEvent(ev);
    default:
      return KeyboardEvent(ev);
  }
}

void Decode(std::string_view bytes, bool timedOut) {
  std::vector<InputEvent> events;
  DecodeInput(gTerm.decoder, bytes, timedOut, events);
  for (const InputEvent& ev : events) HandleEvent(ev);
}

// Back from a stop: the shell had the terminal meanwhile.
void Resume() {
  MakeRaw();
  Send(std::string(kModes) + (gTerm.kittyPushed ? "\x1b[>27u" : ""));
  gRestorePending = 1;
}

void DrainWakePipe() {
  char buf[64];
  bool resized = false, resumed = false;
  for (;;) {
    const ssize_t n = ::read(gTerm.wakePipe[0], buf, sizeof buf);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) (buf[i] == 'W' ? resized : resumed) = true;
  }
  if (resumed) Resume();
  if (resized || resumed) {
    ReadWindowSize();
    gTerm.needClear = true;
    gTerm.presenter.valid = false;
  }
}

// Nothing can have arrived within the same 2 ms of a look that found
// nothing worth a system call; idle loops look very often.
constexpr int64_t kQuietMs = 2;

bool ReadTerminal() {
  bool any = false;
  const int64_t now = ClockMonotonicMs();
  if (now - gTerm.quietAtMs < kQuietMs) return false;
  for (;;) {
    pollfd fds[2] = {{kInFd, POLLIN, 0}, {gTerm.wakePipe[0], POLLIN, 0}};
    if (poll(fds, 2, 0) <= 0) {
      if (!any) gTerm.quietAtMs = now;
      break;
    }
    if (fds[1].revents & POLLIN) DrainWakePipe();
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) break;
    char buf[4096];
    const ssize_t n = ::read(kInFd, buf, sizeof buf);
    if (n <= 0) {
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      gTerm.inputClosed = true;
      // The terminal is gone. End as its hangup ends us: where no hangup
      // signal comes (not our controlling terminal) nothing else would.
      raise(SIGHUP);
      break;
    }
    gTerm.lastByteMs = ClockMonotonicMs();
    Decode(std::string_view(buf, static_cast<size_t>(n)), false);
    any = true;
  }
  return any;
}

// Lock keys send nothing; only the Linux console tells their state.
void ReadConsoleLocks() {
  if (!gTerm.console) return;
  char leds = 0;
  if (ioctl(kInFd, KDGKBLED, &leds) != 0) {
    gTerm.console = false;
    return;
  }
  KeyboardSetLocks(static_cast<uint8_t>((leds & K_CAPSLOCK ? 64 : 0) | (leds & K_NUMLOCK ? 32 : 0)));
}

// The lone-Esc timeout: an unfinished sequence is decided after 30 ms.
bool DecideStale() {
  if (gTerm.decoder.pending.empty()) return false;
  if (ClockMonotonicMs() - gTerm.lastByteMs < kLoneEscMs) return false;
  Decode({}, true);
  return true;
}

int64_t StaleDeadlineMs(int64_t ms) {
  if (gTerm.decoder.pending.empty()) return ms;
  const int64_t left = gTerm.lastByteMs + kLoneEscMs - ClockMonotonicMs();
  return left < ms ? (left < 0 ? 0 : left) : ms;
}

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
  const int row = (v.cursorRow > last ? v.cursorRow : last) + 1;
  if (row <= gTerm.rows) return "\x1b[" + std::to_string(row) + ";1H";
  return "\x1b[" + std::to_string(gTerm.rows) + ";1H\n";
}

// Idle loops flush many times a second; most of those have nothing to show.
bool UnchangedSinceShown(int row, int column, unsigned screenMask, unsigned cursorMask) {
  const VideoMemory& v = Video();
  VideoMemory& s = gTerm.shownVideo;
  const bool same = gTerm.presenter.valid && !gTerm.needClear && row == gTerm.shownPointerRow &&
                    column == gTerm.shownPointerCol && screenMask == gTerm.shownMasks[0] &&
                    cursorMask == gTerm.shownMasks[1] && v.cursorRow == s.cursorRow && v.cursorCol == s.cursorCol &&
                    v.cursorVisible == s.cursorVisible && v.cursorStart == s.cursorStart &&
                    v.cursorEnd == s.cursorEnd && std::memcmp(v.cells, s.cells, sizeof v.cells) == 0;
  if (same) return true;
  s = v;
  gTerm.shownPointerRow = row;
  gTerm.shownPointerCol = column;
  gTerm.shownMasks[0] = screenMask;
  gTerm.shownMasks[1] = cursorMask;
  return false;
}

void FreshMachine() {
  KeyboardReset();
  MouseResetState();
  OverlayReset();
  TimerReset();
  ScriptClear();
  Video() = VideoMemory{};
  gTerm.presenter = PresenterState{};
  gTerm.decoder = KeyDecoder{};
  gTerm.memoryOut.clear();
  gTerm.columns = 80;
  gTerm.rows = 25;
  gTerm.tooSmall = false;
  gTerm.needClear = false;
  gTerm.kittyPushed = false;
  gTerm.queryAnswered = false;
  gTerm.inputClosed = false;
  gTerm.quietAtMs = -1000;
  gTerm.console = false;
  gTerm.leaveCleared = false;
}

void AwaitQueryAnswer() {
  const int64_t until = ClockMonotonicMs() + kQueryWaitMs;
  while (!gTerm.queryAnswered && !gTerm.inputClosed) {
    const int64_t left = until - ClockMonotonicMs();
    if (left <= 0) break;
    pollfd fd{kInFd, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left)) <= 0) break;
    ReadTerminal();
  }
}

bool OpenTerminal() {
  if (!isatty(kInFd) || !isatty(kOutFd)) return false;
  if (tcgetattr(kInFd, &gTerm.saved) != 0) return false;
  if (gTerm.wakePipe[0] < 0 && pipe2(gTerm.wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  gTerm.backend = ScreenBackend::Terminal;
  gTerm.open = true;
  BuildRestore();
  gRestorePending = 1;
  InstallSignals();
  MakeRaw();
  ReadWindowSize();
  // ask for the kitty protocol; the device attributes close the question
  Send(std::string(kModes) + "\x1b[?u\x1b[c");
  gTerm.needClear = true;
  char leds = 0;
  gTerm.console = ioctl(kInFd, KDGKBLED, &leds) == 0;
  ReadConsoleLocks();
  AwaitQueryAnswer();
  return true;
}

bool gAtExit = false;

}  // namespace

bool ScreenOpen(ScreenBackend backend) {
  if (gTerm.open) ScreenClose();
  FreshMachine();
  if (!gAtExit) {
    std::atexit(ScreenClose);
    gAtExit = true;
  }
  if (backend == ScreenBackend::Terminal) return OpenTerminal();
  gTerm.backend = ScreenBackend::Memory;
  gTerm.open = true;
  return true;
}

void ScreenClose() {
  if (!gTerm.open) return;
  if (!gTerm.leaveCleared) ScreenFlush();
  if (gTerm.backend == ScreenBackend::Terminal) {
    gRestorePending = 0;
    std::string s = gTerm.leaveCleared ? std::string("\x1b[0m\x1b[H\x1b[2J")
                    : gTerm.tooSmall   ? std::string("\r\n")
                                       : PlaceCursorBelow();
    s.append(gRestore, gRestoreLen);
    Send(s);
    tcsetattr(kInFd, TCSADRAIN, &gTerm.saved);
    RemoveSignals();
  }
  gTerm.open = false;
}

void ScreenLeaveCleared() { gTerm.leaveCleared = true; }

bool ScreenIsOpen() { return gTerm.open; }

void ScreenFlush() {
  if (!gTerm.open) return;
  const bool small = gTerm.columns < ScreenCols || gTerm.rows < ScreenRows;
  if (small) {
    if (!gTerm.tooSmall || gTerm.needClear) ShowTooSmall();
    gTerm.tooSmall = true;
    gTerm.needClear = false;
    gTerm.presenter.valid = false;
    return;
  }
  if (gTerm.tooSmall || gTerm.needClear) {
    gTerm.tooSmall = false;
    gTerm.presenter.valid = false;
  }
  int row = 0, column = 0;
  const bool pointer = MousePointerCell(row, column);
  unsigned screenMask = 0, cursorMask = 0;
  MouseMasks(screenMask, cursorMask);
  if (!pointer) row = column = -1;
  if (UnchangedSinceShown(row, column, screenMask, cursorMask)) return;
  const Frame frame = FrameFromVideo(pointer, row, column, screenMask, cursorMask);
  std::string out = PresentFrame(gTerm.presenter, frame);
  if (gTerm.needClear) {
    out.insert(0, "\x1b[?2026h\x1b[0m\x1b[H\x1b[2J");
    gTerm.needClear = false;
  }
  Send(out);
}

bool ScreenHasColour() {
  if (gTerm.backend == ScreenBackend::Memory) return true;
  const char* term = std::getenv("TERM");
  if (!term) return true;
  const std::string t = term;
  return !(t == "dumb" || t == "vt100" || t == "vt102" || t == "vt220" || t == "linux-m");
}

bool ScreenIsMemory() { return gTerm.open && gTerm.backend == ScreenBackend::Memory; }

bool ScreenPollInput() {
  if (!gTerm.open) return false;
  bool any = false;
  if (gTerm.backend == ScreenBackend::Memory) any = ScriptDeliverDue(ClockMonotonicMs());
  else any = ReadTerminal();
  return DecideStale() || any;
}

void ScreenWaitInput(int64_t ms) {
  if (ms < 0) ms = 0;
  ms = StaleDeadlineMs(ms);
  if (!gTerm.open || gTerm.inputClosed) return ClockSleepMs(ms);
  if (gTerm.backend == ScreenBackend::Memory) {
    const int64_t now = ClockMonotonicMs();
    const int64_t next = ScriptNextDue();
    if (next >= 0 && next - now < ms) ms = next > now ? next - now : 0;
    return ClockSleepMs(ms);
  }
  pollfd fds[2] = {{kInFd, POLLIN, 0}, {gTerm.wakePipe[0], POLLIN, 0}};
  if (poll(fds, 2, static_cast<int>(ms)) == 0) gTerm.quietAtMs = ClockMonotonicMs();
  else gTerm.quietAtMs = -1000;
  ReadConsoleLocks();
}

void ScreenFeedBytes(std::string_view bytes) {
  gTerm.lastByteMs = ClockMonotonicMs();
  Decode(bytes, false);
}

bool ScreenKittyKeyboard() { return gTerm.kittyPushed; }

bool ScreenHasMouse() {
  if (!gTerm.open) return false;
  return gTerm.backend == ScreenBackend::Terminal || ScriptHasMouse();
}

bool ScreenInputClosed() { return !gTerm.open || gTerm.inputClosed; }

bool ScreenInputPending() { return !gTerm.decoder.pending.empty(); }

void ScreenInvalidate() { gTerm.presenter.valid = false; }

std::string& ScreenOutput() { return gTerm.memoryOut; }

void ScreenSetWindow(int columns, int rows) {
  if (columns != gTerm.columns || rows != gTerm.rows) gTerm.needClear = true;
  gTerm.columns = columns;
  gTerm.rows = rows;
  gTerm.presenter.valid = false;
}
