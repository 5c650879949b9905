/*
 * Runs the month rule over tables of entries. As a caller would, the first test lets EntrySelected
 * filter the entries before AddToTotals sums them, starting from zero totals in each case. The
 * second checks the text helpers and the number reading they rest on, mostly at the edges of their
 * ranges.
 */
#include "figures/MONTHSUM.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Entry {
  const char* date;
  const char* total;
  int sessions;
};

// The wanted totals are given in the order days, sessions, hours, minutes, seconds.
struct SumCase {
  const char* name;
  std::vector<Entry> entries;
  int month;
  const char* year;
  MonthTotals want;
};

TEST(MonthSum, SelectsAndSumsAsTable) {
  // The carry chain traced: 59:30 twice gives 60 seconds, which become 0 and one minute. The
  // minutes are then 59 + 1 + 59 = 119, which become 59 and one hour. In the case on years,
  // 01.03.21993 does count, because its last four characters are 1993, while a trailing blank
  // shifts them and the entry drops out.
  const SumCase cases[] = {
      {"empty month", {}, 3, "1993", {0, 0, 0, 0, 0}},
      {"plain sum", {{"01.03.1993", "01:02:03", 2}, {"02.03.1993", "00:10:20", 1}}, 3, "1993", {2, 3, 1, 12, 23}},
      {"seconds carry once", {{"01.03.1993", "00:00:35", 1}, {"02.03.1993", "00:00:40", 1}}, 3, "1993",
       {2, 2, 0, 1, 15}},
      {"second and minute carry chain",
       {{"01.03.1993", "00:59:30", 1}, {"02.03.1993", "00:59:30", 1}}, 3, "1993", {2, 2, 1, 59, 0}},
      {"hours have no bound", {{"01.05.1994", "99:59:59", 9}, {"02.05.1994", "99:59:59", 9}}, 5, "1994",
       {2, 18, 199, 59, 58}},
      {"a day of 100 hours and more", {{"01.05.1994", "101:00:00", 5}, {"02.05.1994", "12345:06:07", 1}}, 5,
       "1994", {2, 6, 12446, 6, 7}},
      {"other years and months skipped",
       {{"01.03.1992", "05:00:00", 1}, {"01.04.1993", "05:00:00", 1}, {"31.03.1993", "01:00:00", 4}}, 3,
       "1993", {1, 4, 1, 0, 0}},
      {"year compared as text",
       {{"01.03.1993 ", "01:00:00", 1}, {"01.03.93", "01:00:00", 1}, {"01.03.21993", "02:00:00", 2}}, 3,
       "1993", {1, 2, 2, 0, 0}},
      {"month number by value", {{"01. 3.1993", "01:00:00", 1}, {"01.3..1993", "01:00:00", 1}}, 3, "1993",
       {2, 2, 2, 0, 0}},
      {"time that is no number counts 0", {{"01.03.1993", "xx:yy:zz", 3}, {"02.03.1993", "", 1}}, 3, "1993",
       {2, 4, 0, 0, 0}},
      {"short and garbage dates never selected", {{"", "01:00:00", 1}, {"1.3", "01:00:00", 1}}, 3, "1993",
       {0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    MonthTotals t;
    // An entry whose time is no number still adds a day and its sessions; one with an unfit date
    // adds nothing.
    for (const auto& e : c.entries)
      if (EntrySelected(e.date, c.month, c.year)) AddToTotals(t, e.total, e.sessions);
    EXPECT_EQ(t.days, c.want.days) << c.name;
    EXPECT_EQ(t.sessions, c.want.sessions) << c.name;
    EXPECT_EQ(t.hours, c.want.hours) << c.name;
    EXPECT_EQ(t.minutes, c.want.minutes) << c.name;
    EXPECT_EQ(t.seconds, c.want.seconds) << c.name;
  }
}

TEST(MonthSum, TextsOfAnEntryAndOfTotals) {
  EXPECT_EQ(ShortDate("31.12.1993"), "31.12.93");
  // With no date the two dots remain.
  EXPECT_EQ(ShortDate(""), "..");
  EXPECT_EQ(MonthText("31.12.1993"), "12");
  const char* const abbrevs[] = {"", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec", ""};
  // Runs one past both ends, so 0 and 13 must give the empty text.
  for (int m = 0; m <= 13; ++m) EXPECT_EQ(MonthAbbrev(m), abbrevs[m]) << m;
  EXPECT_EQ(MonthAbbrev(-1), "");
  EXPECT_EQ(HoursText(0, 0, 0), "0:00:00");
  EXPECT_EQ(HoursText(7, 5, 9), "7:05:09");
  EXPECT_EQ(HoursText(123, 45, 6), "123:45:06");
  EXPECT_EQ(CountText(12), " 12");
  EXPECT_EQ(CountText(-3), "-3");
  EXPECT_EQ(ZeroPadded(4, 3), "004");
  EXPECT_EQ(ZeroPadded(1234, 3), "234");
  // Leading blanks are skipped and reading stops at the first character that is no digit.
  EXPECT_EQ(TextValue("  42x"), 42);
  EXPECT_EQ(TextValue("-7"), -7);
  // A number too large for an int stops at the largest one instead of wrapping.
  EXPECT_EQ(TextValue("99999999999999"), 2147483647);
}

}  // namespace
