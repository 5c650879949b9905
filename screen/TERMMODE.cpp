#include "screen/TERMMODE.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "screen/TERMSIG.h"
#include "screen/TERMSTAT.h"

namespace {

// meta sends escape, no autowrap, focus reports, SGR mouse with drags and,
// where the terminal offers them, all motions: one without a button shows a
// button released outside the window (which some terminals do not report)
constexpr char kModes[] = "\x1b[?1036s\x1b[?1036h\x1b[?7l\x1b[?1004h\x1b[?1002h\x1b[?1003h\x1b[?1006h";

// Back from a stop: the shell had the terminal meanwhile.
void Resume() {
  TermMakeRaw();
  TermSend(TermModes() + (Term().kittyPushed ? "\x1b[>27u" : ""));
  // The stop handler disarmed the restore when it gave the terminal back; without this a later
  // signal would leave the modes on.
  RestoreArm(true);
}

}  // namespace

std::string TermModes() { return kModes; }

void TermMakeRaw() {
  termios raw = Term().saved;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(TermInFd, TCSANOW, &raw);
}

void TermReadWindowSize() {
  if (Term().device) return;
  winsize ws{};
  // On failure or a zero size the last known size stays.
  if (ioctl(TermOutFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    Term().columns = ws.ws_col;
    Term().rows = ws.ws_row;
  }
}

// Not through video memory: UTF-8 as it stands.
bool TermShowTooSmall() {
  std::string s = "\x1b[?2026h\x1b[0m\x1b[H\x1b[2J";
  s += "Das Fenster ist zu klein.\r\nNötig: 80 × 25 Zeichen,\r\njetzt: ";
  s += std::to_string(Term().columns) + " × " + std::to_string(Term().rows) + ".\x1b[?2026l";
  return TermSend(s);
}

void TermDrainWake() {
  char buf[64];
  bool resized = false, resumed = false;
  for (;;) {
    const ssize_t n = ::read(WakeFd(), buf, sizeof buf);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) (buf[i] == 'W' ? resized : resumed) = true;
  }
  if (resumed) Resume();
  if (resized || resumed) {
    TermReadWindowSize();
    Term().needClear = true;
    Term().presenter.valid = false;
  }
}
