/*
 * Compares the disk figures with a direct statvfs call on the current directory and checks that
 * drive letters, in either case and with or without a colon, give 0.
 */
#include "screen/DISKSPC.h"

#include <sys/statvfs.h>

#include <gtest/gtest.h>

TEST(DiskSpace, CurrentDriveMatchesTheFileSystemInFull) {
  struct statvfs fs{};
  ASSERT_EQ(statvfs(".", &fs), 0);
  EXPECT_EQ(DiskTotal(""), static_cast<int64_t>(fs.f_blocks) * static_cast<int64_t>(fs.f_frsize));
  EXPECT_GT(DiskTotal(""), 0);
  EXPECT_GE(DiskFree(""), 0);
  EXPECT_LE(DiskFree(""), DiskTotal(""));
}

TEST(DiskSpace, DriveLettersNameNoDriveAndYieldZero) {
  for (const char* drive : {"b", "A", "C", "z:"}) {
    EXPECT_EQ(DiskFree(drive), 0) << drive;
    EXPECT_EQ(DiskTotal(drive), 0) << drive;
  }
}
