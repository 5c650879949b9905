#include "timedata/DOSFILE.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "timedata/ERRCODES.h"
#include "timedata/TESTDIR.h"

namespace {

// Each test runs in a fresh empty directory of its own.
class InDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TestDirEnter();
  }
  void TearDown() override {
    TestDirLeave();
  }
  static std::string Listing(const std::string& dir = ".") {
    std::string out;
    FILE* p = popen(("ls -A " + dir).c_str(), "r");
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    return out;
  }
  std::string dir_;
};

TEST(ItemReader, LinesAreItems) {
  ItemReader r = ItemsFromBytes("  text, more\r\n -42 \r\n7\nlast\x1a 99 \r\n");
  std::string text;
  int32_t n = 0;
  ASSERT_EQ(ReadTextItem(r, text), 0);
  EXPECT_EQ(text, "text");  // leading blanks dropped, a comma ends it
  ASSERT_EQ(ReadIntItem(r, n), 0);
  EXPECT_EQ(n, -42);
  ASSERT_EQ(ReadIntItem(r, n), 0);  // a lone LF ends a line as well
  EXPECT_EQ(n, 7);
  ASSERT_EQ(ReadTextItem(r, text), 0);  // last line without its line end
  EXPECT_EQ(text, "last");
  EXPECT_TRUE(ItemsAtEnd(r));  // byte 26 ended the file
  EXPECT_EQ(ReadIntItem(r, n), ErrInputPastEnd);
  EXPECT_EQ(ReadTextItem(r, text), ErrInputPastEnd);
}

TEST(ItemReader, NumbersThatAreNone) {
  const struct {
    const char* line;
    int rc;
    int32_t value;
  } cases[] = {
      {" 3600 ", 0, 3600},        {"+5", 0, 5},          {"12,34", 0, 12},
      {"", ErrTypeMismatch, 0},   {"abc", ErrTypeMismatch, 0}, {"1 2", ErrTypeMismatch, 0},
      {"12x", ErrTypeMismatch, 0}, {"-", ErrTypeMismatch, 0},   {" 2147483648 ", ErrTypeMismatch, 0},
      {"-2147483648", 0, INT32_MIN},
  };
  for (const auto& c : cases) {
    ItemReader r = ItemsFromBytes(std::string(c.line) + "\r\n");
    int32_t v = 0;
    EXPECT_EQ(ReadIntItem(r, v), c.rc) << c.line;
    if (c.rc == 0) {
      EXPECT_EQ(v, c.value) << c.line;
    }
  }
  ItemReader r = ItemsFromBytes(" 32768 \r\n");
  int16_t small = 0;
  EXPECT_EQ(ReadIntItem(r, small), ErrTypeMismatch);  // out of a 16-bit item's range
}

TEST_F(InDir, NamesMatchWithoutRegardToCase) {
  EXPECT_EQ(ResolveName("VKLISTE.DAX"), "VKLISTE.DAX");  // none yet: the program's spelling
  TestFileWrite("vkliste.dax", "x");
  EXPECT_EQ(ResolveName("VKLISTE.DAX"), "vkliste.dax");
  ASSERT_EQ(AppendFile("VKLISTE.DAX", "y", true), 0);
  EXPECT_EQ(TestFileRead("vkliste.dax"), "xy");
  EXPECT_EQ(Listing(), "vkliste.dax\n");
  // of several spellings every program takes the same: the first in byte order
  TestFileWrite("VkListe.Dax", "z");
  EXPECT_EQ(ResolveName("vkliste.dax"), "VkListe.Dax");
  TestFileWrite("VKLISTE.DAX", "w");
  EXPECT_EQ(ResolveName("vkliste.dax"), "VKLISTE.DAX");
  EXPECT_EQ(ResolveName("VkListe.Dax"), "VKLISTE.DAX");
}

TEST_F(InDir, ReadingAMissingFile) {
  ItemReader r;
  EXPECT_EQ(OpenItems("nothere.dax", r), ErrFileNotFound);
  TestFileWrite("Data.Dax", " 5 \r\n");
  ASSERT_EQ(OpenItems("DATA.DAX", r), 0);
  int32_t v = 0;
  EXPECT_EQ(ReadIntItem(r, v), 0);
  EXPECT_EQ(v, 5);
}

