// Active time: what each reading of a source does to the noted spans, the
// spans up to now with the watcher alive or gone, their form in the
// journal, and their share of the local days around a midnight, a sleep and
// the summer-time change.
#include "booking/ACTIVE.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "booking/JOURNAL.h"
#include "booking/SESSION.h"
#include "timedata/TIMEFORM.h"

namespace {

using Kind = ActiveSample::Kind;

// The helpers give `to` as 0 where ApplySample does not read it; only Ended uses it.
ActiveSample Active(int64_t from) { return {Kind::Active, from, 0}; }
ActiveSample Ended(int64_t from, int64_t to) { return {Kind::Ended, from, to}; }
ActiveSample Locked(int64_t at) { return {Kind::Locked, at, 0}; }
ActiveSample Stopped(int64_t at) { return {Kind::Stopped, at, 0}; }

// A closed span prints as "100-400 " with a blank after it, an open one as "900-" without an end,
// so one string shows both the spans and whether one is open.
std::string Spans(const ActiveLog& log) {
  std::string out;
  for (const Span& s : log.spans) out += std::to_string(s.from) + "-" + std::to_string(s.to) + " ";
  if (log.openSince >= 0) out += std::to_string(log.openSince) + "-";
  return out;
}

// Each case plays its samples in order into an empty log and compares the spans left at the end.
// The times are small bare numbers, since ApplySample only compares them and never asks the clock.
TEST(Active, SamplesMakeSpans) {
  // the idle minutes are 300 s: an input at t counts until t + 300
  const struct {
    const char* what;
    std::vector<ActiveSample> samples;
    const char* spans;
  } cases[] = {
      {"in use, then locked", {Active(100), Locked(400)}, "100-400 "},
      {"a lock seen again moves nothing", {Active(100), Locked(400), Locked(700)}, "100-400 "},
      {"unlocked after a lock", {Active(100), Locked(400), Active(900)}, "100-400 900-"},
      {"the idle hint: in use until the idle minutes after the last input", {Active(100), Ended(200, 500)}, "100-500 "},
      {"input again within the idle minutes goes on in the same span", {Active(100), Ended(200, 500), Active(450)},
       "100-"},
      {"input after them begins a new span", {Active(100), Ended(200, 500), Active(600)}, "100-500 600-"},
      {"a lock within the idle minutes ends the span there", {Active(100), Ended(200, 500), Locked(300)}, "100-300 "},
      {"an idle hint from before the lock does not reach past it",
       {Active(100), Locked(300), Ended(200, 500)}, "100-300 "},
      {"an input from before the lock begins at the lock", {Locked(300), Active(200)}, "300-"},
      {"unlocked, then idle since before the lock: the span the unlock began ends at once",
       {Active(100), Locked(300), Active(900), Ended(200, 500)}, "100-300 "},
      {"... also when the idle minutes of that input reach past the lock",
       {Active(100), Locked(300), Active(400), Ended(250, 550)}, "100-300 "},
      {"... and input after the unlock still counts", {Active(100), Locked(300), Active(900), Ended(950, 1250)},
       "100-300 900-1250 "},
      {"polled: the same last input twice changes nothing", {Ended(100, 400), Ended(100, 400)}, "100-400 "},
      {"polled: a later input extends an overlapping span", {Ended(100, 400), Ended(300, 600)}, "100-600 "},
      {"polled: a burst between two readings is a span of its own", {Ended(100, 400), Ended(800, 1100)},
       "100-400 800-1100 "},
      {"the watcher stops: the open span ends there", {Active(100), Stopped(250)}, "100-250 "},
      {"a stop without an open span changes nothing", {Ended(100, 400), Stopped(900)}, "100-400 "},
      {"a span of no length is none", {Active(100), Locked(100)}, ""},
  };
  for (const auto& c : cases) {
    ActiveLog log;
    // The hardest case, step by step: Active(100) and Locked(300) leave 100-300. Active(900) opens
    // a span. Ended(200, 500) lies before the lock, so both its ends become 300; the open span
    // cannot end before 900, has no length and is dropped.
    for (const ActiveSample& s : c.samples) log = ApplySample(log, s);
    // Holds even where no span is left, as with a lock at the very start of the activity: a log
    // that was noted but is empty is still known.
    EXPECT_TRUE(log.known) << c.what;
    EXPECT_EQ(Spans(log), c.spans) << c.what;
  }
}

// The log is set by hand, with an open span that overlaps the last closed one. ApplySample would
// have joined the two; kept apart, they show the cut at now and the end of the open span
// separately.
TEST(Active, SpansUpToNow) {
  ActiveLog log;
  log.known = true;
  log.seen = 150;
  log.spans = {{10, 20}, {30, 200}};  // the last one's idle minutes still run
  log.openSince = 100;
  const auto text = [](const std::vector<Span>& spans) {
    std::string out;
    for (const Span& s : spans) out += std::to_string(s.from) + "-" + std::to_string(s.to) + " ";
    return out;
  };
  // At 180 the closed span 30-200 is cut to 180, and the open one runs to 180 because its watcher
  // is alive.
  EXPECT_EQ(text(ActiveSpansAt(log, 180, true)), "10-20 30-180 100-180 ");
  // a watcher that is gone: its open span ends with its last note
  EXPECT_EQ(text(ActiveSpansAt(log, 180, false)), "10-20 30-180 100-150 ");
  // At 15 only the first span has begun: it is cut to 10-15, and the spans from 30 and 100 fall
  // away whole.
  EXPECT_EQ(text(ActiveSpansAt(log, 15, true)), "10-15 ");
}

// The test's own process id stands for a live watcher. Under another boot id the same live process
// must not count, while process id 0 is taken as running whatever the boot.
TEST(Active, WhetherTheWatcherRuns) {
  ActiveLog log;
  log.known = true;
  log.bootId = CurrentBootId();
  log.pid = getpid();
  EXPECT_TRUE(WatcherAlive(log, CurrentBootId()));
  EXPECT_FALSE(WatcherAlive(log, "another-boot"));
  log.pid = 0;  // a single note
  EXPECT_TRUE(WatcherAlive(log, "another-boot"));
}

// The samples leave the closed span 1000-1600, a lock at 1600 and an open span from 2000. Boot,
// process id and last note are filled in by hand, since ApplySample does not set them.
TEST(Active, SectionReadBack) {
  ActiveLog log;
  log = ApplySample(log, Active(1000));
  log = ApplySample(log, Locked(1600));
  log = ApplySample(log, Active(2000));
  log.bootId = "boot-a";
  log.pid = 4711;
  log.seen = 2000;
  const std::string bytes = ActiveLogBytes(log);
  // After the mark and the boot id come process id, last note, lock, open span, the count 1 and
  // then the span's two ends. Numbers stand between blanks, texts do not.
  EXPECT_EQ(bytes, "AKTIV\r\nboot-a\r\n 4711 \r\n 2000 \r\n 1600 \r\n 2000 \r\n 1 \r\n 1000 \r\n 1600 \r\n");
  ActiveLog back;
  ASSERT_EQ(ParseActiveLog(bytes, back), 0);
  EXPECT_EQ(ActiveLogBytes(back), bytes);
  // The log read just before is still in `back`; an empty section must replace it, not leave it
  // standing.
  EXPECT_EQ(ParseActiveLog("", back), 0);
  EXPECT_FALSE(back.known);
  EXPECT_EQ(ActiveLogBytes(back), "");
  // Taking off 9 bytes removes the last line of 8 and the LF before it, so the span's end is
  // missing. The replacement goes to the last " 1600 ", which is the span's end and not the equal
  // lock time, and 999 lies before the start at 1000.
  const struct {
    const char* what;
    std::string bytes;
    int rc;
  } broken[] = {
      {"another section", "SCHLAF\r\n", 13},
      {"cut short", bytes.substr(0, bytes.size() - 9), 62},
      {"a span that ends before it begins", std::string(bytes).replace(bytes.rfind(" 1600 "), 6, " 0999 "), 13},
  };
  for (const auto& b : broken) EXPECT_EQ(ParseActiveLog(b.bytes, back), b.rc) << b.what;
}

// The journal keeps the section byte for byte through a checkpoint.
TEST(Active, TheJournalKeepsTheSection) {
  const StateRecord record{DayNumber(1994, 3, 4), 32400, 0, "1:00:00", 1};
  Journal j = NewJournal(record, Reading{"boot-a", 1000, 100000, 100000});
  ActiveLog log = ApplySample(ActiveLog{}, Active(1000));
  j.tail = ActiveLogBytes(log);
  // The wall clock goes on by 300 s and both counters by 300000 ms. They agree, so there is no
  // clock step that would have to move the spans in the section.
  const Journal next = AdvanceJournal(j, Reading{"boot-a", 1300, 400000, 400000});
  Journal back;
  ASSERT_EQ(ParseJournal(JournalBytes(next), back), 0);
  EXPECT_EQ(back.tail, j.tail);
}

// Sets the zone to Berlin for each test, because the day limits and the summer-time change in the
// cases depend on it, and puts the old zone back afterwards.
class ActiveByDays : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // Copied at once, as the setenv below may make the pointer from getenv invalid.
    oldTz_ = tz ? tz : "";
    // Tells a TZ that was not set from one that was set but empty; TearDown restores each in its
    // own way.
    hadTz_ = tz != nullptr;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }
  void TearDown() override {
    if (hadTz_)
      setenv("TZ", oldTz_.c_str(), 1);
    else
      unsetenv("TZ");
    // Needed after the environment changes, or the C library may go on with the zone it read
    // before.
    tzset();
  }
  std::string oldTz_;
  bool hadTz_ = false;
};

