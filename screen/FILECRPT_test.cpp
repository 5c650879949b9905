/*
 * Runs the cipher and the block operations on real files in a directory made for each test.
 * KnownKey finds a file key whose effective key is known, so expected bytes can be worked out by
 * hand without naming the inner key. The tests then cover two passes, block boundaries, files that
 * cannot be opened, the rollback, name matching and the recorded errors.
 */
#include "screen/FILECRPT.h"
#include "timedata/TESTDIR.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;

class FileCipher : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = TestDirMake();
  }
  void TearDown() override { TestDirRemove(dir); }

  std::string Path(const std::string& name) const { return dir + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the test goes on.
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // A file key whose effective key (after the inner key) is 11 22 33 44:
  // enciphering zeros with an all-zero file key shows the inner key.
  std::string KnownKey() {
    Write("probe", std::string(4, '\0'));
    EXPECT_TRUE(FILECRPT(Path("probe"), std::string(4, '\0')));
    std::string key = Read("probe");
    // FILECRPT XORs the inner key in once more, which cancels it here and leaves 11 22 33 44.
    XorCipher(key, "\x11\x22\x33\x44");
    return key;
  }

  std::string dir;
};

TEST(XorCipher, RepeatsTheKeyAndLeavesDataAloneWithoutOne) {
  struct Case { std::string data, key, want; };
  // In the first row 'a' (0x61) ^ 1 and 'b' (0x62) ^ 2 both give 0x60, the backquote; 'c' meets 1
  // again and becomes 'b'.
  const Case cases[] = {
      {"abcde", "\x01\x02", "``bfd"},
      {"abc", "", "abc"},
      {"", "k", ""},
  };
  for (Case c : cases) {
    XorCipher(c.data, c.key);
    EXPECT_EQ(c.data, c.want);
  }
}

TEST_F(FileCipher, TwoPassesRestoreTheFileForEverySize) {
  const std::string key = KnownKey();
  // The sizes cover an empty file, one shorter than the 4-byte key, one as long, the neighbours of
  // the 4096 limit, and one of three blocks.
  for (int size : {0, 1, 3, 4, 4095, 4096, 4097, 10001}) {
    std::string bytes(static_cast<size_t>(size), ' ');
    // The pattern repeats every 251 bytes, out of step with key and blocks, so a misplaced block
    // would show.
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + 3) % 251);
    Write("data", bytes);
    EXPECT_TRUE(FILECRPT(Path("data"), key)) << size;
    if (size > 0) {
      EXPECT_NE(Read("data"), bytes) << size;
    }
    // in memory the same blocks and key: a reader can leave the stored file alone
    EXPECT_EQ(FileCryptBytes(Read("data"), key), bytes) << size;
    EXPECT_TRUE(FILECRPT(Path("data"), key)) << size;
    EXPECT_EQ(Read("data"), bytes) << size;
  }
}

// The key index restarts at every block, so enciphered zeros show the blocks.
TEST_F(FileCipher, BlocksKeepTheKeyAlignedToTheFileSize) {
  const std::string key = KnownKey();
  struct Case { int size; std::vector<int> blocks; };
  // 10001 and 4097 leave remainder 1 and get blocks of 4095; 10000 leaves none and keeps 4096,
  // with 10000 - 8192 = 1808 at the end.
  const Case cases[] = {
      {10001, {4095, 4095, 1811}},
      {10000, {4096, 4096, 1808}},
      {4097, {4095, 2}},
      {3, {3}},
  };
  for (const Case& c : cases) {
    // Zeros take on the key itself, so each block must read 11 22 33 44 from its own start.
    std::string want;
    for (int length : c.blocks)
      for (int j = 0; j < length; ++j) want += static_cast<char>(0x11 * (j % 4 + 1));
    Write("zeros", std::string(static_cast<size_t>(c.size), '\0'));
    FILECRPT(Path("zeros"), key);
    EXPECT_EQ(Read("zeros"), want) << c.size;
  }
}

