// Real time on local days: the zone rules of Europe/Berlin on its two
// change nights, and a stretch of time with sleep given to its days.
#include "session/BOOKING.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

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

TEST(DayOfSystemDate, IsTheDayNumberOfTheDate) {
  EXPECT_EQ(DayOfSystemDate("03-01-1994"), DayNumber(1994, 3, 1));
}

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
    std::vector<int64_t> awake;
  } cases[] = {
      {"awake throughout", {}, {15 * 3600, 86400, 86400, 10 * 3600}},
      {"a weekend asleep", {{friday18, monday8}}, {9 * 3600, 0, 0, 2 * 3600}},
      {"two naps", {{friday18, friday18 + 600}, {monday8, monday8 + 60}}, {15 * 3600 - 600, 86400, 86400, 10 * 3600 - 60}},
  };
  for (const auto& c : cases) EXPECT_EQ(AwakeByDay(fri, mon, session, c.slept), c.awake) << c.what;
}

}  // namespace
