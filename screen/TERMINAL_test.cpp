#include "screen/TERMINAL.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "screen/KEYBOARD.h"
#include "screen/OVERLAY.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"

namespace {

TEST(Terminal, NoTerminalNoScreen) {
  const int saved = dup(0);
  const int null = open("/dev/null", O_RDONLY);
  dup2(null, 0);
  EXPECT_FALSE(ScreenOpen(ScreenBackend::Terminal));
  EXPECT_FALSE(ScreenIsOpen());
  dup2(saved, 0);
  close(null);
  close(saved);
  EXPECT_EQ(ReadKey(), (KeyCode{27, 1})) << "no key can come: no hang";
}

TEST(Terminal, TooSmallWindowShowsAMessageThenRedrawsInFull) {
  ScreenOpen(ScreenBackend::Memory);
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
  ScreenOpen(ScreenBackend::Memory);
  PushKey(KeyCode{'a', 30});
  PrintAt("x", 5, 5, 79);
  Locate(7, 7);
  TimerEventOn();
  ClockOverlay(1, 72, 23, 1);
  ScreenOpen(ScreenBackend::Memory);
  EXPECT_EQ(KeysWaiting(), 0);
  EXPECT_EQ(CellAt(5, 5)->ch, ' ');
  EXPECT_EQ(CellAt(5, 5)->attr, 7);
  EXPECT_EQ(Video().cursorRow, 1);
  EXPECT_FALSE(TimerEventEnabled());
  EXPECT_FALSE(ClockOverlayRunning());
  ScreenClose();
}

}  // namespace