// The moment of a local wall time.
int64_t At(int year, int month, int day, int hour, int minute) {
  // The times used in these cases avoid the hour that a clock change skips or repeats, so each
  // names one moment and the choice of the earlier makes no difference.
  return WallToEpoch(DayNumber(year, month, day), hour * 3600 + minute * 60).earlier;
}

// Prints "day.month=seconds " for each entry, so a day without an entry is visibly different from
// one with 0.
std::string Days(const std::vector<ActiveDay>& days) {
  std::string out;
  for (const ActiveDay& d : days) {
    const LocalTime t = DateOfDay(d.day);
    out += std::to_string(t.day) + "." + std::to_string(t.month) + "=" + std::to_string(d.seconds) + " ";
  }
  return out;
}

// In the sleep case the activity runs from 22:30 on the 3rd to 01:30 on the 5th, but sleep covers
// 23:00 to 01:00. That leaves 1800 s on the 3rd and 1800 s on the 5th, and no entry for the 4th.
// In the spring night six real hours pass from 23:00 to 06:00: 3600 s before midnight and 18000 s
// after it.
TEST_F(ActiveByDays, SplitLikeTheSessionTime) {
  const int64_t d3 = DayNumber(1994, 3, 3), d5 = DayNumber(1994, 3, 5);
  const struct {
    const char* what;
    int64_t firstDay, lastDay;
    Span session;
    std::vector<Span> slept, active;
    const char* days;
  } cases[] = {
      {"one day", d3, d3, {At(1994, 3, 3, 9, 0), At(1994, 3, 3, 17, 0)}, {},
       {{At(1994, 3, 3, 10, 0), At(1994, 3, 3, 11, 0)}}, "3.3=3600 "},
      {"known, nothing active: zero, not unknown", d3, d3, {At(1994, 3, 3, 9, 0), At(1994, 3, 3, 17, 0)}, {}, {},
       "3.3=0 "},
      {"a span over midnight", d3, d5, {At(1994, 3, 3, 22, 0), At(1994, 3, 5, 2, 0)}, {},
       {{At(1994, 3, 3, 23, 30), At(1994, 3, 4, 0, 30)}}, "3.3=1800 4.3=1800 5.3=0 "},
      {"a sleep inside a span is left out; a day slept through gets no line", d3, d5,
       {At(1994, 3, 3, 22, 0), At(1994, 3, 5, 2, 0)}, {{At(1994, 3, 3, 23, 0), At(1994, 3, 5, 1, 0)}},
       {{At(1994, 3, 3, 22, 30), At(1994, 3, 5, 1, 30)}}, "3.3=1800 5.3=1800 "},
      {"a span before the session's start counts from it", d3, d3, {At(1994, 3, 3, 9, 0), At(1994, 3, 3, 17, 0)}, {},
       {{At(1994, 3, 3, 8, 0), At(1994, 3, 3, 9, 10)}}, "3.3=600 "},
      // 27.03.1994: the clocks go from 02:00 to 03:00, the night is an hour shorter
      {"the spring night", DayNumber(1994, 3, 26), DayNumber(1994, 3, 27),
       {At(1994, 3, 26, 22, 0), At(1994, 3, 27, 6, 0)}, {},
       {{At(1994, 3, 26, 23, 0), At(1994, 3, 27, 6, 0)}}, "26.3=3600 27.3=18000 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Days(ActiveByDay(c.firstDay, c.lastDay, c.session, c.slept, c.active, true)), c.days) << c.what;
  }
  // without the days between (the status line), only the first and the last
  EXPECT_EQ(Days(ActiveByDay(d3, d5, {At(1994, 3, 3, 22, 0), At(1994, 3, 5, 2, 0)}, {},
                             {{At(1994, 3, 3, 23, 0), At(1994, 3, 5, 1, 0)}}, false)),
            "3.3=3600 5.3=3600 ");
}

}  // namespace

