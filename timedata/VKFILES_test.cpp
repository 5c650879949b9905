#include "timedata/VKFILES.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "timedata/ERRCODES.h"
#include "timedata/TESTDIR.h"
#include "timedata/TIMEFORM.h"

namespace {

// Number lines begin with a sign position and end with a blank before CR LF; the round trip
// compares these blanks too.
const char* const kExample = "03-03-1994\r\n 29730 \r\n 3720 \r\n123:04:05\r\n 2 \r\n";

TEST(StateRecord, ReadsAndWritesTheFiveLines) {
  StateRecord r;
  ASSERT_EQ(ParseStateRecord(kExample, r), 0);
  EXPECT_EQ(r.recordDay, DayNumber(1994, 3, 3));
  EXPECT_EQ(r.sessionStart, 29730);
  EXPECT_EQ(r.dayTotal, 3720);
  EXPECT_EQ(r.grandTotal, "123:04:05");
  EXPECT_EQ(r.sessionCount, 2);
  EXPECT_EQ(StateRecordBytes(r), kExample);
}

TEST(StateRecord, NegativeNumberAndEmptyTotalRoundTrip) {
  StateRecord r{DayNumber(1994, 12, 31), 0, -75, "", 0};
  const std::string bytes = StateRecordBytes(r);
  EXPECT_EQ(bytes, "12-31-1994\r\n 0 \r\n-75 \r\n\r\n 0 \r\n");
  StateRecord back;
  ASSERT_EQ(ParseStateRecord(bytes, back), 0);
  EXPECT_EQ(StateRecordBytes(back), bytes);
}

TEST(StateRecord, DamagedFilesAreReported) {
  // A line that is not there gives ErrInputPastEnd, and so does the byte 0x1A, which ends the
  // input even with more bytes behind it. Values outside their range give ErrTypeMismatch like
  // malformed ones: 40000 does not fit a signed 16-bit number, and 360000000 seconds is 100000
  // hours, one second more than 99999:59:59.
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
      {"03-03-1994\r\n 0 \r\n 360000000 \r\n123:04:05\r\n 2 \r\n", ErrTypeMismatch},
      {"03-03-1994\r\n 0 \r\n-360000000 \r\n123:04:05\r\n 2 \r\n", ErrTypeMismatch},
  };
  for (const auto& c : cases) {
    StateRecord r;
    // No row holds 77, so a parser that stored 29730 before finding a fault in a later line would
    // be caught.
    r.sessionStart = 77;
    EXPECT_EQ(ParseStateRecord(c.bytes, r), c.rc) << c.bytes;
    EXPECT_EQ(r.sessionStart, 77) << "a failed read leaves the record alone";
  }
}

// A record before the first day of a DOS clock, or of a day that never was,
// would be booked day by day back to it or listed as such a day.
TEST(StateRecord, DatesThatAreNoDaysAreDamaged) {
  const struct {
    const char* date;
    int rc;
  } cases[] = {
      {"01-01-1980", 0},   {"02-29-2024", 0},  {"12-31-9999", 0},
      {"12-31-1979", ErrTypeMismatch}, {"01-01-1901", ErrTypeMismatch}, {"01-01-0001", ErrTypeMismatch},
      {"00-00-0000", ErrTypeMismatch}, {"00-03-2026", ErrTypeMismatch}, {"13-01-2026", ErrTypeMismatch},
      {"03-00-2026", ErrTypeMismatch}, {"02-30-2026", ErrTypeMismatch}, {"02-29-2023", ErrTypeMismatch},
      {"04-31-2026", ErrTypeMismatch}, {"01-32-2026", ErrTypeMismatch},
  };
  for (const auto& c : cases) {
    StateRecord r;
    EXPECT_EQ(ParseStateRecord(std::string(c.date) + "\r\n 0 \r\n 0 \r\n0:00:00\r\n 1 \r\n", r), c.rc) << c.date;
  }
}

// What the writers can produce is read back: five session ends on one day
// without a start between them, the widest day total, a count at its end.
TEST(StateRecord, WhatTheWritersProduceIsRead) {
  const StateRecord cases[] = {
      {DayNumber(1994, 3, 5), 0, 5 * 82800, "115:00:00", 1},
      {DayNumber(1994, 3, 5), 86400, DayTotalLimit, "99999:59:59", INT16_MAX},
      {DayNumber(1994, 3, 5), 0, -DayTotalLimit, "0", INT16_MIN},
  };
  for (const StateRecord& c : cases) {
    StateRecord back;
    ASSERT_EQ(ParseStateRecord(StateRecordBytes(c), back), 0) << StateRecordBytes(c);
    EXPECT_EQ(StateRecordBytes(back), StateRecordBytes(c));
  }
}

