// The active-time day file: its lines, the days of a date added, a damaged
// line refused, appends that a reader of the whole file sees.
#include "booking/ACTDAYS.h"

#include <gtest/gtest.h>

#include "timedata/TESTDIR.h"
#include "timedata/TIMEFORM.h"

namespace {

TEST(ActiveDayFile, LinesAndSums) {
  const std::vector<ActiveDay> days = {{DayNumber(1994, 3, 3), 1800}, {DayNumber(1994, 3, 4), 90061}};
  const std::string bytes = ActiveDayBytes(days);
  EXPECT_EQ(bytes, "03.03.1994 00:30:00\r\n04.03.1994 25:01:01\r\n");
  ActiveSums sums;
  ASSERT_EQ(ParseActiveDays(bytes + "03.03.1994 00:00:15\r\n31.02.1994 01:00:00\r\n\x1a", sums), 0);
  EXPECT_EQ(sums, (ActiveSums{{DayNumber(1994, 3, 3), 1815}, {DayNumber(1994, 3, 4), 90061}}));
  for (const char* bad : {"03.03.1994 00:30\r\n", "03.03.1994 00:60:00\r\n", "3.3.1994 00:30:00\r\n",
                          "03.03.1994;00:30:00\r\n"}) {
    ActiveSums s;
    EXPECT_EQ(ParseActiveDays(bad, s), 13) << bad;
  }
}

TEST(ActiveDayFile, AppendedWhole) {
  TestDirEnter();
  ActiveSums sums;
  EXPECT_EQ(ReadActiveDays(sums), 0);  // no file: no day known
  EXPECT_TRUE(sums.empty());
  EXPECT_EQ(AppendActiveDays({}), 0);
  EXPECT_EQ(TestFileRead(ActiveFileName), "");
  // a line left unfinished (a copy from elsewhere) is finished first
  TestFileWrite(ActiveFileName, "02.03.1994 01:00:00");
  ASSERT_EQ(AppendActiveDays({{DayNumber(1994, 3, 3), 60}}), 0);
  EXPECT_EQ(TestFileRead(ActiveFileName), "02.03.1994 01:00:00\r\n03.03.1994 00:01:00\r\n");
  ASSERT_EQ(ReadActiveDays(sums), 0);
  EXPECT_EQ(sums.size(), 2u);
  TestDirLeave();
}

}  // namespace
