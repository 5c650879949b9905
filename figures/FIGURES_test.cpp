/*
 * Checks the figures a report shows against values worked out by hand. The first test turns a
 * stored record, an optional journal and a moment into a Snapshot, then compares its live figures
 * and its days that are not yet listed. The second feeds a hand-made list of days to YearReport
 * and MonthReport and requires both to agree on February. The helpers before the tests build those
 * inputs and reduce the results to values that can be compared.
 */
#include "figures/FIGURES.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

LocalTime At(int year, int month, int day, int hour, int minute) {
  LocalTime t;
  t.year = year, t.month = month, t.day = day, t.hour = hour, t.minute = minute;
  return t;
}

// The part of a ReportDay the table checks. The defaulted comparison goes member by member, so
// whole vectors can be compared in one expectation, order included.
struct Day {
  std::string date;
  std::string total;
  int sessions;
  bool open;
  bool operator==(const Day&) const = default;
};

std::vector<Day> DaysOf(const Snapshot& s) {
  std::vector<Day> out;
  for (const ReportDay& d : s.unlisted) out.push_back({d.entry.entryDate, d.entry.entryTotal, d.entry.entrySessions, d.open});
  return out;
}

struct WantLive {
  const char* date;
  bool running;
  int64_t sessionSeconds, todaySeconds;
  int sessionsToday;
  int64_t totalSeconds;
};

// A state record in a table of cases: g++ 12 at -O3 warns falsely of an
// uninitialised total when an array of cases holds StateRecords themselves.
struct RecordRow {
  int64_t day;
  int32_t sessionStart, dayTotal;
  const char* grandTotal;
  int16_t sessionCount;
  // Lets a row stand wherever a StateRecord is wanted, so the test passes c.record straight to
  // TakeSnapshot, SessionStartOf and NewJournal.
  operator StateRecord() const { return StateRecord{day, sessionStart, dayTotal, grandTotal, sessionCount}; }
};

struct SnapCase {
  const char* name;
  RecordRow record;
  bool journal;  // the session's start wrote one, its end has not removed it
  std::string lastListed;
  LocalTime now;
  WantLive want;
  std::vector<Day> wantDays;
};

// The moment now, with the journal of the record's session when there is one
// (the machine awake all the time).
SessionNow Now(const SnapCase& c, Journal& storage) {
  SessionNow now;
  now.local = c.now;
  // the clocks read at the session's start and now agree with the record
  const int64_t start = EpochOfReading(SessionStartOf(c.record)), end = EpochOfReading(c.now);
  // Both counters advance by the same elapsed milliseconds since the session's start, and the boot
  // text matches the journal's. From 08:15:30 to 09:00:00 that is 2670 seconds, or 2670000 on each
  // counter.
  now.reading = Reading{"boot", end, (end - start) * 1000 + 500000000, (end - start) * 1000 + 500000000};
  if (c.journal) {
    storage = NewJournal(c.record, Reading{"boot", start, 500000000, 500000000});
    now.journal = &storage;
  }
  return now;
}