TEST_F(FileCipher, FilesThatCannotBeOpenedAreLeftAlone) {
  EXPECT_FALSE(FILECRPT(Path("missing"), "abcd"));
  EXPECT_FALSE(fs::exists(Path("missing")));

  Write("locked", "plain text");
  chmod(Path("locked").c_str(), 0444);
  // Root may write to the file in spite of mode 0444, so the open would succeed.
  if (access(Path("locked").c_str(), W_OK) == 0) GTEST_SKIP() << "running as root";
  EXPECT_FALSE(FILECRPT(Path("locked"), "abcd"));
  EXPECT_EQ(Read("locked"), "plain text");
}

// A write that fails midway (here: past the file size limit, in the second
// block) must not leave the file half enciphered.
TEST_F(FileCipher, AFailureMidwayLeavesTheFileAsItWas) {
  std::string bytes(10001, ' ');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 % 256);
  Write("data", bytes);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  // Blocks are 4095 bytes here, so the second write stops after 905 bytes and the rollback has one
  // full and one partial block to undo.
  limited.rlim_cur = 5000;
  // By default this signal ends the process; when it is ignored, the write fails with EFBIG
  // instead.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const bool whole = FILECRPT(Path("data"), "abcd");
  // The limit holds for the whole process, so it is lifted before anything else is written.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(whole);
  EXPECT_EQ(Read("data"), bytes);
}

TEST_F(FileCipher, NamesMatchWithoutRegardToCase) {
  Write("VKZEICH.SCR", "glyphs");
  EXPECT_EQ(FileExists(Path("vkzeich.scr")), -1);
  EXPECT_TRUE(FILECRPT(Path("vkZeich.Scr"), "abcd"));
  EXPECT_NE(Read("VKZEICH.SCR"), "glyphs");
  // The cipher must have changed the existing file, not made a second one under the other
  // spelling.
  EXPECT_FALSE(fs::exists(Path("vkZeich.Scr")));
}

TEST_F(FileCipher, FileExistsSeesFilesOnlyAndMissingIsNoFailure) {
  Write("there", "x");
  fs::create_directory(Path("sub"));
  EXPECT_EQ(FileExists(Path("there")), -1);
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(FileExists(Path("sub")), 0);
  EXPECT_EQ(FileExists(Path("gone")), 0);
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(FileExists(""), 0);
}

TEST_F(FileCipher, BlockOperationsRecordFailuresAndCarryOn) {
  int handle = 0;
  BlockOpen("", handle);
  EXPECT_EQ(handle, -1);
  EXPECT_EQ(LastError(), -1);
  // One character above the limit of 78.
  BlockOpen(std::string(79, 'a'), handle);
  EXPECT_EQ(LastError(), -1);
  BlockOpen(Path("gone"), handle);
  EXPECT_EQ(handle, -1);
  EXPECT_EQ(LastError(), -1);

  Write("f", "abcdef");
  BlockOpen(Path("f"), handle);
  ASSERT_EQ(LastError(), 0);
  EXPECT_GE(handle, 5);  // below 5 BlockClose would refuse it and leak it

  std::string buffer(2, ' ');
  BlockRead(handle, buffer);
  EXPECT_EQ(buffer, "ab");
  EXPECT_EQ(BlockSize(handle), 6);
  BlockRead(handle, buffer);
  EXPECT_EQ(buffer, "cd");  // the size left the position alone

  // The position is 4, so just 2 of the 5 bytes are left.
  std::string tooLong(5, ' ');
  BlockRead(handle, tooLong);
  EXPECT_EQ(LastError(), -1);
  std::string none;
  BlockRead(handle, none);
  EXPECT_EQ(LastError(), -1);
  BlockWrite(handle, "");
  EXPECT_EQ(LastError(), -1);

  // The short read left the position at the end of the file.
  BlockSeek(handle, 1);
  EXPECT_EQ(LastError(), 0);
  BlockWrite(handle, "XY");
  EXPECT_EQ(LastError(), 0);
  BlockSeek(0, 0);
  EXPECT_EQ(LastError(), -1);
  // The refusal comes before any close call, so the test keeps its own standard streams.
  for (int standard = 0; standard <= 4; ++standard) {
    BlockClose(standard);
    EXPECT_EQ(LastError(), -1) << standard;
  }
  BlockClose(handle);
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(Read("f"), "aXYdef");
  // The handle is closed by now, so asking for its position fails.
  EXPECT_EQ(BlockSize(handle), -1);
  EXPECT_EQ(LastError(), -1);
}

}  // namespace
