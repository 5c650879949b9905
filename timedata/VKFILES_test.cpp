#include "timedata/VKFILES.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "timedata/ERRCODES.h"

namespace {

const char* const kExample = "03-03-1994\r\n 29730 \r\n 3720 \r\n123:04:05\r\n 2 \r\n";

TEST(StateRecord, ReadsAndWritesTheFiveLines) {
  StateRecord r;
  ASSERT_EQ(ParseStateRecord(kExample, r), 0);
  EXPECT_EQ(r.recordDate, "03-03-1994");
  EXPECT_EQ(r.sessionStart, 29730);
  EXPECT_EQ(r.dayTotal, 3720);
  EXPECT_EQ(r.grandTotal, "123:04:05");
  EXPECT_EQ(r.sessionCount, 2);
  EXPECT_EQ(StateRecordBytes(r), kExample);
}

TEST(StateRecord, NegativeNumberAndEmptyTotalRoundTrip) {
  StateRecord r{"12-31-1994", 0, -75, "", 0};
  const std::string bytes = StateRecordBytes(r);
  EXPECT_EQ(bytes, "12-31-1994\r\n 0 \r\n-75 \r\n\r\n 0 \r\n");
  StateRecord back;
  ASSERT_EQ(ParseStateRecord(bytes, back), 0);
  EXPECT_EQ(StateRecordBytes(back), bytes);
}

TEST(StateRecord, DamagedFilesAreReported) {
  const struct {
    const char* bytes;
    int rc;
  } cases[] = {
      {"", ErrInputPastEnd},
      {"03-03-1994\r\n 29730 \r\n 3720 \r\n123:04:05\r\n", ErrInputPastEnd},
      {"03-03-1994\r\n 29730 \r\n 3720 \r\n\x1a""123:04:05\r\n 2 \r\n", ErrInputPastEnd},
      {"03-03-1994\r\n 29730 \r\n 3x20 \r\n123:04:05\r\n 2 \r\n", ErrTypeMismatch},
      {"03-03-1994\r\n 29730 \r\n 3720 \r\nlots\r\n 2 \r\n", ErrTypeMismatch},
      {"3.3.1994\r\n 29730 \r\n 3720 \r\n123:04:05\r\n 2 \r\n", ErrTypeMismatch},
      {"03-03-1994\r\n 29730 \r\n 3720 \r\n123:04:05\r\n 40000 \r\n", ErrTypeMismatch},
      {"03-03-1994\r\n\r\n 3720 \r\n123:04:05\r\n 2 \r\n", ErrTypeMismatch},
      {"03-03-1994\r\n 86401 \r\n 3720 \r\n123:04:05\r\n 2 \r\n", ErrTypeMismatch},
      {"03-03-1994\r\n-1 \r\n 3720 \r\n123:04:05\r\n 2 \r\n", ErrTypeMismatch},
      {"03-03-1994\r\n 0 \r\n 360000 \r\n123:04:05\r\n 2 \r\n", ErrTypeMismatch},
  };
  for (const auto& c : cases) {
    StateRecord r;
    r.sessionStart = 77;
    EXPECT_EQ(ParseStateRecord(c.bytes, r), c.rc) << c.bytes;
    EXPECT_EQ(r.sessionStart, 77) << "a failed read leaves the record alone";
  }
}

TEST(DayList, EntriesOneAfterAnother) {
  ItemReader r = ItemsFromBytes(DayListEntryBytes({"03.03.1994", "16:46:30", 2}) +
                                DayListEntryBytes({"04.03.1994", "00:30:00", 1}) + "05.03.1994\r\n");
  DayListEntry e;
  ASSERT_EQ(ReadDayListEntry(r, e), 0);
  EXPECT_EQ(e.entryDate, "03.03.1994");
  EXPECT_EQ(e.entryTotal, "16:46:30");
  EXPECT_EQ(e.entrySessions, 2);
  ASSERT_EQ(ReadDayListEntry(r, e), 0);
  EXPECT_EQ(e.entryDate, "04.03.1994");
  EXPECT_EQ(ReadDayListEntry(r, e), ErrInputPastEnd);  // a list cut short
  EXPECT_EQ(DayListEntryBytes({"03.03.1994", "16:46:30", 2}), "03.03.1994\r\n16:46:30\r\n 2 \r\n");
}

// A session program that appended the closed days and then failed to write
// its record is run again, or the next one is of the other kind: no day
// enters the list twice in a row.
TEST(DayList, TheSameDayIsNotAppendedTwice) {
  char tmpl[] = "/tmp/vkfiles.XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  char* old = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(tmpl), 0);
  const DayListEntry day{"03.03.1994", "16:46:30", 2};
  EXPECT_EQ(AppendDayListEntry(day), 0);
  EXPECT_EQ(AppendDayListEntry(day, DayListLower), 0);
  EXPECT_EQ(AppendDayListEntry({"04.03.1994", "16:46:30", 2}), 0);
  EXPECT_EQ(AppendDayListEntry(day), 0);  // not at the end: another closing of that date
  // a program of the other kind closes the same day with another total
  EXPECT_EQ(AppendDayListEntry({"03.03.1994", "01:02:00", 2}), 0);
  // a session over several midnights, run again after a failure, then a
  // start that closes its last day once more
  const DayListEntry d5{"05.03.1994", "24:00:00", 1}, d6{"06.03.1994", "02:00:00", 1};
  EXPECT_EQ(AppendDayListEntries({{"04.03.1994", "05:00:00", 1}, d5, d6}), 0);
  EXPECT_EQ(AppendDayListEntries({{"04.03.1994", "05:00:00", 1}, d5, d6}), 0);
  EXPECT_EQ(AppendDayListEntries({{"06.03.1994", "01:00:00", 1}, {"07.03.1994", "01:00:00", 1}}), 0);
  std::string list;
  EXPECT_EQ(ReadWholeFile(DayListUpper, list), 0);
  EXPECT_EQ(list, DayListEntryBytes(day) + DayListEntryBytes({"04.03.1994", "16:46:30", 2}) + DayListEntryBytes(day) +
                      DayListEntryBytes({"04.03.1994", "05:00:00", 1}) + DayListEntryBytes(d5) +
                      DayListEntryBytes(d6) + DayListEntryBytes({"07.03.1994", "01:00:00", 1}));
  ASSERT_EQ(chdir(old), 0);
  free(old);
  std::system((std::string("rm -rf ") + tmpl).c_str());
}

}  // namespace
