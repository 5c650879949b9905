/*
 * Tests the generated history by passing it through the same byte formats and readers the programs
 * use, then checking order, ranges and sums. It also compares histories made a day apart and tries
 * the file functions in a temporary directory. Dates are turned into YYYYMMDD numbers so that they
 * compare in calendar order.
 */
#include "timedata/SAMPLE.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include <cstdlib>

#include "timedata/TIMEFORM.h"
#include "timedata/TESTDIR.h"

namespace {

// DD.MM.YYYY or MM-DD-YYYY as YYYYMMDD, for ordering.
int Key(const std::string& date) {
  // The separator tells the two forms apart: 05.03.1994 and 03-05-1994 both give 19940305.
  const bool list = date[2] == '.';
  const int a = std::stoi(date.substr(0, 2)), b = std::stoi(date.substr(3, 2)), y = std::stoi(date.substr(6));
  return y * 10000 + (list ? b * 100 + a : a * 100 + b);
}

int64_t Seconds(const TotalTime& t) { return t.hours * 3600LL + t.minutes * 60 + t.seconds; }

// The history as the programs see it: written, read back by their readers,
// and adding up, for days around the turns of month, year and leap day.
TEST(SampleHistory, IsWhatTheSessionProgramsWouldHaveLeft) {
  struct Today { int y, m, d; int yesterday; int firstAfter; };
  // The fourth number is yesterday, the fifth the earliest day allowed. For 30 April 2025 that is
  // 29 February 2024, as February has no 30th.
  const Today days[] = {
      {2026, 12, 24, 20261223, 20251024}, {2027, 1, 1, 20261231, 20251101},
      {2024, 3, 1, 20240229, 20230101}, {2025, 4, 30, 20250429, 20240229},
  };
  for (const Today& t : days) {
    const SampleHistory h = MakeSampleHistory(t.y, t.m, t.d);
    SCOPED_TRACE(t.yesterday);
    std::string list;
    for (const DayListEntry& e : h.days) list += DayListEntryBytes(e);
    ItemReader reader = ItemsFromBytes(list);
    int64_t sum = 0;
    int previous = 0;
    size_t n = 0;
    while (!ItemsAtEnd(reader)) {
      DayListEntry e;
      ASSERT_EQ(ReadDayListEntry(reader, e), 0);
      // Strictly greater, so a date listed twice fails as well as one out of order.
      EXPECT_GT(Key(e.entryDate), previous) << e.entryDate << " out of order or twice";
      EXPECT_GE(Key(e.entryDate), t.firstAfter) << "more than 14 months back";
      previous = Key(e.entryDate);
      const int32_t s = ClockToSeconds(e.entryTotal);
      // The generator's longest day is 8:29:59, well inside this limit.
      EXPECT_TRUE(s > 0 && s < 12 * 3600) << e.entryTotal;
      EXPECT_TRUE(e.entrySessions >= 1 && e.entrySessions <= 4) << e.entrySessions;
      sum += s;
      ++n;
    }
    EXPECT_GT(n, 200u) << "too few days to show";
    StateRecord state;
    ASSERT_EQ(ParseStateRecord(StateRecordBytes(h.state), state), 0);
    EXPECT_GT(Key(SystemDateOfDay(state.recordDay)), previous) << "the open day is also in the list";
    // Not an equality: yesterday may be a day without use, and then the open day is an earlier
    // one.
    EXPECT_LE(Key(SystemDateOfDay(state.recordDay)), t.yesterday);
    EXPECT_GT(state.dayTotal, 0);
    // The grand total must cover the open day too, which the list doesn't hold.
    EXPECT_EQ(Seconds(ReadTotal(state.grandTotal)), sum + state.dayTotal) << state.grandTotal;
  }
}

// Each day follows from the seed and its date: a day later, the same days
// plus the new one; another seed, another history.
TEST(SampleHistory, DaysDependOnTheSeedAndTheirDateAlone) {
  const SampleHistory a = MakeSampleHistory(2026, 12, 24), b = MakeSampleHistory(2026, 12, 25);
  ASSERT_GT(a.days.size(), 10u);
  // The later history starts a day later and may lack the first day of the earlier one, so the
  // comparison starts at the sixth entry and looks up its place by date.
  size_t i = 0;
  while (i < b.days.size() && b.days[i].entryDate != a.days[5].entryDate) ++i;
  ASSERT_LT(i, b.days.size());
  for (size_t k = 5; k < a.days.size(); ++k, ++i) {
    ASSERT_LT(i, b.days.size());
    EXPECT_EQ(a.days[k].entryDate, b.days[i].entryDate);
    EXPECT_EQ(a.days[k].entryTotal, b.days[i].entryTotal);
  }
  EXPECT_NE(MakeSampleHistory(2026, 12, 24, 7).state.grandTotal, a.state.grandTotal);
}

TEST(SampleHistory, FilesThereAreSeenInAnySpelling) {
  TestDirEnter();
  EXPECT_FALSE(SampleFilesExist());
  // The content doesn't matter here, as only the file's presence is asked for.
  TestFileWrite("vkliste.dax", "x");  // the other spelling
  EXPECT_TRUE(SampleFilesExist());
  std::remove("vkliste.dax");
  EXPECT_EQ(WriteSampleHistory(MakeSampleHistory(2026, 12, 24)), 0);
  EXPECT_TRUE(SampleFilesExist());
  StateRecord state;
  EXPECT_EQ(ReadStateRecord(state), 0);
  TestDirLeave();
}

}  // namespace
