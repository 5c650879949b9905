#include "timedata/TOGETHER.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <set>

#include "timedata/ERRCODES.h"
#include "timedata/TESTDIR.h"

namespace {

class TogetherTest : public ::testing::Test {
 protected:
  void SetUp() override { TestDirEnter(); }
  void TearDown() override { TestDirLeave(); }
};

// The directory's names in byte order, the lock file left out.
std::string Names() {
  std::set<std::string> names;
  DIR* d = opendir(".");
  while (const dirent* e = readdir(d)) {
    const std::string n = e->d_name;
    if (n != "." && n != ".." && n != LockFileName) names.insert(n);
  }
  closedir(d);
  std::string out;
  for (const std::string& n : names) out += n + " ";
  return out;
}

const std::vector<FileBytes> kChange = {{"VKLISTE.DAX", "01.03.1994\r\n08:00:00\r\n 1 \r\n"},
                                        {"VKDATEN.DAX", ""},
                                        {"VKAKTIV.DAX", "01.03.1994 01:00:00\r\n", true, 42},
                                        {"VKLAUF.DAX", "", false, 0, true},
                                        {"VKKORR.DAX", "a\r\n\r\nb"}};

TEST_F(TogetherTest, StoredChangeReadsBack) {
  // bytes with CR LF and a line end of their own inside must come back whole
  std::vector<FileBytes> back;
  ASSERT_EQ(ParsePending(PendingBytes(kChange), back), 0);
  ASSERT_EQ(back.size(), kChange.size());
  for (size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i].name, kChange[i].name);
    EXPECT_EQ(back[i].bytes, kChange[i].bytes);
    EXPECT_EQ(back[i].append, kChange[i].append);
    EXPECT_EQ(back[i].offset, kChange[i].offset);
    EXPECT_EQ(back[i].remove, kChange[i].remove);
  }
}

TEST_F(TogetherTest, DamagedOrForeignChangeIsNone) {
  const std::string good = PendingBytes(kChange);
  std::string flipped = good;
  flipped[good.find("08:00")] = '9';
  const struct {
    const char* what;
    std::string bytes;
  } bad[] = {
      {"cut", good.substr(0, good.size() - 30)},
      {"a bit flipped", flipped},
      {"one byte more", good + "x"},
      {"garbage", "VKDATEN.DAX\r\n"},
      {"a name of no data file", PendingBytes({{"VKDATEN.DAY", "x"}})},
      {"the printer file", PendingBytes({{"vkprint.dax", "x"}})},
      {"a path", PendingBytes({{"../VKDATEN.DAX", "x"}})},
      {"a path below", PendingBytes({{"sub/VKDATEN.DAX", "x"}})},
  };
  std::vector<FileBytes> back;
  for (const auto& b : bad) EXPECT_EQ(ParsePending(b.bytes, back), ErrTypeMismatch) << b.what;
  EXPECT_TRUE(MayChange("vkliste.dax"));  // any spelling
  EXPECT_TRUE(MayChange("VKSITZ.DAX"));
}

TEST_F(TogetherTest, ReplacesAndAppendsAndLeavesNothingPending) {
  TestFileWrite("VKDATEN.DAX", "old state");
  TestFileWrite("vkliste.dax", "old list\r\n\x1a");  // from DOS: the mark goes
  FileBytes append;
  ASSERT_EQ(PlanAppend("VKLISTE.DAX", "entry\r\n", append), 0);
  EXPECT_EQ(append.offset, 10);
  EXPECT_EQ(TestFileRead("vkliste.dax"), "old list\r\n\x1a");  // planning writes nothing
  const TogetherOutcome done = ReplaceTogether({append, {"VKDATEN.DAX", "new state"}});
  EXPECT_EQ(done.code, 0);
  EXPECT_EQ(TestFileRead("vkliste.dax"), "old list\r\nentry\r\n");  // the existing spelling
  EXPECT_EQ(TestFileRead("VKDATEN.DAX"), "new state");
  EXPECT_FALSE(ChangePending());
  EXPECT_EQ(Names().size(), std::string("VKDATEN.DAX vkliste.dax ").size());
}

TEST_F(TogetherTest, NextProgramFinishesAChangeAnyNumberOfTimes) {
  // killed after the append and the list were written, before the state file was
  TestFileWrite("VKLISTE.DAX", "new list");
  TestFileWrite("VKDATEN.DAX", "old state");
  TestFileWrite("VKAKTIV.DAX", "line 1\r\nline 2\r\nhalf");
  const std::string change = PendingBytes({{"VKAKTIV.DAX", "line 2\r\n", true, 8},
                                           {"VKLISTE.DAX", "new list"},
                                           {"VKDATEN.DAX", "new state"},
                                           {"VKLAUF.DAX", "", false, 0, true}});
  TestFileWrite("VKLAUF.DAX", "the ended session's journal");
  TestFileWrite(".VKDATEN.DAX.Ab12Cd", "half");  // the temporary of the killed replace
  for (int again = 0; again < 2; ++again) {
    TestFileWrite(PendingFileName, change);
    EXPECT_TRUE(ChangePending());
    ASSERT_EQ(FinishPendingLocked(), 0);
    EXPECT_EQ(TestFileRead("VKAKTIV.DAX"), "line 1\r\nline 2\r\n");  // cut back and written again
    EXPECT_EQ(TestFileRead("VKLISTE.DAX"), "new list");
    EXPECT_EQ(TestFileRead("VKDATEN.DAX"), "new state");
    EXPECT_EQ(Names().size(), std::string("VKLISTE.DAX VKDATEN.DAX VKAKTIV.DAX ").size()) << Names();
  }
  EXPECT_EQ(FinishPending(), 0);  // nothing left to do
}