std::string Described(const std::vector<DayListEntry>& entries) {
  std::string out;
  for (const DayListEntry& e : entries) out += e.entryDate + "|" + e.entryTotal + "|" + std::to_string(e.entrySessions) + ";";
  return out;
}

// The shapes a day list has when it comes from DOS or from our writers, read
// by the one reader: the entries a report sees and how the reading ends.
TEST(DayList, TheOneReaderTakesTheDosShapes) {
  const std::string day = "03.03.1994\r\n16:46:30\r\n 2 \r\n";
  const std::string next = "04.03.1994\r\n00:30:00\r\n 1 \r\n";
  const struct {
    const char* name;
    std::string bytes;
    std::string entries;
    int end;  // how the last read ends: 0 at the end of the list, or 62
  } cases[] = {
      {"as written", day + next, "03.03.1994|16:46:30|2;04.03.1994|00:30:00|1;", 0},
      {"empty", "", "", 0},
      {"a trailing mark", day + next + "\x1a", "03.03.1994|16:46:30|2;04.03.1994|00:30:00|1;", 0},
      {"a mark, then padding", day + "\x1a\r\n\0\0", "03.03.1994|16:46:30|2;", 0},
      {"a mark hides what follows", day + "\x1a\r\n" + next, "03.03.1994|16:46:30|2;", 0},
      {"lone LF line ends", "03.03.1994\n16:46:30\n 2 \n", "03.03.1994|16:46:30|2;", 0},
      {"an unfinished last line", day + "04.03.1994\r\n00:30:00\r\n 1 ", "03.03.1994|16:46:30|2;04.03.1994|00:30:00|1;", 0},
      {"a day of 100 hours and more", "05.03.1994\r\n101:00:00\r\n 5 \r\n", "05.03.1994|101:00:00|5;", 0},
      {"a count that is no number counts 0", "05.03.1994\r\n01:00:00\r\n x \r\n", "05.03.1994|01:00:00|0;", 0},
      {"a count past 16 bits is held", "05.03.1994\r\n01:00:00\r\n 99999 \r\n-40000\r\n00:00:00\r\n7x\r\n",
       "05.03.1994|01:00:00|32767;-40000|00:00:00|7;", 0},
      {"cut inside an entry", day + "04.03.1994\r\n", "03.03.1994|16:46:30|2;", ErrInputPastEnd},
      {"a mark cuts an entry", day + "04.03.1994\r\n00:30:00\x1a\r\n 1 \r\n", "03.03.1994|16:46:30|2;", ErrInputPastEnd},
  };
  for (const auto& c : cases) {
    ItemReader r = ItemsFromBytes(c.bytes);
    std::vector<DayListEntry> entries;
    DayListEntry e;
    int rc = 0;
    while (!ItemsAtEnd(r) && (rc = ReadDayListEntry(r, e)) == 0) entries.push_back(e);
    EXPECT_EQ(Described(entries), c.entries) << c.name;
    EXPECT_EQ(rc, c.end) << c.name;
  }
  EXPECT_EQ(DayListEntryBytes({"03.03.1994", "16:46:30", 2}), day);
}

