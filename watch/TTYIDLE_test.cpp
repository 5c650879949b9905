// The terminal's last input: the access time of a pseudo-terminal as the
// test sets it, and what is no terminal.
#include "watch/TTYIDLE.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(TtyIdle, TheAccessTimeIsTheLastInput) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave = ptsname(master);
  std::string path;
  ASSERT_TRUE(TtyFind(slave, path));
  EXPECT_EQ(path, slave);
  const timespec times[2] = {{1000000000, 0}, {UTIME_OMIT, UTIME_OMIT}};
  ASSERT_EQ(utimensat(AT_FDCWD, slave.c_str(), times, 0), 0);
  int64_t epoch = 0;
  ASSERT_TRUE(TtyLastInput(slave, epoch));
  EXPECT_EQ(epoch, 1000000000);
  close(master);
  EXPECT_FALSE(TtyFind("/dev/null", path));
  EXPECT_FALSE(TtyLastInput("/nonexistent/tty", epoch));
}

}  // namespace
