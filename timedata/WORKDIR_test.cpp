// Where the installed programs work: the directory from XDG_DATA_HOME or
// HOME, the --dir velkor is given (not when the caller names one or needs
// none), and no directory without HOME or without the directory.
#include "timedata/WORKDIR.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "timedata/TESTDIR.h"

namespace {

// Saves a variable when built and puts it back when destroyed, even if an ASSERT leaves the test
// early. had tells an unset variable from an empty one, as both are saved as "". Only the pointer
// to the name is kept, so the name must outlive the object.
struct Env {
  const char* name;
  std::string saved;
  bool had;
  explicit Env(const char* n) : name(n), saved(std::getenv(n) ? std::getenv(n) : ""), had(std::getenv(n)) {}
  ~Env() {
    if (had) setenv(name, saved.c_str(), 1); else unsetenv(name);
  }
  void Set(const char* v) {
    if (v) setenv(name, v, 1); else unsetenv(name);
  }
};

TEST(WorkDir, FromXdgDataHomeElseHome) {
  Env data("XDG_DATA_HOME"), home("HOME");
  const struct {
    const char* data;
    const char* home;
    const char* want;
  } cases[] = {
      {"/data", "/home/a", "/data/velkor"},
      {"rel", "/home/a", "/home/a/.local/share/velkor"},  // a relative one is ignored
      {"", "/home/a", "/home/a/.local/share/velkor"},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    data.Set(c.data);
    home.Set(c.home);
    std::string err;
    EXPECT_EQ(UserWorkDir(err), c.want) << (c.data ? c.data : "-");
    // err must be filled exactly when no path comes back: for the last case want is "", so
    // err.empty() has to be false.
    EXPECT_EQ(err.empty(), *c.want != 0);
  }
}

TEST(WorkDir, VelkorIsToldTheDirectory) {
  Env data("XDG_DATA_HOME");
  const std::string root = TestDirMake();
  data.Set(root.c_str());
  int status = 0;
  std::vector<std::string> args = {"status"};
  // root exists here but root/velkor does not, so the directory check fails, not the lookup.
  EXPECT_FALSE(AddWorkDir(args, true, status)) << "no working directory yet";
  EXPECT_EQ(status, 1);
  ASSERT_EQ(mkdir((root + "/velkor").c_str(), 0700), 0);
  const struct {
    std::vector<std::string> args, want;
  } cases[] = {
      {{"status"}, {"--dir", root + "/velkor", "status"}},
      {{"--dir", "x", "status"}, {"--dir", "x", "status"}},
      {{"status", "--dir=x"}, {"status", "--dir=x"}},
      {{"--help"}, {"--help"}},
      {{"status", "--version"}, {"status", "--version"}},
  };
  for (const auto& c : cases) {
    args = c.args;
    // status still holds 1 from the failed call above, so the return value alone shows success.
    EXPECT_TRUE(AddWorkDir(args, true, status));
    EXPECT_EQ(args, c.want) << c.args[0];
  }
  args = {"status"};
  EXPECT_TRUE(AddWorkDir(args, false, status));
  EXPECT_EQ(args, std::vector<std::string>{"status"}) << "the build's velkor works where it is";
  TestDirRemove(root);
}

TEST(WorkDir, TheProgramsChangeIntoIt) {
  Env data("XDG_DATA_HOME");
  const std::string root = TestDirMake();
  data.Set(root.c_str());
  char here[PATH_MAX];
  // The current directory belongs to the whole process, so it is kept here and restored before
  // root is removed.
  ASSERT_TRUE(getcwd(here, sizeof here));
  int status = 0;
  EXPECT_FALSE(EnterWorkDir("vkstartx", true, status));
  EXPECT_EQ(status, 1);
  ASSERT_EQ(mkdir((root + "/velkor").c_str(), 0700), 0);
  // The directory exists by now, so an unchanged path is due to installed being false.
  EXPECT_TRUE(EnterWorkDir("vkstartx", false, status));
  char now[PATH_MAX];
  ASSERT_TRUE(getcwd(now, sizeof now));
  EXPECT_STREQ(now, here);
  EXPECT_TRUE(EnterWorkDir("vkstartx", true, status));
  ASSERT_TRUE(getcwd(now, sizeof now));
  // getcwd reports a path with symbolic links resolved, so this comparison needs a root without
  // any.
  EXPECT_EQ(std::string(now), root + "/velkor");
  ASSERT_EQ(chdir(here), 0);
  TestDirRemove(root);
}

}  // namespace
