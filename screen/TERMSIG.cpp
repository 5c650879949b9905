#include "screen/TERMSIG.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "screen/TERMSTAT.h"

namespace {

char gRestore[256];
size_t gRestoreLen = 0;
volatile sig_atomic_t gRestorePending = 0;
int gWakePipe[2] = {-1, -1};

const int kExitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
const int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// The other signals whose default ends the program; taken only while at
// their default, so that one ignored on purpose (EPIPE, EFBIG) stays so.
const int kOtherEndSignals[] = {SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPWR};
struct sigaction gOldActions[65];
// A crash by stack overflow leaves no stack for its handler: it gets its own.
alignas(16) char gSignalStack[64 * 1024];
stack_t gOldSignalStack{};

// Async-signal-safe: writes the prepared bytes and puts the modes back.
void RestoreFromSignal() {
  if (!gRestorePending) return;
  gRestorePending = 0;
  static const char kEndFrame[] = "\x1b[?2026l";
  static const char kBelow[] = "\x1b[25;1H\r\n";
  if (TermFrameOpen()) TermWriteAll(TermOutFd, kEndFrame, sizeof kEndFrame - 1);
  TermWriteAll(TermOutFd, kBelow, sizeof kBelow - 1);
  TermWriteAll(TermOutFd, gRestore, gRestoreLen);
  tcsetattr(TermInFd, TCSANOW, &Term().saved);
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
  if (gWakePipe[1] >= 0) (void)!::write(gWakePipe[1], &b, 1);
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

}  // namespace

void RestorePrepare() {
  const TermState& t = Term();
  std::string s;
  if (t.kittyPushed) s += "\x1b[<u";
  s += "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1004l\x1b[?1036r";
  // autowrap stays off where it was found off (reset, or reset for good)
  if (t.foundAutowrap != 2 && t.foundAutowrap != 4) s += "\x1b[?7h";
  s += "\x1b[0m\x1b[" + std::to_string(t.foundCursorStyle >= 0 ? t.foundCursorStyle : 0) + " q\x1b[?25h";
  // a signal in between writes the old bytes whole or the new ones; they are
  // some 60 bytes, and never more than the buffer holds
  const size_t n = std::min(s.size(), sizeof gRestore);
  gRestoreLen = 0;
  std::memcpy(gRestore, s.data(), n);
  gRestoreLen = n;
}

void RestoreArm(bool armed) { gRestorePending = armed ? 1 : 0; }

const char* RestoreBytes(int& length) {
  length = static_cast<int>(gRestoreLen);
  return gRestore;
}

bool WakePipeOpen() { return gWakePipe[0] >= 0 || pipe2(gWakePipe, O_NONBLOCK | O_CLOEXEC) == 0; }

int WakeFd() { return gWakePipe[0]; }

void SignalsInstall() {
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

void SignalsRemove() {
  for (int sig : kExitSignals) sigaction(sig, &gOldActions[sig], nullptr);
  for (int sig : kCrashSignals) sigaction(sig, &gOldActions[sig], nullptr);
  for (int sig : kOtherEndSignals) sigaction(sig, &gOldActions[sig], nullptr);
  sigaction(SIGWINCH, &gOldActions[SIGWINCH], nullptr);
  sigaction(SIGCONT, &gOldActions[SIGCONT], nullptr);
  sigaction(SIGTSTP, &gOldActions[SIGTSTP], nullptr);
  sigaltstack(&gOldSignalStack, nullptr);
}
