/*
 * Runs tables of inputs and expected results through the conversions, with rows at the edges: a
 * double carry, a length that changes the hour digits, a number whose magnitude needs more than 32
 * bits, a turn of the calendar. Only the last test needs a clock; it sets the test clock for each
 * row and releases it at the end.
 */
#include "timedata/TIMEFORM.h"

#include <gtest/gtest.h>

#include "timedata/TESTCLK.h"

namespace {

// 86400 shows that hours do not wrap at a day. The magnitude of INT32_MIN is 2147483648 seconds,
// that is 596523 hours with 848 seconds left, or 14:08.
TEST(TimeForm, SecondsToClock) {
  const struct {
    int32_t seconds;
    const char* clock;
  } cases[] = {
      {0, "00:00:00"},       {-59, "00:00:59"},  {86399, "23:59:59"}, {86400, "24:00:00"},
      {90000, "25:00:00"},   {359999, "99:59:59"}, {360000, "100:00:00"},
      {INT32_MIN, "596523:14:08"},
  };
  for (const auto& c : cases) EXPECT_EQ(SecondsToClock(c.seconds), c.clock) << c.seconds;
}

// Colons are optional: 123456 is 12 * 3600 + 34 * 60 + 56 = 45296, and a lone 12 fills the hours.
TEST(TimeForm, ClockToSeconds) {
  const struct {
    const char* clock;
    int32_t seconds;
  } cases[] = {
      {"23:59:59", 86399}, {"24:00:00", 86400}, {"123456", 45296}, {"00:00:00", 0},
      {"08:15:30", 29730}, {"99:59:59", 359999},
      {"", 0}, {"12", 43200},  // missing characters count as 0
  };
  for (const auto& c : cases) EXPECT_EQ(ClockToSeconds(c.clock), c.seconds) << c.clock;
}

TEST(TimeForm, ListDate) {
  EXPECT_EQ(ListDate("12-31-1994"), "31.12.1994");
  EXPECT_EQ(ListDate("03-04-1994"), "04.03.1994");
  EXPECT_EQ(ListDate("03-0"), "0.03.");  // short text: no read past its end
}

// The length alone decides how many characters are hours, so the rows cover each length from 7 to
// 11 besides the empty text and 0.
TEST(TimeForm, ReadTotal) {
  const struct {
    const char* text;
    int h, m, s;
  } cases[] = {
      {"5:07:09", 5, 7, 9},        {"1234:05:06", 1234, 5, 6}, {"", 0, 0, 0},
      {"123:04:05", 123, 4, 5},    {"12:34:56", 12, 34, 56},   {"12345:01:02", 12345, 1, 2},
      {"0", 0, 0, 0},              {" 5:07:09", 5, 7, 9},      // 8 characters: hour piece " 5"
  };
  for (const auto& c : cases) {
    const TotalTime t = ReadTotal(c.text);
    EXPECT_EQ(t.hours, c.h) << c.text;
    EXPECT_EQ(t.minutes, c.m) << c.text;
    EXPECT_EQ(t.seconds, c.s) << c.text;
  }
}

TEST(TimeForm, FormatTotal) {
  EXPECT_EQ(FormatTotal(5, 7, 9), "5:07:09");
  EXPECT_EQ(FormatTotal(1234, 5, 6), "1234:05:06");
  EXPECT_EQ(FormatTotal(0, 0, 0), "0:00:00");
  EXPECT_EQ(FormatTotal(123456, 0, 0), "23456:00:00");  // at most five hour digits
}

// In the last row 59 + 59 seconds leave 58 and carry, which makes 60 minutes and carries again.
TEST(TimeForm, AddSessionToTotal) {
  const struct {
    const char* total;
    int32_t session;
    const char* result;
  } cases[] = {
      {"123:04:05", 6270, "124:48:35"},  // 01:44:30
      {"123:04:05", 58470, "139:18:35"},  // 16:14:30
      {"0:59:59", 1, "1:00:00"},
      {"", 6270, "1:44:30"},
      {"9:59:59", 1, "10:00:00"},
      {"1:00:00", -61, "1:01:01"},       // a negative length counts by its clock text
      {"0:00:59", 3599, "1:00:58"},      // both carries
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatTotal(AddSessionToTotal(ReadTotal(c.total), c.session)), c.result) << c.total << " + " << c.session;
}

// The refused totals fail by length or by a character out of place: 1:2:3 is too short,
// 123456:00:00 too long, and -1:00:00 has a fitting length but a sign among the hour digits.
TEST(TimeForm, TextShapes) {
  for (const char* ok : {"", "0", "0:00:00", "12:34:56", "99999:59:59"}) EXPECT_TRUE(IsTotalText(ok)) << ok;
  for (const char* bad : {"5", "00", "abc", "1:2:3", "123456:00:00", "12:3a:56", "-1:00:00"}) EXPECT_FALSE(IsTotalText(bad)) << bad;
  EXPECT_TRUE(IsSystemDate("03-03-1994"));
  for (const char* bad : {"", "3-3-1994", "03.03.1994", "03-03-94", "0x-03-1994"}) EXPECT_FALSE(IsSystemDate(bad)) << bad;
}

// The sign position stays as a blank when the number is not negative, so 0 gives three characters.
TEST(TimeForm, IntItem) {
  EXPECT_EQ(IntItem(3600), " 3600 ");
  EXPECT_EQ(IntItem(0), " 0 ");
  EXPECT_EQ(IntItem(-42), "-42 ");
  EXPECT_EQ(IntItem(INT32_MIN), "-2147483648 ");
}

// The turns of a month, a year and a leap day, century years, before 1970.
TEST(TimeForm, DayNumbersAndDates) {
  // 1900 and 2100 have no 29 February, so their 28 February and 1 March are neighbouring numbers;
  // 2000 has one, at 11016.
  const struct {
    int year, month, day;
    int64_t number;
  } cases[] = {
      {1970, 1, 1, 0},          {1969, 12, 31, -1},      {1994, 2, 28, 8824},     {1994, 3, 1, 8825},
      {1994, 12, 31, 9130},     {1995, 1, 1, 9131},      {2000, 2, 29, 11016},    {2000, 3, 1, 11017},
      {1900, 2, 28, -25509},    {1900, 3, 1, -25508},    {2100, 2, 28, 47540},    {2100, 3, 1, 47541},
      {1, 1, 1, -719162},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DayNumber(c.year, c.month, c.day), c.number) << c.year << "-" << c.month << "-" << c.day;
    const LocalTime t = DateOfDay(c.number);
    EXPECT_EQ(t.year * 10000 + t.month * 100 + t.day, c.year * 10000 + c.month * 100 + c.day) << c.number;
    EXPECT_EQ(t.hour * 3600 + t.minute * 60 + t.second + t.hundredths, 0) << c.number;
  }
}

TEST(TimeForm, CurrentTimeRoundsToTheSecond) {
  // 49 and 50 hundredths lie on either side of the rounding, and 10:59:59.99 carries through
  // seconds and minutes to 39600.
  const struct {
    int h, m, s, hundredths;
    int32_t seconds;
    const char* clock;
  } cases[] = {
      {10, 0, 0, 0, 36000, "10:00:00"},  {10, 0, 0, 49, 36000, "10:00:00"},
      {10, 0, 0, 50, 36001, "10:00:01"}, {10, 59, 59, 99, 39600, "11:00:00"},
      {23, 59, 59, 50, 86400, "24:00:00"}, {23, 59, 59, 49, 86399, "23:59:59"},
  };
  for (const auto& c : cases) {
    TestClockSet(1994, 3, 3, c.h, c.m, c.s, c.hundredths);
    EXPECT_EQ(TimeOfDaySeconds(), c.seconds);
    EXPECT_EQ(TimeOfDayClock(), c.clock);
    EXPECT_EQ(SystemDate(), "03-03-1994");  // the date never moves with the rounding
  }
  TestClockRelease();
}

}  // namespace
