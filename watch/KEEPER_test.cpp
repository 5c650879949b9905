// The keeper's lock in a test directory: a keeper that holds it makes a
// second one leave at once with 0, a link planted in its place is never
// followed (the keeper refuses, the link's target is untouched), a lock
// file that others may read is made the user's alone, and the status
// tells a running keeper by its lock, not by what a file says.
#include "watch/KEEPER.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "timedata/TESTDIR.h"

namespace {

TEST(Keeper, OneAtATimeByALockOfItsOwn) {
  TestDirEnter();
  EXPECT_EQ(KeeperStatus(), "Hüter: keiner\n");
  // what a keeper killed long ago left: no keeper runs
  TestFileWrite(KeeperLockName, "Hüter: läuft (Prozess 1, als Dienst)\n");
  chmod(KeeperLockName, 0644);
  EXPECT_EQ(KeeperStatus(), "Hüter: keiner\n");
  // one that runs holds the lock
  const int held = open(KeeperLockName, O_RDWR);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  EXPECT_EQ(KeeperStatus(), "Hüter: läuft (Prozess 1, als Dienst)\n");
  std::string err;
  EXPECT_EQ(RunKeeper(KeepOptions{}, err), 0);
  EXPECT_EQ(err, "");
  struct stat st {};
  ASSERT_EQ(stat(KeeperLockName, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  close(held);
  TestDirLeave();
}

TEST(Keeper, ALinkInPlaceOfTheLockIsNotFollowed) {
  TestDirEnter();
  TestFileWrite("elsewhere", "mine\n");
  chmod("elsewhere", 0644);
  ASSERT_EQ(symlink("elsewhere", KeeperLockName), 0);
  std::string err;
  EXPECT_EQ(RunKeeper(KeepOptions{}, err), 1);
  EXPECT_NE(err.find(KeeperLockName), std::string::npos) << err;
  EXPECT_EQ(TestFileRead("elsewhere"), "mine\n");
  struct stat st {};
  ASSERT_EQ(stat("elsewhere", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(KeeperStatus(), "Hüter: keiner\n");
  TestDirLeave();
}

}  // namespace