TEST_F(InDir, ReplaceKeepsTheSpellingAndModeAndLeavesNoTemporary) {
  TestFileWrite("vkdaten.dax", "old");
  ASSERT_EQ(chmod("vkdaten.dax", 0640), 0);
  ASSERT_EQ(ReplaceFile("VKDATEN.DAX", "new\r\n"), 0);
  EXPECT_EQ(TestFileRead("vkdaten.dax"), "new\r\n");
  EXPECT_EQ(Listing(), "vkdaten.dax\n");
  struct stat st {};
  ASSERT_EQ(stat("vkdaten.dax", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(InDir, FailedReplaceLeavesTheOldFile) {
  TestFileWrite("VKDATEN.DAX", "old");
  ASSERT_EQ(chmod(".", 0555), 0);
  const bool mayWrite = access(".", W_OK) == 0;  // root may write anyway
  if (!mayWrite) {
    EXPECT_EQ(CheckReplaceable("VKDATEN.DAX"), ErrPermissionDenied);
    EXPECT_EQ(ReplaceFile("VKDATEN.DAX", "new"), ErrPermissionDenied);
    EXPECT_EQ(TestFileRead("VKDATEN.DAX"), "old");
  }
  ASSERT_EQ(chmod(".", 0755), 0);
  if (mayWrite) GTEST_SKIP() << "the directory stays writable for this user";
}

TEST_F(InDir, AppendCreatesTheFile) {
  ASSERT_EQ(AppendFile("VKLISTE.DAX", "a\r\n", true), 0);
  ASSERT_EQ(AppendFile("VKLISTE.DAX", "b\r\n", false), 0);
  EXPECT_EQ(TestFileRead("VKLISTE.DAX"), "a\r\nb\r\n");
}

// A write cut short (here by a file size limit, as by a full disk) must not
// leave a piece of the bytes: a day list would end in half an entry.
TEST_F(InDir, ShortAppendLeavesTheFileAsItWas) {
  TestFileWrite("VKLISTE.DAX", std::string(1020, 'x'));
  rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int rc = AppendFile("VKLISTE.DAX", "03.03.1994\r\n16:46:30\r\n 2 \r\n", true);
  const int created = AppendFile("NEU.DAX", std::string(2000, 'y'), true);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_NE(rc, 0);
  EXPECT_EQ(TestFileRead("VKLISTE.DAX"), std::string(1020, 'x'));
  EXPECT_NE(created, 0);
  EXPECT_EQ(Listing(), "VKLISTE.DAX\n");  // a file the failed append created is gone
}

// A replace whose write fails (a full disk; here a file size limit) keeps
// the old file and takes its temporary away with it: left beside the file,
// each failed run would leave one more.
TEST_F(InDir, AReplaceCutShortLeavesTheOldFileAndNoTemporary) {
  ASSERT_EQ(mkdir("out", 0755), 0);
  const struct {
    const char* name;
    std::string path;
    int (*replace)(const std::string& path, std::string_view bytes);
  } cases[] = {
      {"data file", "VKDATEN.DAX", [](const std::string& p, std::string_view b) { return ReplaceFile(p, b); }},
      {"output", "out/velkor.prom", [](const std::string& p, std::string_view b) { return ReplaceOutput(p, b); }},
  };
  for (const auto& c : cases) {
    TestFileWrite(c.path, "old");
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int rc = c.replace(c.path, std::string(2000, 'n'));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_NE(rc, 0) << c.name;
    EXPECT_EQ(TestFileRead(c.path), "old") << c.name;
  }
  EXPECT_EQ(Listing(), "VKDATEN.DAX\nout\n");
  EXPECT_EQ(Listing("out"), "velkor.prom\n");
}

// A FIFO, a directory or a device under a data file's name is refused at
// once (a FIFO's open would wait for a writer for ever).
TEST_F(InDir, OnlyRegularFilesAreDataFiles) {
  ASSERT_EQ(mkfifo("FIFO.DAX", 0644), 0);
  ASSERT_EQ(mkdir("DIR.DAX", 0755), 0);
  ASSERT_EQ(symlink("/dev/null", "DEV.DAX"), 0);
  alarm(10);  // a blocked open fails the test instead of hanging it
  for (const char* name : {"FIFO.DAX", "DIR.DAX", "DEV.DAX"}) {
    std::string bytes;
    TextAppend append;
    EXPECT_EQ(ReadWholeFile(name, bytes), ErrPathFileAccess) << name;
    EXPECT_EQ(AppendFile(name, "x", true), ErrPathFileAccess) << name;
    EXPECT_EQ(BeginTextAppend(name, append), ErrPathFileAccess) << name;
    EXPECT_EQ(CheckReplaceable(name), ErrPathFileAccess) << name;
    EXPECT_EQ(ReplaceFile(name, "x"), ErrPathFileAccess) << name;
  }
  alarm(0);
  EXPECT_EQ(Listing(), "DEV.DAX\nDIR.DAX\nFIFO.DAX\n");
}

TEST_F(InDir, ReplaceThroughASymbolicLinkChangesItsTarget) {
  ASSERT_EQ(mkdir("real", 0755), 0);
  TestFileWrite("real/state.dax", "old");
  ASSERT_EQ(symlink("real/state.dax", "VKDATEN.DAX"), 0);
  ASSERT_EQ(ReplaceFile("VKDATEN.DAX", "new"), 0);
  struct stat st {};
  ASSERT_EQ(lstat("VKDATEN.DAX", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(TestFileRead("real/state.dax"), "new");
  EXPECT_EQ(Listing(), "VKDATEN.DAX\nreal\n");
  EXPECT_EQ(Listing("real"), "state.dax\n");  // the temporary was made beside the target
}

// Read-only as the user made it: refused also for root, who could write it.
TEST_F(InDir, AReadOnlyFileIsNotReplacedOrAppendedTo) {
  TestFileWrite("VKDATEN.DAX", "old");
  ASSERT_EQ(chmod("VKDATEN.DAX", 0444), 0);
  TextAppend append;
  EXPECT_EQ(CheckReplaceable("VKDATEN.DAX"), ErrPermissionDenied);
  EXPECT_EQ(ReplaceFile("VKDATEN.DAX", "new"), ErrPermissionDenied);
  EXPECT_EQ(BeginTextAppend("VKDATEN.DAX", append), ErrPermissionDenied);
  EXPECT_EQ(TestFileRead("VKDATEN.DAX"), "old");
  EXPECT_EQ(Listing(), "VKDATEN.DAX\n");
}

// Only a temporary whose writer is gone (its lock free) is a leftover.
TEST_F(InDir, StaleTemporariesAreRemoved) {
  TestFileWrite("VKDATEN.DAX", "x");
  for (const char* name : {".VKDATEN.DAX.a1B2c3", ".VKDATEN.DAX.live00", ".VKDATEN.DAX.toolong", ".vkliste.dax.a1B2c3"})
    TestFileWrite(name, "");
  const int live = open(".VKDATEN.DAX.live00", O_RDONLY);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  RemoveStaleTemporaries("vkdaten.dax");
  EXPECT_EQ(Listing(), ".VKDATEN.DAX.live00\n.VKDATEN.DAX.toolong\n.vkliste.dax.a1B2c3\nVKDATEN.DAX\n");
  close(live);
}

// An output named by its path: its own regular file, or nothing, is
// replaced; whatever else stands there belongs to something else and is
// left as it is (root's --output /dev/stdout replaced the system's link).
TEST_F(InDir, AnOutputReplacesItsOwnFileOnly) {
  const mode_t oldMask = umask(022);
  TestFileWrite("target", "secret");
  ASSERT_EQ(chmod("target", 04777), 0);
  const struct {
    const char* name;
    void (*plant)();
    int rc;
    mode_t mode;  // of the new file
  } cases[] = {
      {"nothing there", [] {}, 0, 0644},
      {"a regular file keeps its mode", [] {
         TestFileWrite("out/velkor.prom", "old");
         chmod("out/velkor.prom", 0640);
       }, 0, 0640},
      {"a link", [] { symlink("../target", "out/velkor.prom"); }, ErrPathFileAccess, 0},
      {"a FIFO", [] { mkfifo("out/velkor.prom", 0644); }, ErrPathFileAccess, 0},
      {"a directory", [] { mkdir("out/velkor.prom", 0755); }, ErrPathFileAccess, 0},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(mkdir("out", 0755), 0);
    c.plant();
    struct stat before {};
    const bool existed = lstat("out/velkor.prom", &before) == 0;
    ASSERT_EQ(ReplaceOutput(dir_ + "/out/velkor.prom", "new\n"), c.rc) << c.name;
    struct stat st {};
    ASSERT_EQ(lstat("out/velkor.prom", &st), 0) << c.name;
    EXPECT_EQ(Listing("out"), "velkor.prom\n") << c.name;
    if (c.rc == 0) {
      EXPECT_TRUE(S_ISREG(st.st_mode)) << c.name;
      EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
      EXPECT_EQ(TestFileRead("out/velkor.prom"), "new\n") << c.name;
    } else {
      ASSERT_TRUE(existed) << c.name;
      EXPECT_EQ(st.st_mode, before.st_mode) << c.name;
      EXPECT_EQ(st.st_ino, before.st_ino) << c.name;
    }
    TestDirRemove(dir_ + "/out");
  }
  EXPECT_EQ(TestFileRead("target"), "secret");
  struct stat target {};
  ASSERT_EQ(stat("target", &target), 0);
  EXPECT_EQ(target.st_mode & 07777, 04777u);
  umask(oldMask);
}

// Only the output's own temporaries whose writer is gone are removed.
TEST_F(InDir, StaleOutputTemporariesAreRemoved) {
  ASSERT_EQ(mkdir("out", 0755), 0);
  for (const char* name : {"out/.velkor.prom.a1B2c3", "out/.velkor.prom.live00", "out/.other.prom.a1B2c3"})
    TestFileWrite(name, "");
  const int live = open("out/.velkor.prom.live00", O_RDONLY);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  RemoveStaleOutputTemporaries(dir_ + "/out/velkor.prom");
  EXPECT_EQ(Listing("out"), ".other.prom.a1B2c3\n.velkor.prom.live00\n");
  close(live);
}

TEST_F(InDir, CutKeepsTheFirstBytes) {
  TestFileWrite("vkliste.dax", "keep\x1a\r\n");
  EXPECT_EQ(CutFile("VKLISTE.DAX", 4), 0);
  EXPECT_EQ(TestFileRead("vkliste.dax"), "keep");
  EXPECT_EQ(CutFile("NONE.DAX", 0), ErrFileNotFound);
  ASSERT_EQ(chmod("vkliste.dax", 0444), 0);
  EXPECT_EQ(CutFile("vkliste.dax", 0), ErrPermissionDenied);
}

// An append goes where a reader of the whole file sees it.
TEST_F(InDir, TextAppendAfterTheTextAndAWholeLastLine) {
  const std::string marks(5000, '\x1a');
  const struct {
    std::string before;  // "-": no file
    std::string after;
  } cases[] = {
      {"-", "E\r\n"},           {"", "E\r\n"},
      {"a\r\n", "a\r\nE\r\n"},  {"a\r\n\x1a", "a\r\nE\r\n"},
      {"a", "a\r\nE\r\n"},      {"a\x1a", "a\r\nE\r\n"},
      {"a\r", "a\r\nE\r\n"},    {"a\n", "a\nE\r\n"},
      {"a\r\n" + marks, "a\r\nE\r\n"}, {"\x1a", "E\r\n"},
  };
  for (const auto& c : cases) {
    unlink("LIST.DAX");
    if (c.before != "-") TestFileWrite("LIST.DAX", c.before);
    TextAppend append;
    ASSERT_EQ(BeginTextAppend("LIST.DAX", append), 0);
    EXPECT_EQ(FinishTextAppend(append, "E\r\n"), 0);
    EXPECT_EQ(TestFileRead("LIST.DAX"), c.after) << c.before;
  }
  // nothing to append: a file the append created goes again
  unlink("LIST.DAX");
  TextAppend append;
  ASSERT_EQ(BeginTextAppend("LIST.DAX", append), 0);
  EXPECT_EQ(FinishTextAppend(append, ""), 0);
  EXPECT_EQ(Listing(), "");
}

// A write cut short: the list keeps its bytes, end-of-file marks included.
TEST_F(InDir, ShortTextAppendLeavesTheFileAsItWas) {
  const std::string before = std::string(1000, 'x') + "\r\n" + std::string(20, '\x1a');
  TestFileWrite("LIST.DAX", before);
  rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  TextAppend append;
  int rc = BeginTextAppend("LIST.DAX", append);
  if (rc == 0) rc = FinishTextAppend(append, std::string(100, 'y'));
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_NE(rc, 0);
  EXPECT_EQ(TestFileRead("LIST.DAX"), before);
}

TEST_F(InDir, DirectoryLockExcludesAnotherHolder) {
  DirLock lock;
  ASSERT_EQ(LockDirectory(lock), 0);
  // a second open of the lock file is another holder, as another program would be
  const int other = open(LockFileName, O_RDONLY);
  ASSERT_GE(other, 0);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
  UnlockDirectory(lock);
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  close(other);
  struct stat st {};
  ASSERT_EQ(stat(LockFileName, &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);  // no other user may open it
}

TEST_F(InDir, LockRefusesADirectoryOthersMayWriteAndAPlantedLockFile) {
  const struct {
    const char* what;
    mode_t mode;
    const char* plant;  // the lock file's place: a link to this, or nothing
    int rc;
    const char* file;
  } cases[] = {
      {"group may write", 0770, nullptr, ErrPermissionDenied, " ist für andere beschreibbar (Modus 0770; chmod go-w)"},
      {"all may write, sticky", 01777, nullptr, ErrPermissionDenied, " ist für andere beschreibbar (Modus 1777; chmod go-w)"},
      {"a link in the lock file's place", 0700, "elsewhere", ErrTypeMismatch, ".vksperre"},
      {"only the owner may write", 0755, nullptr, 0, ""},
  };
  for (const auto& c : cases) {
    unlink(LockFileName);
    if (c.plant) {
      ASSERT_EQ(symlink(c.plant, LockFileName), 0);
    }
    ASSERT_EQ(chmod(".", c.mode), 0);
    DirLock lock;
    EXPECT_EQ(LockDirectory(lock), c.rc) << c.what;
    EXPECT_TRUE(lock.file.ends_with(c.file)) << c.what << ": " << lock.file;
    UnlockDirectory(lock);
    if (c.plant) {
      EXPECT_NE(access(c.plant, F_OK), 0) << c.what << ": the link was followed";
    }
  }
  chmod(".", 0700);
}
}  // namespace
