/*
 * Checks what the start and end of a session do to the state record and the day list, first on
 * plain records and local times, then through the locked step on real files. Expected records are
 * mostly compared as the bytes that would be written, so the format is covered along with the
 * values. The file tests run in a temporary current directory under a set clock, because the step
 * opens its files by bare name and reads the time itself.
 */
#include "session/SESSION.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "timedata/ERRCODES.h"
#include "timedata/TESTCLK.h"

namespace {

// Begun at 29730 seconds, which is 08:15:30, with 3720 seconds (01:02:00) already counted that
// day, in its second session.
const StateRecord kExample{"03-03-1994", 29730, 3720, "123:04:05", 2};

LocalTime At(int month, int day, int h, int m, int s, int hundredths = 0) {
  return LocalTime{1994, month, day, h, m, s, hundredths};
}

std::string Bytes(const SessionChange& c) {
  return StateRecordBytes(c.record) + (c.closesDay ? "| " + DayListEntryBytes(c.entry) : "");
}

TEST(EndSession, WorkedExamples) {
  // 10:00:00 is 36000, so the session adds 6270 seconds: 3720 + 6270 = 9990, and the total grows
  // by 1:44:30.
  EXPECT_EQ(Bytes(EndSession(kExample, At(3, 3, 10, 0, 0))),
            StateRecordBytes({"03-03-1994", 29730, 9990, "124:48:35", 2}));
  // Midnight splits the session: 86400 - 29730 = 56670 seconds go to 3 March, making 60390 or
  // 16:46:30 with the 3720 before, and 1800 go to 4 March. The total takes both parts, 16:14:30.
  EXPECT_EQ(Bytes(EndSession(kExample, At(3, 4, 0, 30, 0))),
            StateRecordBytes({"03-04-1994", 0, 1800, "139:18:35", 1}) + "| " +
                DayListEntryBytes({"03.03.1994", "16:46:30", 2}));
}

// In the row ending at 23:59:59,50 the half second counts as a full one: 86400 seconds on top of
// the 100 already there make 86500.
TEST(EndSession, Totals) {
  const struct {
    StateRecord old;
    LocalTime now;
    int32_t dayTotal;
    const char* grandTotal;
  } cases[] = {
      {{"03-03-1994", 36000, 0, "0:59:59", 1}, At(3, 3, 10, 0, 1), 1, "1:00:00"},     // both carries
      {{"03-03-1994", 29730, 0, "", 1}, At(3, 3, 10, 0, 0), 6270, "1:44:30"},         // empty total
      {{"03-03-1994", 29730, 0, "9:15:30", 1}, At(3, 3, 10, 0, 0), 6270, "11:00:00"}, // 7 -> 8 characters
      {{"03-03-1994", 0, 100, "1:00:00", 1}, At(3, 3, 23, 59, 59, 50), 86500, "25:00:00"},  // 24:00:00
      // the clock set back below the start: nothing is counted
      {{"03-03-1994", 36000, 500, "1:00:00", 1}, At(3, 3, 9, 0, 0), 500, "1:00:00"},
  };
  for (const auto& c : cases) {
    const SessionChange r = EndSession(c.old, c.now);
    EXPECT_FALSE(r.closesDay);
    EXPECT_EQ(r.record.dayTotal, c.dayTotal) << c.old.grandTotal;
    EXPECT_EQ(r.record.grandTotal, c.grandTotal) << c.old.grandTotal;
    // An end within the day changes only the totals; start and count stay for the record's next
    // step.
    EXPECT_EQ(r.record.sessionStart, c.old.sessionStart);
    EXPECT_EQ(r.record.sessionCount, c.old.sessionCount);
  }
}

TEST(EndSession, WithoutANewStartCountsAgainFromTheSameStart) {
  const SessionChange first = EndSession(kExample, At(3, 3, 10, 0, 0));
  // The start is still 08:15:30, so the second end adds the whole 6280 seconds again, not just the
  // 10 since the first.
  const SessionChange second = EndSession(first.record, At(3, 3, 10, 0, 10));
  EXPECT_EQ(second.record.dayTotal, 9990 + 6280);
  EXPECT_EQ(second.record.grandTotal, "126:33:15");
}

TEST(BeginSession, SameDayAndNewDay) {
  const SessionChange same = BeginSession(kExample, At(3, 3, 11, 0, 0, 60));
  // 60 hundredths round up, hence 39601 for 11:00:00. The day's 3720 seconds stay and the count
  // goes from 2 to 3.
  EXPECT_EQ(Bytes(same), StateRecordBytes({"03-03-1994", 39601, 3720, "123:04:05", 3}));
  // a record several days old is closed as one entry for its own date
  const SessionChange later = BeginSession(kExample, At(3, 9, 7, 0, 0));
  EXPECT_EQ(Bytes(later), StateRecordBytes({"03-09-1994", 25200, 0, "123:04:05", 1}) + "| " +
                              DayListEntryBytes({"03.03.1994", "01:02:00", 2}));
}

TEST(BeginSession, FirstRecordOfASetUpDirectoryAddsNoDay) {
  const SessionChange c = BeginSession({"03-03-1994", 0, 0, "", 0}, At(3, 3, 8, 0, 0));
  EXPECT_FALSE(c.closesDay);
  EXPECT_EQ(Bytes(c), StateRecordBytes({"03-03-1994", 28800, 0, "", 1}));
}

// The locked file step, in a directory of its own.
class StepInDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vksession.XXXXXX";
    // mkdtemp writes the final name into tmpl itself, so it has to be a writable array.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // With a null buffer getcwd allocates the path; TearDown frees it after changing back.
    old_ = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    TestClockSet(1994, 3, 4, 0, 30, 0);
  }
  void TearDown() override {
    TestClockRelease();
    ASSERT_EQ(chdir(old_), 0);
    free(old_);
    std::system(("rm -rf " + dir_).c_str());
  }
  // A file that cannot be opened reads as an empty string, so absence is tested with access
  // instead.
  static std::string Get(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir_;
  char* old_ = nullptr;
};

