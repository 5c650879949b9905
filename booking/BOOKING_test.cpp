// Real time on local days: the zone rules of Europe/Berlin on its two
// change nights, and a stretch of time with sleep given to its days.
#include "booking/BOOKING.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "timedata/RESET.h"

namespace {

class Zone : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    saved_ = tz ? tz : "";
    had_ = tz != nullptr;
    Use("Europe/Berlin");
  }
  void TearDown() override {
    if (had_) setenv("TZ", saved_.c_str(), 1); else unsetenv("TZ");
    tzset();
  }
  static void Use(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  std::string saved_;
  bool had_ = false;
};

const int64_t kSpring = DayNumber(2026, 3, 29);  // 02:00 CET -> 03:00 CEST
const int64_t kAutumn = DayNumber(2026, 10, 25); // 03:00 CEST -> 02:00 CET

TEST_F(Zone, DayLengthsFollowTheChangeNights) {
  const struct {
    int64_t day;
    int64_t seconds;
  } days[] = {{kSpring - 1, 86400}, {kSpring, 82800}, {kAutumn, 90000}, {kAutumn + 1, 86400}};
  for (const auto& d : days) EXPECT_EQ(MidnightOf(d.day + 1) - MidnightOf(d.day), d.seconds) << d.day;
  Use("UTC");
  EXPECT_EQ(MidnightOf(kSpring + 1) - MidnightOf(kSpring), 86400);
}

TEST_F(Zone, WallTimesOfTheChangeNights) {
  const int64_t autumnMidnight = MidnightOf(kAutumn);
  // 02:30 comes twice: first in summer time, an hour later in winter time
  const WallMeanings twice = WallToEpoch(kAutumn, 9000);
  EXPECT_EQ(twice.earlier, autumnMidnight + 9000);
  EXPECT_EQ(twice.later, autumnMidnight + 12600);
  EXPECT_EQ(twice.earlierIsDst, 1);
  EXPECT_EQ(twice.laterIsDst, 0);
  // 01:50 and 03:30 come once
  EXPECT_EQ(WallToEpoch(kAutumn, 6600).earlier, WallToEpoch(kAutumn, 6600).later);
  EXPECT_EQ(WallToEpoch(kAutumn, 12600).later - autumnMidnight, 16200);
  // the skipped spring hour is moved on; 24:00:00 is the next midnight
  const WallMeanings skipped = WallToEpoch(kSpring, 9000);
  EXPECT_EQ(skipped.earlier, skipped.later);
  EXPECT_EQ(skipped.earlier - MidnightOf(kSpring), 9000);  // 03:30 summer time
  EXPECT_EQ(WallToEpoch(kSpring, 86400).earlier, MidnightOf(kSpring + 1));
}

TEST_F(Zone, WallTimesAskedAgainInAnyOrder) {
  Use("UTC");
  const int64_t day = DayNumber(2026, 12, 24);
  // more wall times than are kept converted, asked again soon and late
  for (int round = 0; round < 3; ++round)
    for (int32_t s = 0; s <= 86400; s += 1200) {
      EXPECT_EQ(WallToEpoch(day, s).earlier, day * 86400 + s) << s;
      EXPECT_EQ(WallToEpoch(day, 86400 - s).earlier, day * 86400 + 86400 - s) << s;
      EXPECT_EQ(WallToEpoch(day, 0).earlier, day * 86400) << s;
    }
}

TEST_F(Zone, AReadingMeansWhatItsSummerTimeFlagSays) {
  const int64_t earlier = MidnightOf(kAutumn) + 8400;  // 02:20 CEST
  const struct {
    int isDst;
    int hundredths;
    int64_t epoch;
  } cases[] = {{1, 0, earlier}, {0, 0, earlier + 3600}, {-1, 0, earlier}, {0, 50, earlier + 3601}, {0, 49, earlier + 3600}};
  for (const auto& c : cases) {
    LocalTime t{2026, 10, 25, 2, 20, 0, c.hundredths};
    t.isDst = c.isDst;
    EXPECT_EQ(EpochOfReading(t), c.epoch) << c.isDst << " " << c.hundredths;
  }
}

TEST_F(Zone, AwakeTimeGoesToTheDaysItFellOn) {
  Use("UTC");
  const int64_t fri = DayNumber(1994, 3, 4), mon = fri + 3;
  const int64_t friday18 = MidnightOf(fri) + 18 * 3600, monday8 = MidnightOf(mon) + 8 * 3600;
  const Span session{MidnightOf(fri) + 9 * 3600, MidnightOf(mon) + 10 * 3600};
  const struct {
    const char* what;
    std::vector<Span> slept;
    std::vector<int64_t> awake;  // Friday to Monday
  } cases[] = {
      {"awake throughout", {}, {15 * 3600, 86400, 86400, 10 * 3600}},
      {"a weekend asleep", {{friday18, monday8}}, {9 * 3600, 0, 0, 2 * 3600}},
      {"two naps", {{friday18, friday18 + 600}, {monday8, monday8 + 60}}, {15 * 3600 - 600, 86400, 86400, 10 * 3600 - 60}},
  };
  for (const auto& c : cases) {
    const DayShares shares = AwakeShares(fri, mon, session, c.slept, true);
    std::vector<int64_t> awake(4, 0);
    awake[0] = shares.first;
    awake[3] = shares.last;
    for (const DayShare& d : shares.between) awake[static_cast<size_t>(d.day - fri)] = d.seconds;
    EXPECT_EQ(awake, c.awake) << c.what;
    EXPECT_EQ(shares.total, awake[0] + awake[1] + awake[2] + awake[3]) << c.what;
  }
}