TEST(DayList, TrailingDatesFromTheTail) {
  const std::string day = DayListEntryBytes({"03.03.1994", "16:46:30", 2});
  const std::string next = DayListEntryBytes({"04.03.1994", "00:30:00", 1});
  using Dates = std::vector<std::string>;
  // fromStart says whether the tail begins at the start of the list. If it does not, a date on the
  // very first line is passed over, while after another line, as in the x row, the same date
  // counts.
  const struct {
    std::string tail;
    bool fromStart;
    Dates dates;
  } cases[] = {
      {"", true, {}},
      {day + next, true, {"03.03.1994", "04.03.1994"}},
      {day + next, false, {"04.03.1994"}},  // where the first entry begins is not in the tail
      {"x\r\n" + day, false, {"03.03.1994"}},
      {day + "04.03.1994\r\n00:30:00\r\n 1 ", true, {"03.03.1994", "04.03.1994"}},  // unfinished last line
      {day + "04.03.1994\n00:30:00\n 1 \n", true, {"03.03.1994", "04.03.1994"}},     // lone LF line ends
      {"16:46:30\r\n 2 \r\n", true, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TrailingListedDates(c.tail, c.fromStart), c.dates) << c.tail;
}

// The reader gives each entry its day and seconds once; a time that is not
// H:MM:SS counts as the month rule of the reports reads it, so that the
// booking and the corrections add up as the month overview does.
TEST(DayList, TheReaderReadsDayAndSeconds) {
  const struct {
    const char* date;
    const char* total;
    int64_t day;
    int64_t seconds;
  } cases[] = {
      {"03.03.1994", "16:46:30", DayNumber(1994, 3, 3), 60390},
      {"29.02.1996", "101:00:00", DayNumber(1996, 2, 29), 101 * 3600},
      {"01.01.1000", "1:23:45", DayNumber(1000, 1, 1), 5025},
      {"31.02.1994", "00:00:01", NoListedDay, 1},  // no real day
      {"3.3.1994", "99999:59:59", NoListedDay, 359999999},
      {"03.03.1994", "01:75:00", DayNumber(1994, 3, 3), 2 * 3600 + 15 * 60},  // minutes carried once
      {"03.03.1994", "xx:yy:zz", DayNumber(1994, 3, 3), 0},
      {"03.03.1994", "", DayNumber(1994, 3, 3), 0},
  };
  for (const auto& c : cases) {
    ItemReader r = ItemsFromBytes(std::string(c.date) + "\r\n" + c.total + "\r\n 1 \r\n");
    DayListEntry e;
    ASSERT_EQ(ReadDayListEntry(r, e), 0) << c.date << " " << c.total;
    EXPECT_EQ(e.entryDay, c.day) << c.date;
    EXPECT_EQ(e.entrySeconds, c.seconds) << c.total;
  }
  const DayListEntry made = ListEntry(DayNumber(2026, 12, 31), 100 * 3600 + 1, 3);
  EXPECT_EQ(DayListEntryBytes(made), "31.12.2026\r\n100:00:01\r\n 3 \r\n");
}

class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override { TestDirEnter(); }
  void TearDown() override { TestDirLeave(); }
  static std::string Get(const std::string& name) {
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(name, bytes), 0);
    return bytes;
  }
};

// A program that appended the closed days and then failed, and the next one
// (maybe the other kind, closing those days with other totals): each day is
// listed once.
TEST_F(InTempDir, ADayIsListedOnce) {
  const DayListEntry d2 = ListEntry(DayNumber(1994, 3, 2), 7 * 3600, 3),
                     d3 = ListEntry(DayNumber(1994, 3, 3), 16 * 3600 + 46 * 60 + 30, 2),
                     d3start = ListEntry(DayNumber(1994, 3, 3), 3720, 2), d4 = ListEntry(DayNumber(1994, 3, 4), 86400, 1),
                     dLater = ListEntry(DayNumber(2030, 1, 1), 3600, 1);
  const auto bytes = [](std::initializer_list<DayListEntry> es) {
    std::string b;
    for (const DayListEntry& e : es) b += DayListEntryBytes(e);
    return b;
  };
  const struct {
    std::string before;
    std::vector<DayListEntry> entries;
    std::string after;
  } cases[] = {
      {bytes({d2}), {d3}, bytes({d2, d3})},
      {bytes({d2, d3}), {d3start}, bytes({d2, d3})},
      {bytes({d2, d3}), {d3, d4}, bytes({d2, d3, d4})},  // killed after the first of two days
      {bytes({d2, d3, d4}), {d3, d4}, bytes({d2, d3, d4})},
      {bytes({d2, d3, d4}), {d3start}, bytes({d2, d3, d4})},  // a killed end of days, then a start
      {bytes({d3, d2}), {d3}, bytes({d3, d2, d3})},  // not in date order: another closing of that date
      {bytes({d2, dLater}), {d3}, bytes({d2, dLater, d3})},  // a day closed under a clock set ahead
  };
  for (const auto& c : cases) {
    std::ofstream(DayListLower, std::ios::binary) << c.before;
    EXPECT_EQ(AppendDayListEntries(c.entries), 0);
    EXPECT_EQ(Get(DayListUpper), c.after) << c.before;
  }
}

TEST_F(InTempDir, ARecordTheReaderRefusesIsNotWritten) {
  EXPECT_EQ(WriteStateRecord({DayNumber(1994, 3, 5), 0, DayTotalLimit + 1, "1:00:00", 1}), ErrTypeMismatch);
  EXPECT_EQ(access(StateFileName, F_OK), -1);
  EXPECT_EQ(WriteStateRecord({DayNumber(1994, 3, 5), 0, DayTotalLimit, "1:00:00", 1}), 0);
}

}  // namespace
