// The terminal's last input: the access time of a pseudo-terminal as the
// test sets it, what is no terminal, and which devices the kernel's table
// of terminal drivers makes terminals.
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
  // The first entry is the access time, the second the modification time, which UTIME_OMIT leaves
  // as it is. So the value expected below can only come from the access time.
  const timespec times[2] = {{1000000000, 0}, {UTIME_OMIT, UTIME_OMIT}};
  ASSERT_EQ(utimensat(AT_FDCWD, slave.c_str(), times, 0), 0);
  int64_t epoch = 0;
  ASSERT_TRUE(TtyLastInput(slave, epoch));
  EXPECT_EQ(epoch, 1000000000);
  // Closed only after the readings, because the slave's node under /dev/pts goes away with its
  // master.
  close(master);
  // A character device as well, so it is the device number that rules it out. The result holds
  // even when the test itself runs in a terminal, since a refused path never falls back to the
  // descriptors.
  EXPECT_FALSE(TtyFind("/dev/null", path));
  EXPECT_FALSE(TtyLastInput("/nonexistent/tty", epoch));
}

// /proc/tty/drivers as a Debian 12 kernel writes it.
constexpr const char* Drivers =
    "/dev/tty             /dev/tty        5       0 system:/dev/tty\n"
    "/dev/console         /dev/console    5       1 system:console\n"
    "/dev/ptmx            /dev/ptmx       5       2 system\n"
    "/dev/vc/0            /dev/vc/0       4       0 system:vtmaster\n"
    "serial_8250          /dev/ttyS       4      64 serial\n"
    "pty_slave            /dev/pts      136 0-1048575 pty:slave\n"
    "pty_master           /dev/ptm      128 0-1048575 pty:master\n"
    "unknown              /dev/tty        4 1-63 console\n";

// Major 4 is shared by three lines of the table, so the minor decides: 63 is the end of "1-63", 64
// matches the serial line's single number, 65 matches neither. 4:0 does match a line, but one
// whose type starts with "system", and the range from 1 leaves it out.
TEST(TtyIdle, TerminalsByTheDriversTable) {
  const struct {
    unsigned major, minor;
    bool terminal;
    const char* what;
  } cases[] = {
      {136, 0, true, "a pseudo-terminal"},       {136, 1048575, true, "the last pseudo-terminal"},
      {4, 1, true, "the first virtual console"}, {4, 63, true, "the last virtual console"},
      {4, 64, true, "a serial line"},            {4, 65, false, "beyond the serial driver's one minor"},
      {5, 0, false, "/dev/tty, an alias"},       {5, 1, false, "/dev/console, an alias"},
      {5, 2, false, "/dev/ptmx"},                {4, 0, false, "/dev/tty0, an alias"},
      {128, 3, false, "a master side"},          {1, 3, false, "/dev/null"},
  };
  for (const auto& c : cases) EXPECT_EQ(TtyDriverDevice(Drivers, c.major, c.minor), c.terminal) << c.what;
  // Three fields instead of five. 136:0 is accepted with the full table above, so the refusal here
  // comes from the field count alone.
  EXPECT_FALSE(TtyDriverDevice("pty_slave /dev/pts 136\n", 136, 0)) << "a short line";
}

}  // namespace
