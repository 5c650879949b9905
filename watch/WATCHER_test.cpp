// The watcher's pieces without a source: a reading made a sample, when the
// next reading is due, the idle minutes of the settings file, and a note in
// the running session's journal (written under the lock, refused without a
// session or beside a watcher that still runs).
#include "watch/WATCHER.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "booking/JOURNAL.h"
#include "timedata/TESTDIR.h"
#include "timedata/VKFILES.h"

namespace {

using Kind = ActiveSample::Kind;

TEST(Watcher, ReadingsMakeSamples) {
  const struct {
    const char* what;
    SourceReading r;
    ActiveSample want;
  } cases[] = {
      {"locked", {true, false, 900}, {Kind::Locked, 1000, 0}},
      {"logind, not idle", {false, true, 0}, {Kind::Active, 1000, 0}},
      {"input within the idle minutes: in use since it", {false, false, 800}, {Kind::Active, 800, 0}},
      {"the last input longer ago: in use until the minutes ran out", {false, false, 500}, {Kind::Ended, 500, 800}},
      {"exactly the idle minutes ago", {false, false, 700}, {Kind::Ended, 700, 1000}},
  };
  for (const auto& c : cases) {
    const ActiveSample s = SampleOf(c.r, 1000, 5);
    EXPECT_EQ(static_cast<int>(s.kind), static_cast<int>(c.want.kind)) << c.what;
    EXPECT_EQ(s.from, c.want.from) << c.what;
    EXPECT_EQ(s.to, c.want.to) << c.what;
  }
}

// A span waiting for the idle minutes to run out is read again when they
// do, also where the source would tell nothing more; nothing else wakes a
// source that tells its changes.
TEST(Watcher, NextReadingAtTheSpansDueEnd) {
  const struct {
    const char* what;
    SourceReading r;
    bool polled;
    int64_t wantMs;
  } cases[] = {
      {"told, in use now: none", {false, true, 0}, false, -1},
      {"told, locked: none", {true, false, 990}, false, -1},
      {"told, idle, the span ends in 90 s", {false, false, 790}, false, 90000},
      {"told, idle, the span ends in a second", {false, false, 701}, false, 1000},
      {"told, idle, the span ended: none", {false, false, 700}, false, -1},
      {"polled, in use now", {false, true, 0}, true, 30000},
      {"polled, the span ends before the next turn", {false, false, 710}, true, 10000},
      {"polled, the span ends after it", {false, false, 990}, true, 30000},
      {"polled, locked", {true, false, 990}, true, 30000},
  };
  for (const auto& c : cases) EXPECT_EQ(NextReadingMs(c.r, 1000, 5, c.polled), c.wantMs) << c.what;
}

TEST(Watcher, IdleMinutesFromTheSettingsFile) {
  TestDirEnter();
  std::string warning;
  EXPECT_EQ(ReadIdleMinutes(warning), 5);
  EXPECT_EQ(warning, "");
  const struct {
    const char* bytes;
    int minutes;
    bool warns;
  } cases[] = {
      {" 10 \r\n", 10, false}, {"1\n", 1, false}, {" 1440 \r\n", 1440, false},
      {" 0 \r\n", 5, true},    {"1441\r\n", 5, true}, {"zehn\r\n", 5, true}, {"", 5, true},
  };
  for (const auto& c : cases) {
    TestFileWrite(IdleMinutesFile, c.bytes);
    warning.clear();
    EXPECT_EQ(ReadIdleMinutes(warning), c.minutes) << c.bytes;
    EXPECT_EQ(!warning.empty(), c.warns) << c.bytes;
  }
  TestDirLeave();
}

TEST(Watcher, NotesInTheRunningSessionsJournal) {
  TestDirEnter();
  int code = 0;
  const ActiveSample active{Kind::Active, 1000, 0};
  EXPECT_EQ(NoteSample(active, 0, 1000, code), NoteResult::NoSession);
  const StateRecord record{DayNumber(1994, 3, 4), 32400, 0, "1:00:00", 1};
  ASSERT_EQ(WriteStateRecord(record), 0);
  ASSERT_EQ(WriteJournal(NewJournal(record, Reading{CurrentBootId(), 1000, 1000, 1000})), 0);
  std::string before = TestFileRead(JournalFileName);
  before.resize(before.find("PRUEFSUMME"));
  EXPECT_EQ(NoteSample(active, getpid(), 1000, code), NoteResult::Written);
  const std::string noted = TestFileRead(JournalFileName);
  EXPECT_EQ(noted.substr(0, before.size()), before);  // the section follows, the rest stays
  EXPECT_EQ(noted.substr(before.size(), 7), "AKTIV\r\n");
  EXPECT_EQ(NoteSample(active, getpid(), 1010, code), NoteResult::Unchanged);
  // another watcher while this one (the test) runs: it leaves the journal to it
  EXPECT_EQ(NoteSample({Kind::Locked, 1100, 0}, getpid() + 1, 1100, code), NoteResult::Taken);
  EXPECT_EQ(TestFileRead(JournalFileName), noted);
  // a session that ended: nothing is noted
  ASSERT_EQ(WriteStateRecord(StateRecord{DayNumber(1994, 3, 4), 40000, 0, "1:00:00", 2}), 0);
  EXPECT_EQ(NoteSample(active, getpid(), 1200, code), NoteResult::NoSession);
  TestDirLeave();
}

}  // namespace
