/*
 * Tests the calendar functions in both directions, from day to text and from text to day, with
 * DayNumber as the common measure. The week tests concentrate on the days around New Year, where
 * the year of a week and the year of a date differ. The tests of typed dates also require that an
 * accepted text comes back unchanged.
 */
#include "figures/PERIOD.h"

#include <gtest/gtest.h>

#include "timedata/TIMEFORM.h"

namespace {

// Shortens the expected values in the tables below.
int64_t Day(int y, int m, int d) { return DayNumber(y, m, d); }

// Weeks around New Year worked out on a calendar: the year of a week is the
// year of its Thursday.
TEST(IsoWeeks, WeeksAroundNewYear) {
  struct Case {
    int y, m, d;
    const char* week;
  };
  // Neighbouring days catch a boundary that is off by one: Sunday 2024-12-29 is still in week 52,
  // and the Monday after it already opens week 1 of 2025, because its Thursday is 2025-01-02.
  const Case cases[] = {
      {2026, 12, 28, "2026-W53"}, {2027, 1, 3, "2026-W53"},  {2027, 1, 4, "2027-W01"},
      {2020, 12, 31, "2020-W53"}, {2021, 1, 3, "2020-W53"},  {2021, 1, 4, "2021-W01"},
      {2024, 12, 30, "2025-W01"}, {2024, 12, 29, "2024-W52"}, {2008, 12, 29, "2009-W01"},
      {2010, 1, 3, "2009-W53"},   {1994, 3, 3, "1994-W09"},   {2000, 2, 29, "2000-W09"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsoWeekText(IsoWeekOf(Day(c.y, c.m, c.d))), c.week) << c.d << "." << c.m << "." << c.y;
  }
}

TEST(IsoWeeks, ParsedWeekGivesItsMonday) {
  struct Case {
    const char* text;
    int y, m, d;  // its Monday
  };
  // The Monday may lie in the year before the one in the text, as for 2025-W01. The small w in one
  // row checks that both cases of the letter are read.
  const Case cases[] = {
      {"2026-W53", 2026, 12, 28}, {"2027-W01", 2027, 1, 4}, {"2020-W53", 2020, 12, 28},
      {"2021-w01", 2021, 1, 4},   {"2025-W01", 2024, 12, 30}, {"2009-W53", 2009, 12, 28},
  };
  for (const Case& c : cases) {
    IsoWeek w;
    ASSERT_TRUE(ParseIsoWeek(c.text, w)) << c.text;
    EXPECT_EQ(MondayOf(w), Day(c.y, c.m, c.d)) << c.text;
  }
}

TEST(IsoWeeks, WeeksThatDoNotExistAreRefused) {
  // The first two have a valid shape and number and fail on the calendar alone, since those years
  // end with week 52. Of the rest, some have a number out of range, such as W00, W54 or the year
  // 0999, and others the wrong shape.
  for (const char* text : {"2021-W53", "2027-W53", "2026-W54", "2026-W00", "2026-53", "2026W53", "26-W01",
                           "2026-W5", "2026-W053", "0999-W01", "abcd-W01", ""}) {
    IsoWeek w;
    EXPECT_FALSE(ParseIsoWeek(text, w)) << text;
  }
}

TEST(GermanDates, RealDatesOnly) {
  int64_t day = 0;
  ASSERT_TRUE(ParseGermanDate("29.02.2024", day));
  EXPECT_EQ(day, Day(2024, 2, 29));
  EXPECT_EQ(GermanDateOfDay(day), "29.02.2024");
  EXPECT_EQ(IsoDateOfDay(day), "2024-02-29");
  // The first four have the right shape but name no real day; the others break the shape by
  // length, separator or letter.
  for (const char* text : {"29.02.2023", "31.04.2026", "00.01.2026", "01.13.2026", "1.1.2026", "01-01-2026",
                           "01.01.26", "01.01.2026 ", "aa.01.2026"}) {
    EXPECT_FALSE(ParseGermanDate(text, day)) << text;
  }
}

// A date or a month in either form is the same day or month, and is shown
// back as it was typed; anything between the two forms is refused.
TEST(TypedDates, BothFormsTheSameDay) {
  struct Case {
    const char* text;
    bool ok;
    int y, m, d;
  };
  const Case cases[] = {
      {"01.01.2027", true, 2027, 1, 1},  {"2027-01-01", true, 2027, 1, 1},   {"29.02.2024", true, 2024, 2, 29},
      {"2024-02-29", true, 2024, 2, 29}, {"2023-02-29", false, 0, 0, 0},     {"2027-13-01", false, 0, 0, 0},
      {"2027-1-01", false, 0, 0, 0},     {"2027.01.01", false, 0, 0, 0},     {"01-01-2027", false, 0, 0, 0},
      {"2027-01-01 ", false, 0, 0, 0},   {"0999-12-31", false, 0, 0, 0},     {"", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int64_t day = 0;
    // Begins as German, so the ISO rows pass the comparison of texts below only if ParseDate sets
    // the form.
    DateForm form = DateForm::German;
    // An assertion, since the checks after it would mean nothing if the parser's answer were
    // wrong; it ends the test at the first such row.
    ASSERT_EQ(ParseDate(c.text, day, form), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(day, Day(c.y, c.m, c.d)) << c.text;
    // The round trip: day and form together must give back the typed text.
    EXPECT_EQ(DateText(day, form), c.text);
  }
  struct MonthCase {
    const char* text;
    bool ok;
    int y, m;
  };
  // The refused rows mix the separators of the two forms, drop a leading zero, leave the range of
  // months or years, or give a whole date.
  const MonthCase months[] = {
      {"2027-03", true, 2027, 3}, {"03.2027", true, 2027, 3}, {"2027-12", true, 2027, 12}, {"2027-13", false, 0, 0},
      {"00.2027", false, 0, 0},   {"3.2027", false, 0, 0},    {"2027-3", false, 0, 0},     {"2027.03", false, 0, 0},
      {"03-2027", false, 0, 0},   {"0999-01", false, 0, 0},   {"2027-03-01", false, 0, 0},
  };
  for (const MonthCase& c : months) {
    YearMonth m;
    DateForm form = DateForm::German;
    ASSERT_EQ(ParseMonth(c.text, m, form), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(m.year, c.y) << c.text;
    EXPECT_EQ(m.month, c.m) << c.text;
    EXPECT_EQ(YearMonthText(m, form), c.text);
  }
}

}  // namespace
