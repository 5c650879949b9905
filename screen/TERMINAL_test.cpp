#include "screen/TERMINAL.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include "screen/KEYBOARD.h"
#include "screen/OVERLAY.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"
#include "screen/MEMSCRN.h"
#include "screen/MACHINE.h"

namespace {

TEST(Terminal, NoTerminalNoScreen) {
  const int saved = dup(0);
  const int null = open("/dev/null", O_RDONLY);
  dup2(null, 0);
  EXPECT_FALSE(ScreenOpen());
  EXPECT_FALSE(ScreenIsOpen());
  dup2(saved, 0);
  close(null);
  close(saved);
  EXPECT_EQ(ReadKey(), (KeyCode{27, 1})) << "no key can come: no hang";
}

// Opens the screen on a pty of its own, closes the pty's other side and reads on.
void ReadAfterTheTerminalWentAway() {
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) _exit(3);
  dup2(slave, 0);
  dup2(slave, 1);
  const char answer[] = "\x1b[?62c";  // no kitty: the open does not wait
  if (write(master, answer, sizeof answer - 1) < 0) _exit(4);
  if (!ScreenOpen()) _exit(5);
  close(master);
  for (int i = 0; i < 100000; ++i) ReadKey();
  _exit(0);
}

// A pty that is not the controlling terminal gets no hangup signal when its
// other side closes: the program must still end, not spin on Esc forever.
TEST(TerminalDeathTest, ATerminalThatGoesAwayEndsTheProgramAsAHangupWould) {
  EXPECT_EXIT(ReadAfterTheTerminalWentAway(), testing::KilledBySignal(SIGHUP), "");
}

volatile int gDepth = 0;

int Overflow(int n) {
  volatile char frame[512];
  frame[0] = static_cast<char>(n);
  gDepth = frame[0];
  return n == -1 ? 0 : Overflow(n + 1) + frame[0];
}

// Opens the screen on the given pty side, then ends by the signal, or by
// running out of stack for 0.
void EndOnPty(int slave, int sig) {
  dup2(slave, 0);
  dup2(slave, 1);
  if (sig) signal(sig, SIG_DFL);  // as a program starts, whatever the test runner set
  if (!ScreenOpen()) _exit(5);
  if (sig) raise(sig);
  _exit(Overflow(0));
}

TEST(TerminalDeathTest, EveryDeadlySignalGivesTheTerminalBack) {
  const struct {
    int raised, endsBy;
  } cases[] = {{0, SIGSEGV},         {SIGPIPE, SIGPIPE}, {SIGXFSZ, SIGXFSZ}, {SIGUSR1, SIGUSR1},
               {SIGALRM, SIGALRM}, {SIGQUIT, SIGQUIT}, {SIGINT, SIGINT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.endsBy);
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before{};
    tcgetattr(slave, &before);
    const char answer[] = "\x1b[?62c";
    ASSERT_GT(write(master, answer, sizeof answer - 1), 0);
    EXPECT_EXIT(EndOnPty(slave, c.raised), testing::KilledBySignal(c.endsBy), "");
    termios after{};
    tcgetattr(slave, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    std::string out;
    fcntl(master, F_SETFL, O_NONBLOCK);
    char buf[4096];
    for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    EXPECT_NE(out.find("\x1b[?1002l"), std::string::npos) << "mouse reports off";
    EXPECT_NE(out.find("\x1b[?25h"), std::string::npos) << "cursor shown";
    close(master);
    close(slave);
  }
}

TEST(Terminal, TooSmallWindowShowsAMessageThenRedrawsInFull) {
  ScreenOpenMemory();
  PrintAt("Hallo", 1, 1, 31);
  ScreenFlush();
  ScreenSetWindow(70, 20);
  ScreenOutput().clear();
  ScreenFlush();
  EXPECT_NE(ScreenOutput().find("zu klein"), std::string::npos);
  EXPECT_NE(ScreenOutput().find("jetzt: 70 \xc3\x97 20"), std::string::npos);
  ScreenOutput().clear();
  PrintAt("Welt", 2, 1, 31);
  ScreenFlush();
  EXPECT_EQ(ScreenOutput(), "") << "nothing drawn while too small";
  ScreenSetWindow(100, 30);
  ScreenFlush();
  EXPECT_NE(ScreenOutput().find("\x1b[2J"), std::string::npos);
  EXPECT_NE(ScreenOutput().find("Hallo"), std::string::npos);
  EXPECT_NE(ScreenOutput().find("Welt"), std::string::npos);
  ScreenClose();
  ScreenClose();
  EXPECT_FALSE(ScreenIsOpen());
}

TEST(Terminal, OpeningStartsAFreshMachine) {
  ScreenOpenMemory();
  PushKey(KeyCode{'a', 30});
  PrintAt("x", 5, 5, 79);
  Locate(7, 7);
  TimerEventOn();
  ClockOverlay(1, 72, 23, 1);
  ScreenOpenMemory();
  EXPECT_EQ(KeysWaiting(), 0);
  EXPECT_EQ(CellAt(5, 5)->ch, ' ');
  EXPECT_EQ(CellAt(5, 5)->attr, 7);
  EXPECT_EQ(Video().cursorRow, 1);
  EXPECT_FALSE(TimerEventEnabled());
  EXPECT_FALSE(ClockOverlayRunning());
  ScreenClose();
}

}  // namespace
