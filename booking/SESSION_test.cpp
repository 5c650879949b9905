/*
 * Checks the booking arithmetic of session starts and ends, first as pure functions and then as
 * the locked step on real files. The pure tests build a record, a local time and, where needed,
 * clock readings with a journal by hand, and compare the resulting record and closed days as the
 * bytes the files would hold. The file tests write the state file, run a step under a test clock
 * and read back what is on disk. The time zone is shared by the whole process: it is UTC from
 * start-up, and a test that changes it has to put it back before the next one runs.
 */
#include "booking/SESSION.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "timedata/ERRCODES.h"
#include "timedata/TESTCLK.h"
#include "timedata/TESTDIR.h"

namespace {

// The session's days are local days: these tests count them in UTC.
const bool kUtc = (setenv("TZ", "UTC", 1), tzset(), true);

// The start is 08:15:30 (29730 s) and the day already holds 01:02:00 (3720 s). The grand total of
// 123:04:05 includes those 3720 s, so closing this day must not add them a second time.
const StateRecord kExample{DayNumber(1994, 3, 3), 29730, 3720, "123:04:05", 2};

// Fixes the year to 1994 and leaves isDst at its default. The tests that need a given side of a
// repeated hour set it themselves.
LocalTime At(int month, int day, int h, int m, int s, int hundredths = 0) {
  return LocalTime{1994, month, day, h, m, s, hundredths};
}

// Puts the record and the closed days into one string, so a single comparison also catches an
// entry too many, one missing or one out of order. It does not look at writes, so a change that
// must not be written needs its own check.
std::string Bytes(const SessionChange& c) {
  std::string bytes = StateRecordBytes(c.record);
  for (const DayListEntry& e : c.closedDays) bytes += "| " + DayListEntryBytes(e);
  return bytes;
}

// Joins the log lines with " | " between them only; a change without log lines gives an empty
// string.
std::string Lines(const SessionChange& c) {
  std::string out;
  for (const LogLine& l : c.logLines) out += (out.empty() ? "" : " | ") + LogLineText(l);
  return out;
}

// Same day: 36000 - 29730 = 6270 s, so the day goes from 3720 to 9990 and the total grows by
// 1:44:30. Across midnight: 86400 - 29730 = 56670 s go to the 3rd, which closes with 60390 s
// (16:46:30), and 1800 s to the 4th. The total grows by both parts, 58470 s, and the new day
// starts with one session and its start at 0.
TEST(EndSession, WorkedExamples) {
  EXPECT_EQ(Bytes(EndSession(kExample, At(3, 3, 10, 0, 0))),
            StateRecordBytes({DayNumber(1994, 3, 3), 29730, 9990, "124:48:35", 2}));
  EXPECT_EQ(Bytes(EndSession(kExample, At(3, 4, 0, 30, 0))),
            StateRecordBytes({DayNumber(1994, 3, 4), 0, 1800, "139:18:35", 1}) + "| " +
                DayListEntryBytes({"03.03.1994", "16:46:30", 2}));
}

TEST(EndSession, Totals) {
  // The case with 50 hundredths pins the rounding: 23:59:59.50 counts as 24:00:00, so a start at 0
  // gives 86400 s and the day 100 + 86400 = 86500, still on the old date with no day closed.
  const struct {
    StateRecord old;
    LocalTime now;
    int32_t dayTotal;
    const char* grandTotal;
  } cases[] = {
      {{DayNumber(1994, 3, 3), 36000, 0, "0:59:59", 1}, At(3, 3, 10, 0, 1), 1, "1:00:00"},     // both carries
      {{DayNumber(1994, 3, 3), 29730, 0, "", 1}, At(3, 3, 10, 0, 0), 6270, "1:44:30"},         // empty total
      {{DayNumber(1994, 3, 3), 29730, 0, "9:15:30", 1}, At(3, 3, 10, 0, 0), 6270, "11:00:00"}, // 7 -> 8 characters
      {{DayNumber(1994, 3, 3), 0, 100, "1:00:00", 1}, At(3, 3, 23, 59, 59, 50), 86500, "25:00:00"},  // 24:00:00
      // the clock set back below the start: nothing is counted
      {{DayNumber(1994, 3, 3), 36000, 500, "1:00:00", 1}, At(3, 3, 9, 0, 0), 500, "1:00:00"},
  };
  for (const auto& c : cases) {
    const SessionChange r = EndSession(c.old, c.now);
    EXPECT_TRUE(r.closedDays.empty());
    EXPECT_EQ(r.record.dayTotal, c.dayTotal) << c.old.grandTotal;
    EXPECT_EQ(r.record.grandTotal, c.grandTotal) << c.old.grandTotal;
    // An end on the same day leaves the start and the session count as they were; only a begin
    // changes them.
    EXPECT_EQ(r.record.sessionStart, c.old.sessionStart);
    EXPECT_EQ(r.record.sessionCount, c.old.sessionCount);
  }
}

// A state record in a table of cases: g++ 12 at -O3 warns falsely of an
// uninitialised total when an array of cases holds StateRecords themselves.
struct RecordRow {
  int64_t day;
  int32_t sessionStart, dayTotal;
  const char* grandTotal;
  int16_t sessionCount;
  // Lets a row stand wherever a StateRecord is expected, as in the calls of EndSession, NewJournal
  // and EndStep. Each use builds a fresh record.
  operator StateRecord() const { return StateRecord{day, sessionStart, dayTotal, grandTotal, sessionCount}; }
};

// The session's real length on the local days it touched.
TEST(EndSession, RealTimeOnLocalDays) {
  // An empty bytes field means that the change must say writes = false; the record in it is then
  // not compared.
  struct Case {
    const char* what;
    const char* tz;
    RecordRow old;
    LocalTime now;
    std::string bytes;  // record, then "| " and each list entry
  };
  // Chooses which pass of a repeated autumn hour a local time means: 0 is the second one, in
  // winter time. Without it 02:20 on 25.10.2026 would be ambiguous.
  auto dst = [](LocalTime t, int isDst) { t.isDst = isDst; return t; };
  // Traced for the repeated hour: a start of 9000 s is 02:30, which occurs twice. With an end at
  // 02:40 winter time the later 02:30 fits and 600 s count. With an end at 02:20 winter time the
  // later one would lie after the end, so the earlier, in summer time, is taken and 50 minutes
  // (3000 s) count.
  const Case cases[] = {
      {"four midnights", "UTC", {DayNumber(1994, 3, 1), 79200, 0, "0:00:00", 1}, At(3, 5, 2, 0, 0),
       StateRecordBytes({DayNumber(1994, 3, 5), 0, 7200, "76:00:00", 1}) + "| " + DayListEntryBytes({"01.03.1994", "02:00:00", 1}) +
           "| " + DayListEntryBytes({"02.03.1994", "24:00:00", 1}) + "| " + DayListEntryBytes({"03.03.1994", "24:00:00", 1}) +
           "| " + DayListEntryBytes({"04.03.1994", "24:00:00", 1})},
      {"spring night: 01:30 to 03:30 is an hour", "Europe/Berlin", {DayNumber(2026, 3, 29), 5400, 100, "1:00:00", 1},
       LocalTime{2026, 3, 29, 3, 30, 0}, StateRecordBytes({DayNumber(2026, 3, 29), 5400, 3700, "2:00:00", 1})},
      {"the spring day is 23 hours long", "Europe/Berlin", {DayNumber(2026, 3, 28), 82800, 0, "", 1},
       LocalTime{2026, 3, 30, 1, 0, 0},
       StateRecordBytes({DayNumber(2026, 3, 30), 0, 3600, "25:00:00", 1}) + "| " + DayListEntryBytes({"28.03.2026", "01:00:00", 1}) +
           "| " + DayListEntryBytes({"29.03.2026", "23:00:00", 1})},
      {"autumn night: 01:50 summer to 02:20 winter time", "Europe/Berlin", {DayNumber(2026, 10, 25), 6600, 0, "", 1},
       dst(LocalTime{2026, 10, 25, 2, 20, 0}, 0), StateRecordBytes({DayNumber(2026, 10, 25), 6600, 5400, "1:30:00", 1})},
      {"the autumn day is 25 hours long", "Europe/Berlin", {DayNumber(2026, 10, 24), 82800, 0, "", 1},
       LocalTime{2026, 10, 26, 0, 0, 0},
       StateRecordBytes({DayNumber(2026, 10, 26), 0, 0, "26:00:00", 1}) + "| " + DayListEntryBytes({"24.10.2026", "01:00:00", 1}) +
           "| " + DayListEntryBytes({"25.10.2026", "25:00:00", 1})},
      {"a start in the repeated hour: its later meaning", "Europe/Berlin", {DayNumber(2026, 10, 25), 9000, 0, "", 1},
       dst(LocalTime{2026, 10, 25, 2, 40, 0}, 0), StateRecordBytes({DayNumber(2026, 10, 25), 9000, 600, "0:10:00", 1})},
      {"... unless that lies after the end", "Europe/Berlin", {DayNumber(2026, 10, 25), 9000, 0, "", 1},
       dst(LocalTime{2026, 10, 25, 2, 20, 0}, 0), StateRecordBytes({DayNumber(2026, 10, 25), 9000, 3000, "0:50:00", 1})},
      {"set back past midnight: the record is dated after today", "UTC", {DayNumber(1994, 3, 4), 600, 900, "1:00:00", 2},
       At(3, 3, 23, 20, 0), ""},
      {"set back past midnight: the end before the start", "UTC", {DayNumber(1994, 3, 3), 85200, 900, "1:00:00", 2},
       At(3, 3, 23, 20, 0), ""},
  };
  const char* saved = std::getenv("TZ");
  // The value is copied because setenv may invalidate the pointer getenv returned. From here on
  // that pointer only tells whether TZ was set at all.
  const std::string before = saved ? saved : "";
  for (const Case& c : cases) {
    setenv("TZ", c.tz, 1);
    // The C library has to reread TZ after each change, or the local time conversions could go on
    // using the zone of the case before.
    tzset();
    const SessionChange r = EndSession(c.old, c.now);
    EXPECT_EQ(r.writes ? Bytes(r) : "", c.bytes) << c.what;
  }
  // A TZ that was not set is unset again rather than set to an empty string, which the library
  // would take as a zone of its own.
  if (saved) setenv("TZ", before.c_str(), 1); else unsetenv("TZ");
  tzset();
}

TEST(EndSession, SleptSpansAreNotCounted) {
  // a suspend from Friday 18:00 to Monday 08:00 (UTC)
  const int64_t fri = DayNumber(1994, 3, 4);
  // Local midnights are turned into points of real time here, so the zone has to be in force when
  // the span is built.
  const Span weekend{MidnightOf(fri) + 18 * 3600, MidnightOf(fri + 3) + 8 * 3600};
  // The start at 09:00 gives Friday 9 hours up to the suspend, and Monday has 2 hours from 08:00
  // to 10:00. Saturday and Sunday lie wholly inside the span and get no entry, not even one of
  // zero length.
  const SessionChange r = EndSessionAwake({DayNumber(1994, 3, 4), 32400, 0, "1:00:00", 1}, At(3, 7, 10, 0, 0), {weekend});
  EXPECT_EQ(Bytes(r), StateRecordBytes({DayNumber(1994, 3, 7), 0, 7200, "12:00:00", 1}) + "| " +
                          DayListEntryBytes({"04.03.1994", "09:00:00", 1}));
  EXPECT_EQ(r.booked, 11 * 3600);
}

TEST(Limits, CountsAndTotalsStopAtTheLargestReadableValue) {
  // 32767 is the largest value of the 16-bit session count, so one more begin has to leave it
  // there instead of wrapping to a negative number.
  const SessionChange begun = BeginSession({DayNumber(1994, 3, 3), 0, 0, "", 32767}, At(3, 3, 8, 0, 0));
  EXPECT_EQ(begun.record.sessionCount, 32767);
  // 99999:30:00 plus one hour would need a sixth digit for the hours; the total stops at
  // 99999:59:59.
  const SessionChange ended = EndSession({DayNumber(1994, 3, 3), 0, 0, "99999:30:00", 1}, At(3, 3, 1, 0, 0));
  EXPECT_EQ(ended.record.grandTotal, "99999:59:59");
}

TEST(BeginSession, ARecordFromTheFutureKeepsItsDate) {
  // the clock stands behind the record: which of the two was wrong the end tells
  const SessionChange c = BeginSession({DayNumber(1994, 3, 5), 30000, 3720, "5:00:00", 2}, At(3, 4, 8, 0, 0));
  // The time of day is still taken from the clock (08:00, 28800 s) and the session is counted, 2
  // to 3. Only the date stays, and no day is closed.
  EXPECT_EQ(Bytes(c), StateRecordBytes({DayNumber(1994, 3, 5), 28800, 3720, "5:00:00", 3}));
}

TEST(EndSession, WithoutANewStartCountsAgainFromTheSameStart) {
  const SessionChange first = EndSession(kExample, At(3, 3, 10, 0, 0));
  // The first end left sessionStart at 08:15:30, so the second counts 36010 - 29730 = 6280 s from
  // there and adds them to the 9990 already booked.
  const SessionChange second = EndSession(first.record, At(3, 3, 10, 0, 10));
  EXPECT_EQ(second.record.dayTotal, 9990 + 6280);
  EXPECT_EQ(second.record.grandTotal, "126:33:15");
}

TEST(BeginSession, SameDayAndNewDay) {
  // 11:00:00.60 rounds to 39601 s. On the same day a begin only sets the start and raises the
  // count; day total and grand total stay.
  const SessionChange same = BeginSession(kExample, At(3, 3, 11, 0, 0, 60));
  EXPECT_EQ(Bytes(same), StateRecordBytes({DayNumber(1994, 3, 3), 39601, 3720, "123:04:05", 3}));
  // a record several days old is closed as one entry for its own date
  const SessionChange later = BeginSession(kExample, At(3, 9, 7, 0, 0));
  // The grand total does not move when the old day is closed, since it held the 3720 s already.
  // The days from the 4th to the 8th get no entries: a begin closes the record's own day only.
  EXPECT_EQ(Bytes(later), StateRecordBytes({DayNumber(1994, 3, 9), 25200, 0, "123:04:05", 1}) + "| " +
                              DayListEntryBytes({"03.03.1994", "01:02:00", 2}));
}

TEST(BeginSession, FirstRecordOfASetUpDirectoryAddsNoDay) {
  // A count of 0 marks a record on which no session has run yet. The first begin makes it 1, and
  // an empty grand total stays empty.
  const SessionChange c = BeginSession({DayNumber(1994, 3, 3), 0, 0, "", 0}, At(3, 3, 8, 0, 0));
  EXPECT_TRUE(c.closedDays.empty());
  EXPECT_EQ(Bytes(c), StateRecordBytes({DayNumber(1994, 3, 3), 28800, 0, "", 1}));
}

// The locked file step, in a directory of its own.
class StepInDir : public ::testing::Test {
 protected:
  // The clock stands at 00:30 on 4 March, half an hour into the day after kExample's date. An end
  // at the clock's time therefore closes 3 March and books 1800 s to the new day.
  void SetUp() override {
    dir_ = TestDirEnter();
    TestClockSet(1994, 3, 4, 0, 30, 0);
  }
  void TearDown() override {
    TestClockRelease();
    TestDirLeave();
  }
  std::string dir_;
};

TEST_F(StepInDir, AppendsTheDayThenReplacesTheState) {
  // The state file is spelled in lower case here; the step has to find it and put the new record
  // under that same name. The stream is a temporary, closed at the end of the statement, so the
  // bytes are on disk before the step reads them.
  std::ofstream("vkdaten.dax", std::ios::binary) << StateRecordBytes(kExample);
  const SessionError err = RunSessionStep(EndStep, DayListLower);
  ASSERT_EQ(err.code, 0);
  EXPECT_EQ(TestFileRead("vkdaten.dax"), StateRecordBytes({DayNumber(1994, 3, 4), 0, 1800, "139:18:35", 1}));
  EXPECT_EQ(TestFileRead("vkliste.dax"), DayListEntryBytes({"03.03.1994", "16:46:30", 2}));
}

// The list already ends with the day being closed: the total follows what
// the list holds, so that list and total never drift apart.
TEST_F(StepInDir, ADayListedAlreadyCountsInTheTotalAsListed) {
  // By the rule, old total + booked is 139:18:35, and the step's own figure for 3 March is
  // 16:46:30, which leaves 122:32:05. A listed 16:46:30 brings it back to 139:18:35, and a listed
  // 01:02:00 gives 123:34:05. The entry of 05:00:00 has one session where the record has two, so
  // it is not this record's and nothing is added.
  const struct {
    const char* why;
    DayListEntry listed;
    const char* total;
  } cases[] = {
      // an end killed after its append, the same end again
      {"same figures", {"03.03.1994", "16:46:30", 2}, "139:18:35"},
      // a start closed the day with its day total and failed before its commit
      {"a start's figures", {"03.03.1994", "01:02:00", 2}, "123:34:05"},
      // listed before this record was written (the clock set back onto it): in the total already
      {"counted already", {"03.03.1994", "05:00:00", 1}, "122:32:05"},
  };
  for (const auto& c : cases) {
    // Both files are written anew for each case, since the step replaced the state file in the
    // case before.
    std::ofstream("vkdaten.dax", std::ios::binary) << StateRecordBytes(kExample);
    std::ofstream("vkliste.dax", std::ios::binary) << DayListEntryBytes(c.listed);
    ASSERT_EQ(RunSessionStep(EndStep, DayListLower).code, 0) << c.why;
    EXPECT_EQ(TestFileRead("vkdaten.dax"), StateRecordBytes({DayNumber(1994, 3, 4), 0, 1800, c.total, 1})) << c.why;
    EXPECT_EQ(TestFileRead("vkliste.dax"), DayListEntryBytes(c.listed)) << c.why;
  }
}

TEST_F(StepInDir, AGivenEndIsBookedUnlessASessionBeganAfterIt) {
  const LocalTime end = At(3, 3, 23, 0, 0);
  std::ofstream("vkdaten.dax", std::ios::binary) << StateRecordBytes(kExample);
  // The typed 23:00 is used although the clock already shows the 4th: 82800 - 29730 = 53070 s go
  // onto the 3720, and 3 March stays open as the record's day.
  ASSERT_EQ(RunSessionStep(EndStep, DayListLower, &end).code, 0);
  EXPECT_EQ(TestFileRead("vkdaten.dax"), StateRecordBytes({DayNumber(1994, 3, 3), 29730, 56790, "137:48:35", 2}));
  // a session begun at 23:30 after the end was typed ends now instead
  std::ofstream("vkdaten.dax", std::ios::binary) << StateRecordBytes({DayNumber(1994, 3, 3), 84600, 0, "1:00:00", 1});
  // The record now starts at 23:30, later than the typed 23:00, so the clock's 00:30 is the end:
  // 1800 s before midnight and 1800 s after it.
  ASSERT_EQ(RunSessionStep(EndStep, DayListLower, &end).code, 0);
  EXPECT_EQ(TestFileRead("vkdaten.dax"), StateRecordBytes({DayNumber(1994, 3, 4), 0, 1800, "2:00:00", 1}));
}

// Readings of the machine's clocks at a local time of 1994 (UTC).
Reading Clocks(int month, int day, int h, int m, int64_t bootS, int64_t monoS, const char* boot = "boot-a") {
  // The two machine clocks are given in seconds and stored in milliseconds. The first runs on
  // while the machine sleeps and the second stands still, so the growth of the gap between them is
  // the time slept.
  return Reading{boot, EpochOfReading(At(month, day, h, m, 0)), bootS * 1000, monoS * 1000};
}

// Holds only a pointer to the journal, so the caller's journal has to outlive the result. The list
// and log fields stay empty, as if AddListedDay had read nothing.
SessionNow NowWith(const LocalTime& local, const Reading& reading, const Journal* journal) {
  SessionNow now;
  now.local = local;
  now.reading = reading;
  now.journal = journal;
  return now;
}

TEST(BeginStep, ASessionNeverEndedIsBookedUpToItsLastCheckpoint) {
  const StateRecord friday{DayNumber(1994, 3, 4), 32400, 0, "1:00:00", 1};
  const Journal started = NewJournal(friday, Clocks(3, 4, 9, 0, 1000, 1000));
  // Both clocks moved by 31500 s since the start, so all 8:45:00 up to this checkpoint count as
  // awake time.
  const Journal checked = AdvanceJournal(started, Clocks(3, 4, 17, 45, 32500, 32500));
  // the machine crashed; the next morning another boot begins a session
  const SessionNow next = NowWith(At(3, 5, 8, 0, 0), Clocks(3, 5, 8, 0, 60, 60, "boot-b"), &checked);
  // Clock values of another boot cannot be compared with the journal's, so the checkpoint at 17:45
  // is the last proof that the session ran. Friday closes with 08:45:00, and the total goes from
  // 1:00:00 to 9:45:00.
  const SessionChange c = BeginStep(friday, next);
  EXPECT_EQ(Bytes(c), StateRecordBytes({DayNumber(1994, 3, 5), 28800, 0, "9:45:00", 1}) + "| " +
                          DayListEntryBytes({"04.03.1994", "08:45:00", 1}));
  EXPECT_EQ(c.notice, "Sitzung vom 04.03.1994 nicht beendet: bis 17:45:00 gebucht");
  EXPECT_EQ(c.journalUse, SessionChange::JournalUse::Write);
  // The new journal must name the new record, not Friday's; a later end would otherwise not accept
  // it as the journal of its session.
  EXPECT_TRUE(JournalOf(c.journal, c.record));
  EXPECT_EQ(c.journal.bootId, "boot-b");
  // without a checkpoint the unfinished session counts nothing
  const SessionChange bare = BeginStep(friday, NowWith(next.local, next.reading, &started));
  // Friday is still listed, with no time but with its one session, and the total stays at 1:00:00.
  EXPECT_EQ(Bytes(bare), StateRecordBytes({DayNumber(1994, 3, 5), 28800, 0, "1:00:00", 1}) + "| " +
                             DayListEntryBytes({"04.03.1994", "00:00:00", 1}));
  EXPECT_EQ(bare.notice, "Sitzung vom 04.03.1994 nicht beendet: ohne Sicherungspunkt nichts gebucht");
  // the session log gets the booked piece, and the lost session its count
  EXPECT_EQ(Lines(c), "1994-03-04 1994-03-04T09:00:00+00:00 1994-03-04T17:45:00+00:00 31500 - 1 recovered");
  EXPECT_EQ(Lines(bare), "1994-03-04 - - 0 - 1 recovered");
}

TEST(EndStep, TheSleepAcrossMidnightIsLeftOut) {
  // 23:00 to 02:00, suspended 23:40 to 01:40, checkpoints at 23:30 and 01:50
  const StateRecord record{DayNumber(1994, 3, 3), 82800, 0, "", 1};
  Journal j = NewJournal(record, Clocks(3, 3, 23, 0, 1000, 1000));
  j = AdvanceJournal(j, Clocks(3, 3, 23, 30, 2800, 2800));
  // Since the checkpoint at 23:30 the first clock moved by 8400 s and the second by 1200 s, so
  // 7200 s were slept. The 20 minutes awake come out as ten on each side of the sleep, which puts
  // it from 23:40 to 01:40.
  j = AdvanceJournal(j, Clocks(3, 4, 1, 50, 11200, 4000));
  // The gap does not grow after the last checkpoint, so the ten minutes up to 02:00 count in full:
  // 2400 s for the 3rd and 1200 s for the 4th.
  const SessionChange c = EndStep(record, NowWith(At(3, 4, 2, 0, 0), Clocks(3, 4, 2, 0, 11800, 4600), &j));
  EXPECT_EQ(Bytes(c), StateRecordBytes({DayNumber(1994, 3, 4), 0, 1200, "1:00:00", 1}) + "| " +
                          DayListEntryBytes({"03.03.1994", "00:40:00", 1}));
  EXPECT_EQ(c.booked, 3600);
  EXPECT_EQ(c.journalUse, SessionChange::JournalUse::Remove);
  // each day's piece from its first to its last awake second
  EXPECT_EQ(Lines(c), "1994-03-03 1994-03-03T23:00:00+00:00 1994-03-03T23:40:00+00:00 2400 - 1 recorded | "
                      "1994-03-04 1994-03-04T01:40:00+00:00 1994-03-04T02:00:00+00:00 1200 - 1 recorded");
  // no journal: the time between start and end counts
  const SessionChange plain = EndStep(record, NowWith(At(3, 4, 2, 0, 0), Reading{}, nullptr));
  // An empty reading and no journal leave only the wall clock to go by, and the sleep counts as
  // session time.
  EXPECT_EQ(plain.booked, 3 * 3600);
}

TEST(EndStep, ADateTheClockShowedOnlyWhileWrongIsNotListed) {
  // begun while the clock still showed its firmware's date, then corrected
  const StateRecord record{DayNumber(2000, 1, 1), 28800, 0, "1:00:00", 1};
  const LocalTime begun{2000, 1, 1, 8, 0, 0}, now{2026, 12, 24, 10, 0, 0};
  const Journal j = NewJournal(record, Reading{"boot-a", EpochOfReading(begun), 100000, 100000});
  // The boot id is the same and the machine clocks moved by 7200 s, while the wall clock jumped by
  // years. The session therefore began two hours before the end, at 08:00 on 24.12.2026, and the
  // record moves to that date without closing the one in 2000.
  const SessionChange c = EndStep(record, NowWith(now, Reading{"boot-a", EpochOfReading(now), 7300000, 7300000}, &j));
  EXPECT_EQ(Bytes(c), StateRecordBytes({DayNumber(2026, 12, 24), 28800, 7200, "3:00:00", 1}));
}

// The journal's start tells the day the session truly began; the record's
// date may be one a wrong clock showed (the machine awake, one boot).
TEST(EndStep, TheRecordGoesWhereTheJournalSaysTheSessionBegan) {
  // Traced for the record dated 5 March with a session from 23:00 on the 4th to 01:00: the 3720 s
  // and three sessions move to the 4th, which closes with 3720 + 3600 = 7320 s (02:02:00). The 5th
  // keeps 3600 s and one session. Its log line of 0 seconds and 0 sessions comes before the new
  // one because the figures logged for that date no longer belong to it.
  const struct {
    const char* what;
    RecordRow record;
    LocalTime begun, now;
    std::string bytes;
    std::string lines;  // the log's, their dates and counts
  } cases[] = {
      {"the record holds this session alone: it moves to that day", {DayNumber(1994, 3, 6), 600, 0, "1:00:00", 1},
       At(3, 5, 23, 0, 0), At(3, 5, 23, 30, 0), StateRecordBytes({DayNumber(1994, 3, 5), 82800, 1800, "1:30:00", 1}),
       "1994-03-05 1800 1"},
      {"an earlier day with other sessions is listed as it stood before", {DayNumber(1994, 3, 4), 30000, 3600, "5:00:00", 3},
       At(3, 5, 8, 0, 0), At(3, 5, 9, 0, 0),
       StateRecordBytes({DayNumber(1994, 3, 5), 28800, 3600, "6:00:00", 1}) + "| " +
           DayListEntryBytes({"04.03.1994", "01:00:00", 2}),
       "1994-03-04 0 2 | 1994-03-05 3600 1"},
      {"dated after the session's day and after today: it moves there with its figures",
       {DayNumber(1994, 3, 6), 30000, 3720, "5:00:00", 3}, At(3, 4, 8, 0, 0), At(3, 4, 9, 0, 0),
       StateRecordBytes({DayNumber(1994, 3, 4), 28800, 7320, "6:00:00", 3}),
       "1994-03-04 3720 3 | 1994-03-04 3600 3"},
      {"dated after the session's day, today that date: its figures and the hour before midnight go to that day",
       {DayNumber(1994, 3, 5), 82800, 3720, "5:00:00", 3}, At(3, 4, 23, 0, 0), At(3, 5, 1, 0, 0),
       StateRecordBytes({DayNumber(1994, 3, 5), 0, 3600, "7:00:00", 1}) + "| " +
           DayListEntryBytes({"04.03.1994", "02:02:00", 3}),
       "1994-03-04 3720 3 | 1994-03-04 3600 3 | 1994-03-05 0 0 | 1994-03-05 3600 1"},
      {"... and over a whole day: no day gets more than its length", {DayNumber(1994, 3, 5), 0, 1800, "5:00:00", 2},
       At(3, 4, 20, 0, 0), At(3, 6, 1, 0, 0),
       StateRecordBytes({DayNumber(1994, 3, 6), 0, 3600, "34:00:00", 1}) + "| " +
           DayListEntryBytes({"04.03.1994", "04:30:00", 2}) + "| " + DayListEntryBytes({"05.03.1994", "24:00:00", 1}),
       "1994-03-04 1800 2 | 1994-03-04 14400 2 | 1994-03-05 0 0 | 1994-03-05 86400 1 | 1994-03-06 3600 1"},
  };
  for (const auto& c : cases) {
    const int64_t from = EpochOfReading(c.begun), to = EpochOfReading(c.now);
    // The journal starts at the true begin, not at the record's date; this disagreement is what
    // each case tests.
    const Journal j = NewJournal(c.record, Reading{"boot-a", from, 1000000, 1000000});
    // Both machine clocks advance by exactly the wall clock's difference, so there is neither
    // sleep nor a clock step, and only the record's date is in doubt.
    const Reading now{"boot-a", to, 1000000 + (to - from) * 1000, 1000000 + (to - from) * 1000};
    const SessionChange change = EndStep(c.record, NowWith(c.now, now, &j));
    EXPECT_EQ(Bytes(change), c.bytes) << c.what;
    std::string lines;
    for (const LogLine& l : change.logLines)
      lines += (lines.empty() ? "" : " | ") + LogLineText(l).substr(0, 10) + " " + std::to_string(l.seconds) + " " +
               std::to_string(l.sessions);
    EXPECT_EQ(lines, c.lines) << c.what;
  }
}

// A session in UTC from 05.03 23:00 to 07.03 00:30 left 05.03 and a full
// 06.03 listed and the record dated 07.03; the next one runs in New York
// from 06.03 20:00. Taken back onto 06.03, the record's half hour, the UTC
// day and the session's 4 hours would make 28:30:00 of a 24-hour day.
TEST(EndStep, NoDayTakenBackHoldsMoreThanItsLength) {
  const char* utcDays =
      "2024-03-05 2024-03-05T23:00:00+00:00 2024-03-06T00:00:00+00:00 3600 - 1 recorded\r\n"
      "2024-03-06 2024-03-06T00:00:00+00:00 2024-03-07T00:00:00+00:00 86400 - 1 recorded\r\n";
  const char* recordDay = "2024-03-07 2024-03-07T00:00:00+00:00 2024-03-07T00:30:00+00:00 1800 - 1 recorded\r\n";
  // The list as the UTC session left it: one hour on 5 March and a full 6 March. The remaining
  // half hour is in the record of 7 March.
  const std::vector<DayListEntry> fullDay{ListEntry(DayNumber(2024, 3, 5), 3600, 1),
                                          ListEntry(DayNumber(2024, 3, 6), 86400, 1)};
  const auto listed = [](const char* date, const char* total, int16_t n) {
    return "| " + DayListEntryBytes({date, total, n});
  };
  const auto record = [](int day, int32_t start, int32_t total, const char* all, int16_t n = 1) {
    return StateRecordBytes({DayNumber(2024, 3, day), start, total, all, n});
  };
  // Cut at New York's midnights, the logged stretch runs from 18:00 on the 5th to 19:30 on the
  // 6th: 6 hours and 19:30:00, and the new session's 4 hours make the 6th 23:30:00. Without the
  // log the 6th would hold 24:00 + 0:30 + 4:00 = 28:30:00, so 4:30:00 go to the 5th, which then
  // has 5:30:00. Either way the total ends at 54:30:00, the old 25:30:00 plus 29 hours.
  const struct {
    const char* what;
    std::vector<DayListEntry> list;
    std::string log;
    int endDay, endHour;  // UTC
    std::string bytes;
    std::string lines;  // the change's log lines: date, seconds, sessions, kind
  } cases[] = {
      {"the log holds those days: their pieces cut at New York's midnights", fullDay,
       std::string(utcDays) + recordDay, 8, 6,
       record(8, 0, 3600, "54:30:00") + listed("05.03.2024", "06:00:00", 1) + listed("06.03.2024", "23:30:00", 2) +
           listed("07.03.2024", "24:00:00", 1),
       "2024-03-05 0 0 removed | 2024-03-05 21600 1 recorded | 2024-03-06 0 0 removed | 2024-03-06 70200 1 recorded | "
       "2024-03-06 14400 2 recorded | 2024-03-07 0 0 removed | 2024-03-07 86400 1 recorded | "
       "2024-03-08 3600 1 recorded"},
      {"... the session ends on 06.03: today so far holds its part", fullDay, std::string(utcDays) + recordDay, 7, 4,
       record(6, 72000, 81000, "28:30:00", 2) + listed("05.03.2024", "06:00:00", 1),
       "2024-03-05 0 0 removed | 2024-03-05 21600 1 recorded | 2024-03-06 0 0 removed | 2024-03-06 70200 1 recorded | "
       "2024-03-06 10800 2 recorded"},
      {"no log: what 06.03 holds beyond its length goes to 05.03", fullDay, "", 8, 6,
       record(8, 0, 3600, "54:30:00") + listed("05.03.2024", "05:30:00", 1) + listed("06.03.2024", "24:00:00", 3) +
           listed("07.03.2024", "24:00:00", 1),
       "2024-03-05 19800 1 set | 2024-03-06 72000 2 set | 2024-03-06 14400 3 recorded | 2024-03-07 0 0 removed | "
       "2024-03-07 86400 1 recorded | 2024-03-08 3600 1 recorded"},
      {"... and today, before its midnight, holds no more than the time since", fullDay, "", 7, 4,
       record(6, 72000, 82800, "28:30:00", 3) + listed("05.03.2024", "05:30:00", 1),
       "2024-03-05 19800 1 set | 2024-03-06 72000 2 set | 2024-03-06 10800 3 recorded"},
      {"06.03 set by hand: its figure is not the log's pieces", {fullDay[0], ListEntry(DayNumber(2024, 3, 6), 86400, 2)},
       std::string(utcDays) + "2024-03-06 - - 86400 - 2 set 1\r\n" + recordDay, 8, 6,
       record(8, 0, 3600, "54:30:00") + listed("05.03.2024", "05:30:00", 1) + listed("06.03.2024", "24:00:00", 4) +
           listed("07.03.2024", "24:00:00", 1),
       "2024-03-05 19800 1 set | 2024-03-06 72000 3 set | 2024-03-06 14400 4 recorded | 2024-03-07 0 0 removed | "
       "2024-03-07 86400 1 recorded | 2024-03-08 3600 1 recorded"},
      {"pieces that overlap (a wrong clock booked them): cut anew 06.03 is still too long",
       {fullDay[0], ListEntry(DayNumber(2024, 3, 6), 93600, 2)},
       std::string(utcDays) + "2024-03-06 2024-03-06T10:00:00+00:00 2024-03-06T12:00:00+00:00 7200 - 2 recorded\r\n" +
           recordDay,
       8, 6,
       record(8, 0, 3600, "54:30:00") + listed("05.03.2024", "07:30:00", 1) + listed("06.03.2024", "24:00:00", 4) +
           listed("07.03.2024", "24:00:00", 1),
       "2024-03-05 27000 1 set | 2024-03-06 72000 3 set | 2024-03-06 14400 4 recorded | 2024-03-07 0 0 removed | "
       "2024-03-07 86400 1 recorded | 2024-03-08 3600 1 recorded"},
      {"over two full days: the excess goes on to the first day with room",
       {ListEntry(DayNumber(2024, 3, 4), 7200, 1), ListEntry(DayNumber(2024, 3, 5), 86400, 1), fullDay[1]}, "", 8, 6,
       record(8, 0, 3600, "54:30:00") + listed("04.03.2024", "06:30:00", 1) + listed("05.03.2024", "24:00:00", 1) +
           listed("06.03.2024", "24:00:00", 3) + listed("07.03.2024", "24:00:00", 1),
       "2024-03-04 23400 1 set | 2024-03-05 86400 1 set | 2024-03-06 72000 2 set | 2024-03-06 14400 3 recorded | "
       "2024-03-07 0 0 removed | 2024-03-07 86400 1 recorded | 2024-03-08 3600 1 recorded"},
      {"the day before not listed: it is, with one session", {ListEntry(DayNumber(2024, 3, 1), 3600, 1), fullDay[1]},
       "", 8, 6,
       record(8, 0, 3600, "54:30:00") + listed("05.03.2024", "04:30:00", 1) + listed("06.03.2024", "24:00:00", 3) +
           listed("07.03.2024", "24:00:00", 1),
       "2024-03-05 16200 1 set | 2024-03-06 72000 2 set | 2024-03-06 14400 3 recorded | 2024-03-07 0 0 removed | "
       "2024-03-07 86400 1 recorded | 2024-03-08 3600 1 recorded"},
  };
  const char* saved = std::getenv("TZ");
  const std::string before = saved ? saved : "";
  // The zone has to be set before the local times below are made: the same instants fall on other
  // dates in UTC.
  setenv("TZ", "America/New_York", 1);
  tzset();
  // Dated 7 March although 20:00 in New York is still the 6th. The 1800 s are the UTC session's
  // last half hour, and the count of 2 includes the session now running.
  const StateRecord old{DayNumber(2024, 3, 7), 72000, 1800, "25:30:00", 2};
  const int64_t from = DayNumber(2024, 3, 7) * 86400 + 3600;  // 06.03 20:00 EST
  const Journal j = NewJournal(old, Reading{"boot-a", from, 1000000, 1000000});
  for (const auto& c : cases) {
    const int64_t to = DayNumber(2024, 3, c.endDay) * 86400 + c.endHour * 3600;
    const Reading reading{"boot-a", to, 1000000 + (to - from) * 1000, 1000000 + (to - from) * 1000};
    SessionNow now = NowWith(LocalOfEpoch(to), reading, &j);
    // Filled by hand with what AddListedDay would have read from the files. tailWhole says that no
    // older entries exist, so a day missing from the tail is missing from the list.
    now.listedTail = c.list;
    now.tailWhole = true;
    now.loggedFrom = DayNumber(2024, 3, 1);
    now.loggedRead = ParseLog(c.log, now.logged) == 0;
    const SessionChange change = EndStep(old, now);
    EXPECT_EQ(Bytes(change), c.bytes) << c.what;
    std::string lines;
    for (const LogLine& l : change.logLines)
      lines += (lines.empty() ? "" : " | ") + LogLineText(l).substr(0, 10) + " " + std::to_string(l.seconds) + " " +
               std::to_string(l.sessions) + " " + PieceKindName(l.kind);
    EXPECT_EQ(lines, c.lines) << c.what;
    // the status line asks for the figures alone: today's are the end's
    now.figuresOnly = true;
    // Only the records are compared, since with figuresOnly the days between are not listed. The
    // limit on a day's length must still apply, or the status line would show other figures than
    // the end then books.
    EXPECT_EQ(StateRecordBytes(EndStep(old, now).record), StateRecordBytes(change.record)) << c.what;
  }
  if (saved) setenv("TZ", before.c_str(), 1); else unsetenv("TZ");
  tzset();
}

TEST(SessionStartOf, DateAndTimeOfTheRecord) {
  const LocalTime t = SessionStartOf(kExample);
  // Neither time being before the other means they are equal: 29730 s is 08:15:30.
  EXPECT_FALSE(LocalTimeBefore(t, At(3, 3, 8, 15, 30)) || LocalTimeBefore(At(3, 3, 8, 15, 30), t));
}

TEST_F(StepInDir, CheckpointsKeepTheJournalOfTheRunningSession) {
  std::string file;
  TestFileWrite(".VKLAUF.DAX.a1B2c3", "half");  // left by a killed checkpoint
  EXPECT_EQ(Checkpoint(file), 0);  // nothing runs: nothing written, the leftover gone
  EXPECT_NE(access(JournalFileName, F_OK), 0);
  EXPECT_NE(access(".VKLAUF.DAX.a1B2c3", F_OK), 0);
  std::ofstream("VKDATEN.DAX", std::ios::binary) << StateRecordBytes({DayNumber(1994, 3, 3), 0, 0, "", 0});
  ASSERT_EQ(RunSessionStep(BeginStep, DayListUpper).code, 0);  // 00:30
  Journal j;
  ASSERT_EQ(ReadJournal(j), 0);
  EXPECT_EQ(j.checkpoints, 0);
  TestClockAdvanceMs(600000);
  EXPECT_EQ(Checkpoint(file), 0);
  // The hour asleep moves the wall clock, but it must show up in the journal as a single slept
  // span and not as session time.
  TestClockSuspendMs(3600000);
  TestClockAdvanceMs(600000);
  EXPECT_EQ(Checkpoint(file), 0);
  ASSERT_EQ(ReadJournal(j), 0);
  EXPECT_EQ(j.checkpoints, 2);
  EXPECT_EQ(j.slept.size(), 1u);
  TestClockAdvanceMs(600000);
  // Three stretches of ten minutes awake make 1800 s, although 90 minutes passed since 00:30. The
  // start of 1800 in the expected record is that time of day, not a length.
  ASSERT_EQ(RunSessionStep(EndStep, DayListLower).code, 0);  // 02:00, an hour of it asleep
  EXPECT_EQ(TestFileRead("VKDATEN.DAX"), StateRecordBytes({DayNumber(1994, 3, 4), 1800, 1800, "0:30:00", 1}));
  EXPECT_NE(access(JournalFileName, F_OK), 0);
  // With the session ended a checkpoint must not create the journal anew, or the next begin could
  // take it for a session that never ended.
  EXPECT_EQ(Checkpoint(file), 0);
  EXPECT_NE(access(JournalFileName, F_OK), 0);
}

// A journal that cannot be read may hold all that is left of a session: it
// stays as it is, the session counts as the record says, and a notice tells.
TEST_F(StepInDir, AJournalThatCannotBeReadIsKept) {
  // A directory under the journal's name makes the read fail whatever rights the test runs with;
  // file permissions would not stop a privileged user.
  ASSERT_EQ(mkdir(JournalFileName, 0700), 0);  // no regular file: cannot be read
  for (SessionStep step : {BeginStep, EndStep}) {
    std::ofstream("VKDATEN.DAX", std::ios::binary) << StateRecordBytes(kExample);
    std::string notice;
    ASSERT_EQ(RunSessionStep(step, DayListUpper, nullptr, &notice).code, 0);
    EXPECT_EQ(notice, "VKLAUF.DAX nicht lesbar: Fehler beim Zugriff auf Pfad/Datei (Fehler 75); bleibt "
                      "unverändert, die Sitzung zählt nach VKDATEN.DAX");
    struct stat st {};
    EXPECT_TRUE(stat(JournalFileName, &st) == 0 && S_ISDIR(st.st_mode));
    // The begin step listed 3 March with 01:02:00. If that entry stayed, the end step would find
    // the day listed and reckon the total with it, giving 123:34:05 instead of the 139:18:35
    // expected below.
    std::remove("VKLISTE.DAX");
  }
  EXPECT_EQ(TestFileRead("VKDATEN.DAX"), StateRecordBytes({DayNumber(1994, 3, 4), 0, 1800, "139:18:35", 1}));
}

TEST_F(StepInDir, NothingWrittenOnAFailure) {
  SessionError err = RunSessionStep(EndStep, DayListLower);
  EXPECT_EQ(err.code, ErrFileNotFound);
  EXPECT_EQ(err.file, "VKDATEN.DAX");
  // The record breaks off after its second line, so reading it runs into the end of the file. The
  // step must report that and leave the bytes as they are.
  std::ofstream("VKDATEN.DAX", std::ios::binary) << "03-03-1994\r\n 29730 \r\n";
  err = RunSessionStep(BeginStep, DayListUpper);
  EXPECT_EQ(err.code, ErrInputPastEnd);
  EXPECT_EQ(TestFileRead("VKDATEN.DAX"), "03-03-1994\r\n 29730 \r\n");
  // The state is read before any day is appended, so neither failure may leave a day list behind.
  EXPECT_NE(access("VKLISTE.DAX", F_OK), 0);
}

}  // namespace
