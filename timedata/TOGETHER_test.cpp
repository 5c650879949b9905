#include "timedata/TOGETHER.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <dirent.h>

#include "timedata/ERRCODES.h"
#include "timedata/TESTDIR.h"

namespace {

class TogetherTest : public ::testing::Test {
 protected:
  void SetUp() override { TestDirEnter(); }
  void TearDown() override { TestDirLeave(); }
};

std::string Names() {
  std::string out;
  DIR* d = opendir(".");
  while (const dirent* e = readdir(d)) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") out += n + " ";
  }
  closedir(d);
  return out;
}

TEST_F(TogetherTest, StoredChangeReadsBack) {
  // bytes with CR LF and a line end of their own inside must come back whole
  const std::vector<FileBytes> files = {{"VKLISTE.DAX", "01.03.1994\r\n08:00:00\r\n 1 \r\n"}, {"VKDATEN.DAX", ""},
                                        {"VKKORR.DAX", "a\r\n\r\nb"}};
  std::vector<FileBytes> back;
  ASSERT_EQ(ParsePending(PendingBytes(files), back), 0);
  ASSERT_EQ(back.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back[i].name, files[i].name);
    EXPECT_EQ(back[i].bytes, files[i].bytes);
  }
  const std::string good = PendingBytes(files);
  for (const std::string& bad : {good.substr(0, good.size() - 1), good + "x", std::string("x") + good,
                                 PendingBytes({{"../VKDATEN.DAX", "x"}})})
    EXPECT_EQ(ParsePending(bad, back), ErrTypeMismatch) << bad;
}

TEST_F(TogetherTest, ReplacesEveryFileAndLeavesNothingPending) {
  TestFileWrite("VKDATEN.DAX", "old state");
  TestFileWrite("vkliste.dax", "old list");
  ASSERT_EQ(ReplaceTogether({{"VKLISTE.DAX", "new list"}, {"VKDATEN.DAX", "new state"}}), 0);
  EXPECT_EQ(TestFileRead("vkliste.dax"), "new list");  // the existing spelling
  EXPECT_EQ(TestFileRead("VKDATEN.DAX"), "new state");
  EXPECT_FALSE(ChangePending());
  EXPECT_EQ(Names().size(), std::string("VKDATEN.DAX vkliste.dax ").size());
}

TEST_F(TogetherTest, NextProgramFinishesAChangeKilledHalfway) {
  // killed after the list was replaced, before the state file was
  TestFileWrite("VKLISTE.DAX", "new list");
  TestFileWrite("VKDATEN.DAX", "old state");
  TestFileWrite(PendingFileName, PendingBytes({{"VKLISTE.DAX", "new list"}, {"VKDATEN.DAX", "new state"}}));
  TestFileWrite(".VKDATEN.DAX.Ab12Cd", "half");  // the temporary of the killed replace
  EXPECT_TRUE(ChangePending());
  ASSERT_EQ(FinishPendingLocked(), 0);
  EXPECT_EQ(TestFileRead("VKLISTE.DAX"), "new list");
  EXPECT_EQ(TestFileRead("VKDATEN.DAX"), "new state");
  EXPECT_EQ(Names().size(), std::string("VKLISTE.DAX VKDATEN.DAX ").size());
  EXPECT_EQ(FinishPending(), 0);  // nothing left to do
}

TEST_F(TogetherTest, PendingFileThatIsNoChangeIsDropped) {
  TestFileWrite("VKDATEN.DAX", "state");
  TestFileWrite(PendingFileName, "VKDATEN.DAX\r\n");
  EXPECT_EQ(FinishPending(), 0);
  EXPECT_FALSE(ChangePending());
  EXPECT_EQ(TestFileRead("VKDATEN.DAX"), "state");
}

TEST_F(TogetherTest, FileThatCannotBeWrittenChangesNothing) {
  TestFileWrite("VKLISTE.DAX", "old list");
  TestFileWrite("VKDATEN.DAX", "old state");
  chmod("VKDATEN.DAX", 0444);
  EXPECT_EQ(ReplaceTogether({{"VKLISTE.DAX", "new list"}, {"VKDATEN.DAX", "new state"}}), ErrPermissionDenied);
  EXPECT_EQ(TestFileRead("VKLISTE.DAX"), "old list");
  EXPECT_FALSE(ChangePending());
}

}  // namespace