TEST_F(TogetherTest, DamagedChangeIsKeptAndNothingApplied) {
  TestFileWrite("VKDATEN.DAX", "state");
  TestFileWrite("VKAKTIV.DAX", "short");
  const struct {
    const char* what;
    std::string bytes;
  } bad[] = {
      {"no change", "VKDATEN.DAX\r\n"},
      // the state file would be replaced first, but the append does not fit its file
      {"an append past the file's end", PendingBytes({{"VKDATEN.DAX", "new"}, {"VKAKTIV.DAX", "x", true, 99}})},
  };
  for (const auto& b : bad) {
    TestFileWrite(PendingFileName, b.bytes);
    std::string file;
    EXPECT_EQ(FinishPending(&file), ErrTypeMismatch) << b.what;
    EXPECT_EQ(file, PendingFileName);
    EXPECT_EQ(TestFileRead(PendingFileName), b.bytes) << b.what;
    EXPECT_EQ(TestFileRead("VKDATEN.DAX"), "state") << b.what;
    EXPECT_EQ(TestFileRead("VKAKTIV.DAX"), "short") << b.what;
  }
}

TEST_F(TogetherTest, StoredChangeCountsAsMadeWhenAFileFails) {
  TestFileWrite("VKLISTE.DAX", "old list");
  TestFileWrite("VKDATEN.DAX", "old state");
  // a file that cannot be written from the start: nothing stored, nothing changed
  chmod("VKDATEN.DAX", 0444);
  TogetherOutcome out = ReplaceTogether({{"VKLISTE.DAX", "new list"}, {"VKDATEN.DAX", "new state"}});
  EXPECT_EQ(out.code, ErrPermissionDenied);
  EXPECT_FALSE(out.stored);
  EXPECT_EQ(TestFileRead("VKLISTE.DAX"), "old list");
  EXPECT_FALSE(ChangePending());
  // an append that cannot be done once the change is stored: made, left for the next program
  chmod("VKDATEN.DAX", 0644);
  mkdir("VKAKTIV.DAX", 0755);
  out = ReplaceTogether({{"VKDATEN.DAX", "new state"}, {"VKAKTIV.DAX", "x", true, 0}});
  EXPECT_EQ(out.code, ErrPathFileAccess);
  EXPECT_TRUE(out.stored);
  EXPECT_EQ(out.file, "VKAKTIV.DAX");
  EXPECT_TRUE(ChangePending());
  EXPECT_EQ(StoredNotice(out),
            "Fehler beim Zugriff auf Pfad/Datei: VKAKTIV.DAX (Fehler 75); gespeichert, wird beim nächsten Aufruf "
            "abgeschlossen");
  rmdir("VKAKTIV.DAX");
  ASSERT_EQ(FinishPendingLocked(), 0);
  EXPECT_EQ(TestFileRead("VKAKTIV.DAX"), "x");
}

TEST_F(TogetherTest, CorrectionFinishedByAnotherIsKeptForItsRetry) {
  TestFileWrite("VKDATEN.DAX", "old state");
  TestFileWrite(PendingFileName, PendingBytes({{"VKDATEN.DAX", "new"}, {"VKKORR.DAX", "1 | log\r\n"}}));
  ASSERT_EQ(FinishPendingLocked(), 0);
  EXPECT_FALSE(ChangePending());
  EXPECT_NE(TestFileRead(FinishedFileName), "");
}

TEST_F(TogetherTest, TheLockRemovesWhatAKilledProgramLeftOfEveryDataFile) {
  // a killed repair, journal write, correction and active-time append, any spelling
  for (const char* t : {".VKLISTE.DAX.Ab12Cd", ".vkliste.dax.Ef34Gh", ".VKLAUF.DAX.Ij56Kl", ".VKKORR.NEU.Mn78Op",
                        ".VKAKTIV.DAX.Qr90St", ".VKSITZ.DAX.Uv12Wx"})
    TestFileWrite(t, "half");
  TestFileWrite(".VKDATEN.DAX.Live01", "being written");
  TestFileWrite(".vkprint.dax.Yz34Ab", "no data file of the change's");
  // the temporary of a program still writing: its lock is held
  const int writer = open(".VKDATEN.DAX.Live01", O_RDONLY);
  ASSERT_EQ(flock(writer, LOCK_EX), 0);
  DirLock lock;
  ASSERT_EQ(LockWorkDir(lock), 0);
  UnlockDirectory(lock);
  close(writer);
  EXPECT_EQ(Names(), ".VKDATEN.DAX.Live01 .vkprint.dax.Yz34Ab ") << Names();
}

}  // namespace