// The pieces are the same days and seconds as the shares, each stretched
// from its first to its last awake second.
TEST_F(Zone, PiecesAreTheSharesWithTheirStretches) {
  const int64_t sat = kAutumn - 1;  // the night of 25 hours in the middle
  const int64_t m = MidnightOf(sat);
  const Span session{m + 20 * 3600, MidnightOf(kAutumn + 1) + 2 * 3600};
  const struct {
    const char* what;
    std::vector<Span> slept;
  } cases[] = {
      {"awake throughout", {}},
      {"asleep over both midnights", {{m + 22 * 3600, MidnightOf(kAutumn + 1) + 3600}}},
      {"a nap in the repeated hour", {{MidnightOf(kAutumn) + 2 * 3600, MidnightOf(kAutumn) + 3 * 3600}}},
  };
  for (const auto& c : cases) {
    const DayShares shares = AwakeShares(sat, kAutumn + 1, session, c.slept, true);
    const std::vector<DayPiece> pieces = AwakePieces(sat, kAutumn + 1, session, c.slept);
    std::vector<std::pair<int64_t, int64_t>> want, got;
    if (shares.first) want.emplace_back(sat, shares.first);
    for (const DayShare& d : shares.between) want.emplace_back(d.day, d.seconds);
    if (shares.last) want.emplace_back(kAutumn + 1, shares.last);
    for (const DayPiece& p : pieces) {
      got.emplace_back(p.day, p.seconds);
      EXPECT_LE(p.seconds, p.to - p.from) << c.what;
      EXPECT_GE(p.from, std::max(session.from, MidnightOf(p.day))) << c.what;
      EXPECT_LE(p.to, std::min(session.to, MidnightOf(p.day + 1))) << c.what;
    }
    EXPECT_EQ(got, want) << c.what;
  }
  const std::vector<DayPiece> asleep =
      AwakePieces(sat, kAutumn + 1, session, {{m + 22 * 3600, MidnightOf(kAutumn + 1) + 3600}});
  ASSERT_EQ(asleep.size(), 2u);  // the day slept through has none
  EXPECT_EQ(asleep[0].to, m + 22 * 3600);
  EXPECT_EQ(asleep[1].from, MidnightOf(kAutumn + 1) + 3600);
}

TEST_F(Zone, TheSumsOfAMillionDaysNeedNoDayByDay) {
  Use("UTC");
  const int64_t first = DayNumber(1, 1, 1), last = first + 1000000;
  const Span session{MidnightOf(first) + 22 * 3600, MidnightOf(last) + 3600};
  const DayShares shares = AwakeShares(first, last, session, {}, false);
  EXPECT_EQ(shares.total, session.to - session.from);
  EXPECT_EQ(shares.first, 7200);
  EXPECT_EQ(shares.last, 3600);
  EXPECT_TRUE(shares.between.empty());
}

// Pacific/Apia went from 29.12.2011 23:59:59 (UTC-10) to 31.12.2011 00:00:00
// (UTC+14): the 30th never began. mktime answers that midnight by the calls
// before it, so the day is found from the local dates of seconds.
TEST_F(Zone, ADayTheZoneSkippedHasNoTime) {
  Use("Pacific/Apia");
  const int64_t skipped = DayNumber(2011, 12, 30);
  const int64_t next = 1325239200;  // 31.12.2011 00:00 +14 = 30.12.2011 10:00 UTC
  // asked in both orders: the answer must not depend on what came before
  for (int round = 0; round < 2; ++round) {
    if (round == 1) ResetAll();
    const int64_t a = round == 0 ? MidnightOf(skipped) : MidnightOf(skipped + 1);
    const int64_t b = round == 0 ? MidnightOf(skipped + 1) : MidnightOf(skipped);
    EXPECT_EQ(a, next) << round;
    EXPECT_EQ(b, next) << round;
  }
  EXPECT_EQ(MidnightOf(skipped) - MidnightOf(skipped - 1), 86400);
  // a session from 29.12 22:00 to 31.12 02:00 (local) is four hours long, all on the 29th and the 31st
  const Span session{next - 2 * 3600, next + 2 * 3600};
  const DayShares shares = AwakeShares(skipped - 1, skipped + 1, session, {}, true);
  EXPECT_EQ(shares.first, 7200);
  EXPECT_EQ(shares.last, 7200);
  EXPECT_TRUE(shares.between.empty());
}

}  // namespace
