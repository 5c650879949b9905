// The journal: its bytes read back, a session's readings moved on across a
// sleep and a reboot, and the record it belongs to.
#include "booking/JOURNAL.h"

#include <gtest/gtest.h>

#include "booking/ACTIVE.h"
#include "timedata/CHECKSUM.h"

namespace {

const StateRecord kRecord{DayNumber(1994, 3, 4), 32400, 0, "1:00:00", 1};

Reading At(int64_t wall, int64_t bootS, int64_t monoS, const char* boot = "boot-a") {
  return Reading{boot, wall, bootS * 1000, monoS * 1000};
}

TEST(Journal, BytesReadBack) {
  Journal j = AdvanceJournal(NewJournal(kRecord, At(1000, 100, 100)), At(9000, 8100, 5100));
  Journal back;
  ASSERT_EQ(ParseJournal(JournalBytes(j), back), 0);
  EXPECT_EQ(JournalBytes(back), JournalBytes(j));
  EXPECT_EQ(back.checkpoints, 1);
  ASSERT_EQ(back.slept.size(), 1u);
  const std::string bytes = JournalBytes(j);
  EXPECT_EQ(bytes.substr(0, 8), "boot-a\r\n");
  const std::string body = bytes.substr(0, bytes.find("PRUEFSUMME"));
  std::string changedStart = bytes;
  changedStart.replace(bytes.find(" 1000 "), 6, " 1300 ");
  const struct {
    const char* what;
    std::string bytes;
    int rc;
  } broken[] = {
      {"cut short", bytes.substr(0, bytes.size() - 8), 13},
      {"its check sum's mark changed", body + "PRUEFSUMMF" + bytes.substr(body.size() + 10), 13},
      {"empty", "", 62},
      {"the start changed", changedStart, 13},
      {"a bit flipped", std::string(bytes).replace(2, 1, 1, static_cast<char>(bytes[2] ^ 1)), 13},
      {"checked, but a reading that is no number",
       std::string(body).replace(body.find(" 1000 "), 6, " 1x00 ") +
           ChecksumLine(std::string(body).replace(body.find(" 1000 "), 6, " 1x00 ")),
       13},
  };
  for (const auto& b : broken) EXPECT_EQ(ParseJournal(b.bytes, back), b.rc) << b.what;
}

// A journal written before journals carried a check sum (the session that
// runs while the programs are upgraded) is read as it is when it is whole:
// its items, and after them nothing or an active-time section.
TEST(Journal, AJournalFromBeforeTheCheckSumIsReadWhenWhole) {
  Journal j = AdvanceJournal(NewJournal(kRecord, At(1000, 100, 100)), At(9000, 8100, 5100));
  ActiveLog log;
  log.known = true;
  log.bootId = "boot-a";
  log.pid = 4711;
  log.seen = 8900;
  log.spans = {{1000, 4000}, {5000, 8900}};
  j.tail = ActiveLogBytes(log);
  const std::string checked = JournalBytes(j);
  const std::string old = checked.substr(0, checked.find("PRUEFSUMME"));
  const std::string oldPlain = old.substr(0, old.find(ActiveMark));
  const struct {
    const char* what;
    std::string bytes;
    int rc;
  } cases[] = {
      {"with its active time", old, 0},
      {"without", oldPlain, 0},
      {"cut inside a line", old.substr(0, old.size() - 3), 13},
      {"cut inside the active time at a line end", old.substr(0, old.rfind("\r\n", old.size() - 3) + 2), 13},
      {"cut inside the slept spans", oldPlain.substr(0, oldPlain.rfind("\r\n", oldPlain.size() - 3) + 2), 13},
      {"something else after the spans", oldPlain + "AKTIF\r\n", 13},
  };
  for (const auto& c : cases) {
    Journal back;
    ASSERT_EQ(ParseJournal(c.bytes, back), c.rc) << c.what;
    if (c.rc != 0) continue;
    EXPECT_EQ(back.start.wall, 1000) << c.what;
    EXPECT_EQ(back.checkpoints, 1) << c.what;
    EXPECT_EQ(back.slept.size(), 1u) << c.what;
    // a rewrite (the next checkpoint) gives it its check sum
    Journal again;
    EXPECT_EQ(ParseJournal(JournalBytes(back), again), 0) << c.what;
    EXPECT_EQ(JournalBytes(back), c.bytes + ChecksumLine(c.bytes)) << c.what;
  }
}

TEST(Journal, ACheckpointNotesTheSleepSinceTheLastReading) {
  const Journal start = NewJournal(kRecord, At(1000, 100, 100));
  const struct {
    const char* what;
    Reading now;
    std::vector<Span> slept;
    int64_t startWall;  // where the session's start lies by the wall clock now
  } cases[] = {
      {"awake throughout", At(1300, 400, 400), {}, 1000},
      {"less than a second's difference", Reading{"boot-a", 1300, 400400, 399600}, {}, 1000},
      // 200 s awake and 7200 s asleep: the sleep sits in the middle of the awake time
      {"a sleep", At(8400, 7500, 300), {{1100, 8300}}, 1000},
      // down from the last reading until the boot 600 s ago, of which 100 s asleep
      {"a reboot", At(20000, 600, 500, "boot-b"), {{1000, 19400}, {19650, 19750}}, 1000},
      // the boot clock says 300 s passed: the wall clock was set, the start moves with it
      {"a wall clock set forward three years", At(1000 + 94608000 + 300, 400, 400), {}, 1000 + 94608000},
      {"a wall clock set forward by 90 s", At(1000 + 90 + 300, 400, 400), {}, 1090},
      {"a wall clock set back by two hours", At(1000 - 7200 + 300, 400, 400), {}, 1000 - 7200},
      {"set forward a day and then asleep", At(1000 + 86400 + 7400, 7500, 300), {{87500, 94700}}, 87400},
      {"half a second off: the rounding of the wall reading", Reading{"boot-a", 1300, 400500, 400500}, {}, 1000},
      // the shortest sleep counts, the longest difference that is none does not
      {"0.9 s asleep: no sleep", Reading{"boot-a", 1301, 400900, 400000}, {}, 1000},
      {"1 s asleep", Reading{"boot-a", 1301, 401000, 400000}, {{1150, 1151}}, 1000},
      {"90 s asleep", Reading{"boot-a", 1390, 490000, 400000}, {{1150, 1240}}, 1000},
  };
  for (const auto& c : cases) {
    const Journal next = AdvanceJournal(start, c.now);
    EXPECT_EQ(next.checkpoints, 1) << c.what;
    EXPECT_EQ(next.bootId, c.now.bootId) << c.what;
    EXPECT_EQ(next.last.wall, c.now.wall) << c.what;
    EXPECT_EQ(next.start.wall, c.startWall) << c.what;
    ASSERT_EQ(next.slept.size(), c.slept.size()) << c.what;
    for (size_t i = 0; i < c.slept.size(); ++i) {
      EXPECT_EQ(next.slept[i].from, c.slept[i].from) << c.what;
      EXPECT_EQ(next.slept[i].to, c.slept[i].to) << c.what;
    }
  }
}

// What a program that reads the clocks every second (the status line) takes
// for a sleep it saw, to be noted where it happened.
TEST(Journal, ASleepSeenBetweenTwoReadings) {
  const Reading before{"boot-a", 1000, 100000, 100000};
  const struct {
    const char* what;
    Reading now;
    bool slept;
  } cases[] = {
      {"awake", Reading{"boot-a", 1001, 101000, 101000}, false},
      {"0.9 s asleep", Reading{"boot-a", 1002, 101900, 101000}, false},
      {"1 s asleep", Reading{"boot-a", 1002, 102000, 101000}, true},
      {"90 s asleep", Reading{"boot-a", 1091, 191000, 101000}, true},
      {"another boot", Reading{"boot-b", 5000, 2000, 2000}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(SleptBetween(before, c.now), c.slept) << c.what;
}

TEST(Journal, AStepMovesTheInstantsOfThisBootOnly) {
  // a checkpoint in boot-b after a reboot, then the wall clock set back an hour
  Journal j = AdvanceJournal(NewJournal(kRecord, At(1000, 100, 100)), At(20000, 600, 600, "boot-b"));
  ASSERT_EQ(j.slept.size(), 1u);  // down from 1000 to the boot at 19400
  j = AdvanceJournal(j, At(20300 - 3600, 900, 900, "boot-b"));
  EXPECT_EQ(j.start.wall, 1000);
  EXPECT_EQ(j.slept[0].from, 1000);
  EXPECT_EQ(j.slept[0].to, 19400 - 3600);
}

TEST(Journal, AStepMovesTheWatchersSpansToo) {
  // the clock two hours fast at login, set right 600 s later
  Journal j = NewJournal(kRecord, At(1000 + 7200, 100, 100));
  ActiveLog log;
  log.known = true;
  log.bootId = "boot-a";
  log.seen = 1300 + 7200;
  log.lockedAt = 1200 + 7200;
  log.openSince = 1250 + 7200;
  log.spans = {{1000 + 7200, 1200 + 7200}};
  j.tail = ActiveLogBytes(log);
  j = AdvanceJournal(j, At(1600, 700, 700));
  ActiveLog moved;
  ASSERT_EQ(ParseActiveLog(j.tail, moved), 0);
  EXPECT_EQ(j.start.wall, 1000);
  EXPECT_EQ(moved.seen, 1300);
  EXPECT_EQ(moved.lockedAt, 1200);
  EXPECT_EQ(moved.openSince, 1250);
  ASSERT_EQ(moved.spans.size(), 1u);
  EXPECT_EQ(moved.spans[0].from, 1000);
  EXPECT_EQ(moved.spans[0].to, 1200);
  // a section that is not the watcher's stays byte for byte
  j.tail = "AKTIV\r\nx\r\n";
  EXPECT_EQ(AdvanceJournal(j, At(1600 + 3600, 1300, 1300)).tail, j.tail);
}

TEST(Journal, BelongsToTheRecordItBeganWith) {
  const Journal j = NewJournal(kRecord, At(1000, 100, 100));
  EXPECT_TRUE(JournalOf(j, kRecord));
  EXPECT_TRUE(JournalOf(NewJournal({DayNumber(1994, 3, 4), 32400, 0, "", 1}, At(0, 0, 0)), {DayNumber(1994, 3, 4), 32400, 0, "0:00:00", 1}));
  // a session end since (same day: the day total grew) or a new start
  EXPECT_FALSE(JournalOf(j, {DayNumber(1994, 3, 4), 32400, 600, "1:10:00", 1}));
  EXPECT_FALSE(JournalOf(j, {DayNumber(1994, 3, 4), 40000, 0, "1:00:00", 2}));
}

}  // namespace