TEST(Figures, SnapshotAsTable) {
  const std::string listed = "02.03.1994";
  // First row traced: the start 29730 is 08:15:30, so 09:00 gives 2670 seconds of session. Added
  // to the 3720 already recorded they make 6390, shown as 01:46:30, and 123:04:05 (443045 seconds)
  // grows to 445715. In the midnight row, 23:00 to 01:00 splits into 3600 seconds for each day,
  // and the old day closes at 1000 + 3600 = 4600, or 01:16:40.
  const SnapCase cases[] = {
      {"running on the recorded day", {DayNumber(1994, 3, 3), 29730, 3720, "123:04:05", 2}, true, listed, At(1994, 3, 3, 9, 0),
       {"1994-03-03", true, 2670, 6390, 2, 445715}, {{"03.03.1994", "01:46:30", 2, true}}},
      {"running over midnight: the old day closed, the new one open", {DayNumber(1994, 3, 3), 82800, 1000, "", 1}, true, "",
       At(1994, 3, 4, 1, 0), {"1994-03-04", true, 7200, 3600, 1, 7200},
       {{"03.03.1994", "01:16:40", 1, false}, {"04.03.1994", "01:00:00", 1, true}}},
      {"ended: no journal, so the last session is not counted again", {DayNumber(1994, 3, 3), 29730, 6390, "123:48:35", 2},
       false, listed, At(1994, 3, 3, 10, 0), {"1994-03-03", false, 0, 6390, 2, 445715},
       {{"03.03.1994", "01:46:30", 2, true}}},
      {"no session on a fresh record", {DayNumber(1994, 3, 3), 0, 0, "", 0}, false, "", At(1994, 3, 3, 9, 0),
       {"1994-03-03", false, 0, 0, 0, 0}, {}},
      {"no session, an earlier day not listed yet", {DayNumber(1994, 3, 1), 0, 5000, "10:00:00", 0}, false, listed,
       At(1994, 3, 3, 9, 0), {"1994-03-03", false, 0, 0, 0, 36000}, {{"01.03.1994", "01:23:20", 0, false}}},
      {"a closed day already listed is not counted twice", {DayNumber(1994, 3, 2), 79200, 7200, "2:00:00", 2}, true, listed,
       At(1994, 3, 3, 0, 0), {"1994-03-03", true, 7200, 0, 1, 14400}, {{"03.03.1994", "00:00:00", 1, true}}},
  };
  for (const SnapCase& c : cases) {
    // A fresh journal for each case; it stays alive until the snapshot has been taken and
    // compared.
    Journal journal;
    const Snapshot s = TakeSnapshot(c.record, c.lastListed, Now(c, journal));
    EXPECT_EQ(s.live.date, c.want.date) << c.name;
    EXPECT_EQ(s.live.running, c.want.running) << c.name;
    EXPECT_EQ(s.live.sessionSeconds, c.want.sessionSeconds) << c.name;
    EXPECT_EQ(s.live.todaySeconds, c.want.todaySeconds) << c.name;
    EXPECT_EQ(s.live.sessionsToday, c.want.sessionsToday) << c.name;
    EXPECT_EQ(s.live.totalSeconds, c.want.totalSeconds) << c.name;
    EXPECT_EQ(DaysOf(s), c.wantDays) << c.name;
  }
}

TEST(Figures, YearTotalsAgreeWithTheMonths) {
  // Three entries count for 1994. The entry of 1993 and the one whose date cannot be read must
  // leave the sums alone, although each carries five hours.
  const std::vector<ReportDay> days = {
      {{"31.01.1994", "00:00:35", 1}, false, std::nullopt}, {{"01.02.1994", "00:00:40", 2}, false, std::nullopt},
      {{"02.02.1994", "23:59:50", 1}, true, std::nullopt},  {{"02.02.1993", "05:00:00", 1}, false, std::nullopt},
      {{"xx.13.1994", "05:00:00", 1}, false, std::nullopt},
  };
  const PeriodReport year = YearReport(days, "1994");
  ASSERT_EQ(year.rows.size(), 12u);
  EXPECT_EQ(year.rows[0].seconds, 35);
  // 23:59:50 is 86390 seconds, so February reaches 86430, more than a full day, without wrapping.
  EXPECT_EQ(year.rows[1].seconds, 40 + 86390);
  // One open day is enough to mark its month as open.
  EXPECT_TRUE(year.rows[1].open);
  EXPECT_FALSE(year.rows[0].open);
  EXPECT_EQ(year.total.seconds, 35 + 40 + 86390);
  EXPECT_EQ(year.total.days, 3);
  EXPECT_EQ(year.total.sessions, 4);
  const PeriodReport feb = MonthReport(days, 2, "1994");
  ASSERT_EQ(feb.rows.size(), 2u);
  EXPECT_EQ(feb.rows[1].label, "1994-02-02");
  EXPECT_EQ(feb.total.seconds, year.rows[1].seconds);
}

}  // namespace
