// The logins a keeper counts where logind does not answer: each process
// handed in once, until it ends; a display alone that names none; the
// keeper's own life where it is the service; the terminals' last input
// read together (the latest of them); the logins of a killed keeper taken
// over only where each is still the same process.
#include "watch/LOGGEDIN.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

struct NoLogind {
  std::string saved;
  bool had;
  NoLogind() : had(std::getenv("DBUS_SYSTEM_BUS_ADDRESS")) {
    if (had) saved = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
  }
  ~NoLogind() {
    if (had) setenv("DBUS_SYSTEM_BUS_ADDRESS", saved.c_str(), 1); else unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  }
};

pid_t Child() {
  const pid_t pid = fork();
  if (pid == 0) {
    pause();
    _exit(0);
  }
  return pid;
}

// A pseudo-terminal whose last input was at the given second.
std::string Terminal(int& master, time_t input) {
  master = posix_openpt(O_RDWR | O_NOCTTY);
  grantpt(master);
  unlockpt(master);
  const std::string slave = ptsname(master);
  const timespec times[2] = {{input, 0}, {UTIME_OMIT, UTIME_OMIT}};
  utimensat(AT_FDCWD, slave.c_str(), times, 0);
  return slave;
}

TEST(LoggedIn, EachProcessOnceUntilItEnds) {
  NoLogind none;
  Logins l;
  EXPECT_FALSE(LoginsOpen(l, false));
  EXPECT_EQ(LoginsCount(l), 0);
  const pid_t a = Child(), b = Child();
  EXPECT_TRUE(LoginsAdd(l, LoginNote{OpenOwnPidfd(a), a, "", ""}));
  EXPECT_FALSE(LoginsAdd(l, LoginNote{OpenOwnPidfd(a), a, "", ""})) << "a login handed in twice";
  EXPECT_TRUE(LoginsAdd(l, LoginNote{OpenOwnPidfd(b), b, "", ""}));
  EXPECT_FALSE(LoginsAdd(l, LoginNote{-1, 0, "", ""})) << "neither a process nor a display";
  EXPECT_FALSE(LoginsAdd(l, LoginNote{-1, 0, "", ":65000"})) << "a display that does not answer";
  EXPECT_EQ(LoginsCount(l), 2);
  EXPECT_FALSE(LoginsReap(l));
  kill(a, SIGKILL);
  waitpid(a, nullptr, 0);
  EXPECT_TRUE(LoginsReap(l));
  EXPECT_EQ(LoginsCount(l), 1);
  EXPECT_EQ(LoginsLines(l), std::vector<std::string>{"Prozess " + std::to_string(b)});
  kill(b, SIGKILL);
  waitpid(b, nullptr, 0);
  LoginsReap(l);
  EXPECT_EQ(LoginsCount(l), 0);
  LoginsClose(l);
  // the service counts itself
  EXPECT_FALSE(LoginsOpen(l, true));
  EXPECT_EQ(LoginsCount(l), 1);
  LoginsClose(l);
}

TEST(LoggedIn, TheLatestInputOfTheirTerminals) {
  NoLogind none;
  Logins l;
  LoginsOpen(l, false);
  SourceReading r;
  EXPECT_FALSE(LoginsReading(l, 2000, r)) << "no login, no source";
  int m1 = -1, m2 = -1;
  const std::string t1 = Terminal(m1, 1000), t2 = Terminal(m2, 1500);
  const pid_t a = Child(), b = Child();
  LoginsAdd(l, LoginNote{OpenOwnPidfd(a), a, t1, ""});
  EXPECT_TRUE(LoginsPolled(l));
  ASSERT_TRUE(LoginsReading(l, 2000, r));
  EXPECT_EQ(r.lastInput, 1000);
  LoginsAdd(l, LoginNote{OpenOwnPidfd(b), b, t2, ""});
  ASSERT_TRUE(LoginsReading(l, 2000, r));
  EXPECT_EQ(r.lastInput, 1500);
  EXPECT_FALSE(r.locked);
  for (pid_t p : {a, b}) {
    kill(p, SIGKILL);
    waitpid(p, nullptr, 0);
  }
  LoginsClose(l);
  close(m1);
  close(m2);
}

// A child that takes a name with blanks and parentheses when told (a byte
// on its pipe) and says when it has.
pid_t Renamed(int& tell, int& told) {
  int down[2], up[2];
  if (pipe(down) != 0 || pipe(up) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    char c = 0;
    if (read(down[0], &c, 1) == 1) prctl(PR_SET_NAME, "a) 1 2 (3", 0, 0, 0);
    (void)!write(up[1], &c, 1);
    pause();
    _exit(0);
  }
  close(down[0]);
  close(up[1]);
  tell = down[1];
  told = up[0];
  return pid;
}

// Ends the children whatever the test's end: one left would hold the run.
struct Ended {
  std::vector<pid_t> pids;
  ~Ended() {
    for (pid_t p : pids) {
      kill(p, SIGKILL);
      waitpid(p, nullptr, 0);
    }
  }
};

TEST(LoggedIn, TakenOverOnlyAsTheSameProcess) {
  NoLogind none;
  Logins l;
  LoginsOpen(l, false);
  int tell = -1, told = -1;
  const pid_t a = Renamed(tell, told);
  const pid_t b = Child(), gone = Child();
  Ended ended{{a, b, gone}};
  ASSERT_GT(a, 0);
  const int64_t startA = ProcessStarted(a), startB = ProcessStarted(b), startGone = ProcessStarted(gone);
  ASSERT_GE(startA, 0);
  // the start is read past the process's name, whatever it holds
  char c = 'x';
  ASSERT_EQ(write(tell, &c, 1), 1);
  ASSERT_EQ(read(told, &c, 1), 1);
  EXPECT_EQ(ProcessStarted(a), startA);
  kill(gone, SIGKILL);
  waitpid(gone, nullptr, 0);
  ended.pids.pop_back();  // its id may be another's soon
  const std::vector<KeptLogin> kept = {
      {a, startA, "/dev/pts/7", ""},
      {b, startB + 1, "", ""},         // the id is a later process's now
      {gone, startGone, "", ""},       // ended
      {a, startA, "/dev/pts/7", ""},  // held already
  };
  EXPECT_EQ(LoginsTakeOver(l, kept), 1);
  EXPECT_EQ(LoginsCount(l), 1);
  const std::vector<KeptLogin> again = LoginsKept(l);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].pid, a);
  EXPECT_EQ(again[0].started, startA);
  EXPECT_EQ(again[0].tty, "/dev/pts/7");
  // one handed in at the door is kept with its start too
  EXPECT_TRUE(LoginsAdd(l, LoginNote{OpenOwnPidfd(b), b, "", ""}));
  ASSERT_EQ(LoginsKept(l).size(), 2u);
  EXPECT_EQ(LoginsKept(l)[1].started, startB);
  LoginsClose(l);
  close(tell);
  close(told);
}

}  // namespace