TEST_F(StepInDir, AppendsTheDayThenReplacesTheState) {
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // the step reads it.
  std::ofstream("vkdaten.dax", std::ios::binary) << StateRecordBytes(kExample);
  const SessionError err = RunSessionStep(EndSession, DayListLower);
  ASSERT_EQ(err.code, 0);
  EXPECT_EQ(Get("vkdaten.dax"), StateRecordBytes({"03-04-1994", 0, 1800, "139:18:35", 1}));
  EXPECT_EQ(Get("vkliste.dax"), DayListEntryBytes({"03.03.1994", "16:46:30", 2}));
}

TEST_F(StepInDir, AGivenEndIsBookedUnlessASessionBeganAfterIt) {
  const LocalTime end = At(3, 3, 23, 0, 0);
  std::ofstream("vkdaten.dax", std::ios::binary) << StateRecordBytes(kExample);
  ASSERT_EQ(RunSessionStep(EndSession, DayListLower, &end).code, 0);
  // The given end wins over the clock's 4 March: 23:00 is 82800, less 29730 gives 53070, plus 3720
  // gives 56790, and the record stays on 3 March.
  EXPECT_EQ(Get("vkdaten.dax"), StateRecordBytes({"03-03-1994", 29730, 56790, "137:48:35", 2}));
  // a session begun at 23:30 after the end was typed ends now instead
  std::ofstream("vkdaten.dax", std::ios::binary) << StateRecordBytes({"03-03-1994", 84600, 0, "1:00:00", 1});
  // 84600 is 23:30, later than the given 23:00, so the clock's 00:30 is used: 1800 seconds on each
  // side of midnight, one hour on the total.
  ASSERT_EQ(RunSessionStep(EndSession, DayListLower, &end).code, 0);
  EXPECT_EQ(Get("vkdaten.dax"), StateRecordBytes({"03-04-1994", 0, 1800, "2:00:00", 1}));
}

TEST(SessionStartOf, DateAndTimeOfTheRecord) {
  const LocalTime t = SessionStartOf(kExample);
  EXPECT_FALSE(LocalTimeBefore(t, At(3, 3, 8, 15, 30)) || LocalTimeBefore(At(3, 3, 8, 15, 30), t));
  EXPECT_TRUE(LocalTimeBefore(SessionStartOf({"", 100, 0, "", 0}), At(1, 1, 0, 0, 0)));
}

TEST_F(StepInDir, NothingWrittenOnAFailure) {
  SessionError err = RunSessionStep(EndSession, DayListLower);
  EXPECT_EQ(err.code, ErrFileNotFound);
  EXPECT_EQ(err.file, "VKDATEN.DAX");
  // The record breaks off after its second field. It is dated the day before the set clock, so a
  // start that went through would have listed that day; the checks below show that neither file
  // was touched.
  std::ofstream("VKDATEN.DAX", std::ios::binary) << "03-03-1994\r\n 29730 \r\n";
  err = RunSessionStep(BeginSession, DayListUpper);
  EXPECT_EQ(err.code, ErrInputPastEnd);
  EXPECT_EQ(Get("VKDATEN.DAX"), "03-03-1994\r\n 29730 \r\n");
  EXPECT_NE(access("VKLISTE.DAX", F_OK), 0);
}

}  // namespace
