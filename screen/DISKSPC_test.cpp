#include "screen/DISKSPC.h"

#include <sys/statvfs.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

TEST(DiskSpace, CurrentDriveMatchesTheFileSystemInFull) {
  struct statvfs fs{};
  ASSERT_EQ(statvfs(".", &fs), 0);
  EXPECT_EQ(DiskTotal(""), static_cast<int64_t>(fs.f_blocks) * static_cast<int64_t>(fs.f_frsize));
  EXPECT_GT(DiskTotal(""), 0);
  EXPECT_GE(DiskFree(""), 0);
  EXPECT_LE(DiskFree(""), DiskTotal(""));
}

// What an ordinary user may still write, as df tells it: the blocks kept
// for root are not free for the user (ext4 keeps 5 % by default).
TEST(DiskSpace, FreeIsWhatDfCallsAvailable) {
  FILE* df = popen("df --output=avail -B1 . 2>/dev/null | tail -n 1", "r");
  ASSERT_NE(df, nullptr);
  char line[64] = {};
  const bool read = fgets(line, sizeof line, df) != nullptr;
  pclose(df);
  if (!read) GTEST_SKIP() << "no df";
  const long long avail = std::atoll(line);
  // others write on this file system meanwhile: a few MB either way
  EXPECT_NEAR(static_cast<double>(DiskFree("")), static_cast<double>(avail), 16.0 * 1024 * 1024) << line;
}

TEST(DiskSpace, DriveLettersNameNoDriveAndYieldZero) {
  for (const char* drive : {"b", "A", "C", "z:"}) {
    EXPECT_EQ(DiskFree(drive), 0) << drive;
    EXPECT_EQ(DiskTotal(drive), 0) << drive;
  }
}
