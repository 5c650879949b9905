// The logins of wtmp files built record by record: how each one ended (its
// logout, the next login on its line, a shutdown, a crash, nothing), the
// use of one user merged over terminals, and files that are no utmp.
#include "booking/LOGINS.h"

#include <gtest/gtest.h>
#include <utmp.h>

#include <cstring>

#include "timedata/ERRCODES.h"

namespace {

std::string Record(short type, int pid, const char* line, const char* user, int64_t time) {
  struct utmp u;
  std::memset(&u, 0, sizeof u);
  u.ut_type = type;
  u.ut_pid = pid;
  std::strncpy(u.ut_line, line, sizeof u.ut_line);
  std::strncpy(u.ut_user, user, sizeof u.ut_user);
  u.ut_tv.tv_sec = static_cast<int32_t>(time);
  return std::string(reinterpret_cast<const char*>(&u), sizeof u);
}

constexpr int64_t H = 3600;
constexpr int64_t T0 = 1709618400;  // 05.03.2024 06:00 UTC

std::string Boot(int64_t t) { return Record(BOOT_TIME, 0, "~", "reboot", t); }
std::string Shutdown(int64_t t) { return Record(RUN_LVL, 0, "~", "shutdown", t); }
std::string In(const char* line, const char* user, int64_t t) { return Record(USER_PROCESS, 1, line, user, t); }
std::string Out(const char* line, int64_t t) { return Record(DEAD_PROCESS, 1, line, "", t); }

std::vector<Login> Logins(const std::string& bytes) {
  std::vector<UtmpRecord> records;
  size_t damaged = 0;
  EXPECT_EQ(ParseUtmp(bytes, records, damaged), 0);
  return PairLogins(records);
}

TEST(Logins, EachEndsAsTheRecordsAfterItSay) {
  const std::string wtmp = Boot(T0) + In("pts/0", "alice", T0 + H) + In("pts/1", "alice", T0 + 2 * H) +
                           Out("pts/0", T0 + 3 * H) + In("tty1", "bob", T0 + 3 * H) + Shutdown(T0 + 4 * H) +
                           Boot(T0 + 5 * H) + In("pts/0", "alice", T0 + 5 * H + 1800) + In("pts/0", "alice", T0 + 6 * H) +
                           Boot(T0 + 7 * H) + In("pts/2", "alice", T0 + 7 * H + 1800);
  const std::vector<Login> got = Logins(wtmp);
  const struct {
    const char* line;
    int64_t from, to;
    Login::End end;
  } want[] = {
      {"pts/2", T0 + 7 * H + 1800, 0, Login::End::None},
      {"pts/0", T0 + 6 * H, T0 + 7 * H, Login::End::Crash},
      {"pts/0", T0 + 5 * H + 1800, T0 + 6 * H, Login::End::Logout},  // the next login on its line
      {"tty1", T0 + 3 * H, T0 + 4 * H, Login::End::Down},
      {"pts/1", T0 + 2 * H, T0 + 4 * H, Login::End::Down},
      {"pts/0", T0 + H, T0 + 3 * H, Login::End::Logout},
  };
  ASSERT_EQ(got.size(), std::size(want));
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].line, want[i].line) << i;
    EXPECT_EQ(got[i].from, want[i].from) << i;
    EXPECT_EQ(got[i].end, want[i].end) << i;
    if (want[i].end != Login::End::None) {
      EXPECT_EQ(got[i].to, want[i].to) << i;
    }
  }
  // alice's use: her terminals at once count once; the crashed and the open login are left out
  const std::vector<Span> use = UseOfUser(got, "alice");
  ASSERT_EQ(use.size(), 2u);
  EXPECT_EQ(use[0].from, T0 + H);
  EXPECT_EQ(use[0].to, T0 + 4 * H);
  EXPECT_EQ(use[1].from, T0 + 5 * H + 1800);
  EXPECT_EQ(use[1].to, T0 + 6 * H);
  EXPECT_EQ(UseOfUser(got, "bob").size(), 1u);
  EXPECT_TRUE(UseOfUser(got, "carol").empty());
}

TEST(Logins, DamagedRecordsAndFilesThatAreNone) {
  std::string damagedType = Out("pts/0", T0 + H);
  damagedType[0] = 0x77;  // a type utmp has not
  const std::string good = In("pts/0", "alice", T0) + damagedType + Out("pts/0", T0 + 2 * H);
  std::vector<UtmpRecord> records;
  size_t damaged = 0;
  // a damaged record whose user is empty is read as a logout, as the login lists read it
  ASSERT_EQ(ParseUtmp(good, records, damaged), 0);
  EXPECT_EQ(damaged, 1u);
  EXPECT_EQ(PairLogins(records).front().to, T0 + H);
  // a record cut short at the end is left out
  ASSERT_EQ(ParseUtmp(good + std::string(100, '\0'), records, damaged), 0);
  EXPECT_EQ(records.size(), 3u);
  EXPECT_EQ(damaged, 2u);
  EXPECT_EQ(ParseUtmp("", records, damaged), 0);
  EXPECT_TRUE(records.empty());
  const std::string text(2 * UtmpRecordSize, 'x');
  for (const std::string& none : {std::string("hello\n"), text, damagedType + damagedType + good.substr(0, 384)})
    EXPECT_EQ(ParseUtmp(none, records, damaged), ErrTypeMismatch) << none.size();
}

}  // namespace
