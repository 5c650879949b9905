// The session log: its lines written and read back, moments with the offset
// of their zone, the replay that gives the day list, and the bisection that
// finds a stretch of days in a long log, checked against reading it whole.
#include "booking/SESSLOG.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "timedata/TESTDIR.h"
#include "timedata/TIMEFORM.h"

namespace {

void UseZone(const char* tz) {
  setenv("TZ", tz, 1);
  tzset();
}

class LogZone : public ::testing::Test {
 protected:
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
};

int64_t Utc(int y, int mo, int d, int h, int mi, int s = 0) { return DayNumber(y, mo, d) * 86400 + h * 3600 + mi * 60 + s; }

TEST_F(LogZone, MomentsCarryTheOffsetInForce) {
  const struct {
    const char* tz;
    int64_t epoch;
    const char* text;
  } rows[] = {
      {"Europe/Berlin", Utc(2024, 3, 5, 7, 0), "2024-03-05T08:00:00+01:00"},
      {"Europe/Berlin", Utc(2024, 7, 5, 6, 0), "2024-07-05T08:00:00+02:00"},
      // the repeated autumn hour: the same wall time, told apart by the offset
      {"Europe/Berlin", Utc(2023, 10, 29, 0, 30), "2023-10-29T02:30:00+02:00"},
      {"Europe/Berlin", Utc(2023, 10, 29, 1, 30), "2023-10-29T02:30:00+01:00"},
      {"America/New_York", Utc(2024, 1, 2, 3, 4, 5), "2024-01-01T22:04:05-05:00"},
      {"Australia/Lord_Howe", Utc(2023, 4, 1, 15, 20), "2023-04-02T01:50:00+10:30"},
      {"Asia/Kathmandu", Utc(2024, 1, 1, 0, 0), "2024-01-01T05:45:00+05:45"},
      {"UTC", Utc(1980, 1, 1, 0, 0), "1980-01-01T00:00:00+00:00"},
  };
  for (const auto& r : rows) {
    UseZone(r.tz);
    EXPECT_EQ(IsoMoment(r.epoch, OffsetAt(r.epoch)), r.text) << r.tz;
    int64_t epoch = 0;
    int32_t offset = 0;
    ASSERT_TRUE(ParseIsoMoment(r.text, epoch, offset)) << r.text;
    EXPECT_EQ(epoch, r.epoch) << r.text;
  }
  int64_t epoch = 0;
  int32_t offset = 0;
  EXPECT_TRUE(ParseIsoMoment("1890-01-01T00:00:00+00:53:28", epoch, offset));
  EXPECT_EQ(offset, 53 * 60 + 28);
  for (const char* bad : {"2024-03-05 08:00:00+01:00", "2024-02-30T08:00:00+01:00", "2024-03-05T24:00:00+01:00",
                          "2024-03-05T08:00:00Z", "2024-03-05T08:00:00+1:00", ""})
    EXPECT_FALSE(ParseIsoMoment(bad, epoch, offset)) << bad;
}

TEST_F(LogZone, LinesReadBackAsWritten) {
  UseZone("Europe/Berlin");
  LogLine timed = TimedLine(DayNumber(2024, 3, 5), Utc(2024, 3, 5, 7, 0), Utc(2024, 3, 5, 11, 0), 13000,
                            PieceKind::Recorded);
  timed.activeSeconds = 9000;
  timed.sessions = 2;
  LogLine set = UntimedLine(DayNumber(2024, 3, 4), 7200, 1, PieceKind::Set);
  set.correction = 12;
  const struct {
    LogLine line;
    const char* text;
  } rows[] = {
      {timed, "2024-03-05 2024-03-05T08:00:00+01:00 2024-03-05T12:00:00+01:00 13000 9000 2 recorded"},
      {set, "2024-03-04 - - 7200 - 1 set 12"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(LogLineText(r.line), r.text);
    LogLine back;
    ASSERT_EQ(ParseLogLine(r.text, back), 0) << r.text;
    EXPECT_EQ(LogLineText(back), r.text);
  }
}

TEST(LogLines, DamagedLinesAreRefused) {
  for (const char* bad : {
           "2024-03-05 - - 0 - 1",                                          // no kind
           "2024-03-05 - - 0 - 1 booked",                                   // no such kind
           "2024-03-05 2024-03-05T08:00:00+01:00 - 0 - 1 recorded",         // one end only
           "2024-03-05 2024-03-05T09:00:00+01:00 2024-03-05T08:00:00+01:00 0 - 1 recorded",  // backwards
           "2024-13-05 - - 0 - 1 set",  "2024-03-05 - - -5 - 1 set", "2024-03-05 - - 0 - 40000 set",
           "2024-03-05 - - 0 - 1 set 0", "2024-03-05  - - 0 - 1 set", "2024-03-05 - - 0 - 1 set 1 2"}) {
    LogLine l;
    EXPECT_NE(ParseLogLine(bad, l), 0) << bad;
  }
  std::vector<LogLine> lines;
  LogDamage where;
  EXPECT_NE(ParseLog("2024-03-05 - - 0 - 1 set\r\n\r\nnonsense\r\n", lines, &where), 0);
  EXPECT_EQ(where.Where(), "Zeile 3");
  lines.clear();
  // an end-of-file mark ends the log, as in every data file
  EXPECT_EQ(ParseLog("2024-03-05 - - 0 - 1 set\r\n\x1a\x1a", lines), 0);
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(LogZone, ReplayAddsPiecesAndASetReplacesTheDay) {
  UseZone("UTC");
  const int64_t d = DayNumber(2024, 3, 5), e = d + 1;
  auto piece = [](int64_t day, int64_t from, int64_t to, int sessions, PieceKind k = PieceKind::Recorded) {
    LogLine l = TimedLine(day, from, to, to - from, k);
    l.sessions = sessions;
    return l;
  };
  const int64_t m = d * 86400;
  const std::vector<LogLine> lines = {
      piece(d, m + 8 * 3600, m + 12 * 3600, 1),
      piece(d, m + 13 * 3600, m + 14 * 3600, 2, PieceKind::Added),
      piece(e, m + 86400 + 3600, m + 86400 + 7200, 1),
      UntimedLine(e, 1800, 3, PieceKind::Set),
      piece(e, m + 86400 + 9 * 3600, m + 86400 + 10 * 3600, 4),
      UntimedLine(d + 2, 0, 0, PieceKind::Removed),
  };
  const LoggedDays days = ReplayLog(lines);
  EXPECT_TRUE(days.at(d).present);
  EXPECT_EQ(days.at(d).seconds, 5 * 3600);
  EXPECT_EQ(days.at(d).sessions, 2);
  // the set puts its figure in place of the piece before it, the one after adds
  EXPECT_EQ(days.at(e).seconds, 1800 + 3600);
  EXPECT_EQ(days.at(e).sessions, 4);
  EXPECT_EQ(days.at(e).pieces.size(), 1u);
  EXPECT_FALSE(days.at(d + 2).present);
  int32_t first = 0, last = 0;
  ASSERT_TRUE(FirstAndLast(days.at(d), first, last));
  EXPECT_EQ(first, 8 * 3600);
  EXPECT_EQ(last, 14 * 3600);
}

TEST_F(LogZone, FirstAndLastAreTheDaysOwnClock) {
  UseZone("Europe/Berlin");
  const int64_t day = DayNumber(2023, 10, 29);
  LoggedDay d;
  d.present = true;
  // 02:45 in summer time comes before 02:30 in winter time
  d.pieces = {TimedLine(day, Utc(2023, 10, 29, 1, 30), Utc(2023, 10, 29, 2, 0), 1800, PieceKind::Recorded),
              TimedLine(day, Utc(2023, 10, 29, 0, 45), Utc(2023, 10, 29, 1, 0), 900, PieceKind::Recorded),
              // to the next midnight: the day ends at 24:00:00
              TimedLine(day, Utc(2023, 10, 29, 20, 0), Utc(2023, 10, 29, 23, 0), 10800, PieceKind::Recorded),
              // a piece that booked nothing tells no time of use
              TimedLine(day, Utc(2023, 10, 28, 23, 0), Utc(2023, 10, 28, 23, 0), 0, PieceKind::Recorded)};
  int32_t first = 0, last = 0;
  ASSERT_TRUE(FirstAndLast(d, first, last));
  EXPECT_EQ(first, 2 * 3600 + 45 * 60);
  EXPECT_EQ(last, 86400);
  d.pieces.pop_back();
  d.pieces.erase(d.pieces.begin(), d.pieces.end());
  EXPECT_FALSE(FirstAndLast(d, first, last));
}

TEST(LogLines, MergedInDateOrderAfterTheDaysOwnLines) {
  auto line = [](int64_t day, int sessions) { return UntimedLine(day, 0, sessions, PieceKind::Recorded); };
  const std::vector<LogLine> merged =
      MergeByDate({line(1, 1), line(3, 1), line(3, 2), line(5, 1)}, {line(3, 9), line(0, 9), line(6, 9)});
  std::vector<std::pair<int64_t, int>> got;
  for (const LogLine& l : merged) got.emplace_back(l.day, l.sessions);
  const std::vector<std::pair<int64_t, int>> want = {{0, 9}, {1, 1}, {3, 1}, {3, 2}, {3, 9}, {5, 1}, {6, 9}};
  EXPECT_EQ(got, want);
  EXPECT_EQ(FirstOutOfOrder(merged), 0u);
  EXPECT_EQ(FirstOutOfOrder({line(2, 1), line(1, 1)}), 2u);
}

// A log of many days, some with several lines, some days left out, lines of
// varied lengths; each stretch read by bisection is what a filter of the
// whole log gives.
class LogFile : public LogZone {
 protected:
  void SetUp() override {
    UseZone("Europe/Berlin");
    TestDirEnter();
  }
  void TearDown() override {
    TestDirLeave();
    LogZone::TearDown();
  }
  static void Write(const std::string& bytes) { std::ofstream(SessionLogName, std::ios::binary) << bytes; }
};

TEST_F(LogFile, StretchesAreFoundByBisection) {
  std::vector<LogLine> all;
  const int64_t first = DayNumber(2000, 1, 1);
  for (int64_t day = first; day < first + 900; ++day) {
    if (day % 7 == 3) continue;  // a day without use
    const int pieces = 1 + static_cast<int>(day % 3);
    for (int i = 0; i < pieces; ++i) {
      const int64_t from = day * 86400 + 3600 * (6 + 4 * i);
      LogLine l = day % 11 == 0 ? UntimedLine(day, 1200, i + 1, PieceKind::Set)
                                : TimedLine(day, from, from + 3000, 3000, PieceKind::Recorded);
      if (day % 5 == 0) l.activeSeconds = 1234567;
      l.sessions = i + 1;
      l.correction = day % 13 == 0 ? 123456 : 0;
      all.push_back(l);
    }
  }
  const std::string bytes = LogLinesBytes(all);
  Write(bytes);
  const struct {
    int64_t from, to;
  } stretches[] = {{first, first},         {first - 40, first + 2}, {first + 3, first + 3},  // a day without use
                   {first + 365, first + 730}, {first + 899, first + 2000}, {first + 5000, first + 6000},
                   {first - 10, first - 1}, {first, first + 899}};
  for (const auto& s : stretches) {
    std::vector<LogLine> want, got, fromBytes;
    for (const LogLine& l : all)
      if (l.day >= s.from && l.day <= s.to) want.push_back(l);
    ASSERT_EQ(ReadLogDays(s.from, s.to, got), 0);
    ASSERT_EQ(LogDaysOfBytes(bytes, s.from, s.to, fromBytes), 0);
    EXPECT_EQ(LogLinesBytes(got), LogLinesBytes(want)) << s.from - first << ".." << s.to - first;
    EXPECT_EQ(LogLinesBytes(fromBytes), LogLinesBytes(want));
  }
  EXPECT_EQ(LastLoggedDay(), all.back().day);
}

TEST_F(LogFile, SmallAndDamagedLogs) {
  const int64_t day = DayNumber(2024, 3, 5);
  std::vector<LogLine> got;
  EXPECT_TRUE(LogEmpty());
  EXPECT_EQ(ReadLogDays(day, day, got), 0);  // no log: no lines
  EXPECT_FALSE(LastLoggedDay());
  Write("");
  EXPECT_TRUE(LogEmpty());
  EXPECT_EQ(ReadLogDays(day, day, got), 0);
  EXPECT_TRUE(got.empty());
  const std::string one = "2024-03-05 - - 60 - 1 set";
  Write(one);  // no line end after the last line
  EXPECT_FALSE(LogEmpty());
  EXPECT_EQ(ReadLogDays(day, day, got), 0);
  EXPECT_EQ(got.size(), 1u);
  EXPECT_EQ(LastLoggedDay(), day);
  // where lines go among the log's, a last line that is none is damage, not "no later day"
  std::optional<int64_t> last;
  Write(one + "\r\n2024-03-0");
  EXPECT_EQ(ReadLastLoggedDay(last), 13);
  EXPECT_FALSE(last);
  got.clear();
  Write(one + "\r\n" + "2024-03-06 garbage\r\n" + "2024-03-07 - - 60 - 1 set\r\n");
  LogDamage where;
  EXPECT_EQ(ReadLogDays(day + 1, day + 1, got, &where), 13);
  EXPECT_EQ(where.Where(), "Byte " + std::to_string(one.size() + 2));
  got.clear();
  // a stretch that does not reach the damaged line reads well
  EXPECT_EQ(ReadLogDays(day, day, got), 0);
  EXPECT_EQ(got.size(), 1u);
  // blank lines are passed over, as the whole reader passes them; an end mark ends the bytes
  const std::string blank = "\r\n" + one + "\r\n\r\n\r\n" + "2024-03-07 - - 60 - 1 set\r\n\r\n";
  for (int64_t d : {day, day + 1, day + 2, day + 3}) {
    std::vector<LogLine> whole, found;
    ASSERT_EQ(ParseLog(blank, whole), 0);
    std::erase_if(whole, [d](const LogLine& l) { return l.day < d; });
    ASSERT_EQ(LogDaysOfBytes(blank, d, d + 10, found), 0) << d - day;
    EXPECT_EQ(LogLinesBytes(found), LogLinesBytes(whole)) << d - day;
  }
  got.clear();
  EXPECT_EQ(LogDaysOfBytes(one + "\r\n\x1a" + "garbage\r\n", day, day + 10, got), 0);
  EXPECT_EQ(got.size(), 1u);
}

}  // namespace

namespace {

DayListEntry Listed(int64_t day, int64_t seconds, int16_t sessions) {
  DayListEntry e;
  e.entryDay = day;
  e.entrySeconds = seconds;
  e.entrySessions = sessions;
  return e;
}

// Which days the log replayed does not give as the list and the state file
// hold them: days before the log's first session end are not asked about
// unless the log has lines for them; the running session is not in the log.
TEST(CompareLog, WhereTheLogAndTheListPart) {
  const int64_t d = DayNumber(2024, 3, 1);
  auto recorded = [](int64_t day, int64_t seconds, int sessions) {
    LogLine l = UntimedLine(day, seconds, sessions, PieceKind::Recorded);
    return l;
  };
  const std::vector<LogLine> lines = {UntimedLine(d + 1, 600, 1, PieceKind::Added),  // a correction before
                                      recorded(d + 3, 3600, 1), recorded(d + 4, 7200, 2), recorded(d + 6, 60, 1)};
  StateRecord state;
  state.recordDay = d + 7;
  state.dayTotal = 0;
  state.sessionCount = 1;  // the running session
  const struct {
    const char* what;
    std::vector<DayListEntry> list;
    bool running;
    std::vector<int64_t> differ;
  } cases[] = {
      {"all agree; the days before the log began are left alone",
       {Listed(d, 99, 1), Listed(d + 1, 600, 1), Listed(d + 2, 99, 1), Listed(d + 3, 3600, 1), Listed(d + 4, 7200, 2),
        Listed(d + 6, 60, 1)},
       true,
       {}},
      {"a listed figure the log does not give, a day it lacks, a day it has in excess",
       {Listed(d + 1, 600, 1), Listed(d + 3, 3600, 2), Listed(d + 5, 60, 1), Listed(d + 4, 7200, 2)},
       true,
       {d + 3, d + 5, d + 6}},
      {"no session runs: the state file's session is not in the log",
       {Listed(d + 1, 600, 1), Listed(d + 3, 3600, 1), Listed(d + 4, 7200, 2), Listed(d + 6, 60, 1)},
       false,
       {d + 7}},
  };
  for (const auto& c : cases) {
    size_t compared = 0;
    std::vector<int64_t> got;
    for (const LogDifference& diff : CompareLog(lines, c.list, state, c.running, compared)) got.push_back(diff.day);
    EXPECT_EQ(got, c.differ) << c.what;
  }
}

}  // namespace