namespace {

// A session end gives the active time to the days as it gives the session's
// time; without a section it knows none.
TEST(ActiveAtTheEnd, BookedWithTheSession) {
  const char* tz = std::getenv("TZ");
  const std::string saved = tz ? tz : "";
  // In UTC each day has 86400 s, so `start` can be worked out by plain multiplication.
  setenv("TZ", "UTC", 1);
  tzset();
  const StateRecord record{DayNumber(1994, 3, 3), 23 * 3600, 0, "1:00:00", 1};
  const int64_t start = DayNumber(1994, 3, 3) * 86400 + 23 * 3600;
  Journal journal = NewJournal(record, Reading{"boot-a", start, 1000000, 1000000});
  SessionNow now;
  now.local = LocalOfEpoch(start + 7200);  // 01:00 on the 4th
  // 7200 s on the wall clock and 7200000 ms on both counters: neither a sleep nor a clock step
  // comes into the sum.
  now.reading = Reading{"boot-a", start + 7200, 8200000, 8200000};
  now.journal = &journal;
  // The new journal has no active-time section yet, so the activity is unknown rather than zero.
  EXPECT_FALSE(EndStep(record, now).activeKnown);
  // In use from 23:30 and, by the next sample, locked at 00:30: half an hour falls on each side of
  // midnight.
  ActiveLog log = ApplySample(ActiveLog{}, ActiveSample{ActiveSample::Kind::Active, start + 1800, 0});
  log = ApplySample(log, ActiveSample{ActiveSample::Kind::Locked, start + 5400, 0});
  // `now` holds a pointer to this journal, so the next EndStep sees the section without being
  // given anything new.
  journal.tail = ActiveLogBytes(log);
  const SessionChange c = EndStep(record, now);
  ASSERT_TRUE(c.activeKnown);
  EXPECT_EQ(Days(c.activeDays), "3.3=1800 4.3=1800 ");
  if (tz) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

}  // namespace

namespace {

// The clock two hours fast at login, a note of the watcher then, the clock
// set right before the end and no checkpoint between: the end's reading
// alone sees the step, and moves the watcher's span as it moves the start.
TEST(ActiveAtTheEnd, AStepSeenOnlyByTheEndMovesTheSpans) {
  const char* tz = std::getenv("TZ");
  const std::string saved = tz ? tz : "";
  setenv("TZ", "UTC", 1);
  tzset();
  // The true start is 10:00, but the fast clock showed 12:00; the record, the journal and the
  // watcher's note all carry 12:00.
  const int64_t start = DayNumber(1994, 3, 3) * 86400 + 10 * 3600, fast = start + 7200;
  const StateRecord record{DayNumber(1994, 3, 3), 12 * 3600, 0, "1:00:00", 1};
  Journal journal = NewJournal(record, Reading{"boot-a", fast, 1000000, 1000000});
  // The process id stays 0, which counts as a running watcher, so the open span lasts until the
  // session end.
  journal.tail = ActiveLogBytes(ApplySample(ActiveLog{}, ActiveSample{ActiveSample::Kind::Active, fast, 0}));
  SessionNow now;
  now.local = LocalOfEpoch(start + 3600);
  // The counters went on by 3600 s while the wall clock went from 12:00 back to 11:00; the
  // difference is the step of two hours.
  now.reading = Reading{"boot-a", start + 3600, 4600000, 4600000};
  now.journal = &journal;
  const SessionChange c = EndStep(record, now);
  EXPECT_EQ(c.booked, 3600);
  ASSERT_TRUE(c.activeKnown);
  // Moved back by two hours, the span runs from 10:00 to 11:00. Left at 12:00 it would begin after
  // now and the day would get 0.
  EXPECT_EQ(Days(c.activeDays), "3.3=3600 ");
  if (tz) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

}  // namespace
