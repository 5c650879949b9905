#include "booking/BOOKING.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "timedata/RESET.h"

namespace {

// The wall time as mktime takes it, with a summer-time flag (-1: let the zone say).
tm TmOfWall(const LocalTime& wall, int isDst) {
  tm t{};
  t.tm_year = wall.year - 1900;
  t.tm_mon = wall.month - 1;
  t.tm_mday = wall.day;
  t.tm_hour = wall.hour;
  t.tm_min = wall.minute;
  t.tm_sec = wall.second;
  t.tm_isdst = isDst;
  return t;
}

// One meaning of the wall time, when the zone has it with this summer-time flag.
bool MeaningWithDst(const LocalTime& wall, int isDst, int64_t& epoch) {
  tm t = TmOfWall(wall, isDst);
  const time_t when = mktime(&t);
  // mktime leaves in t the local time of what it returns; -1 may also be a failure
  tm back = t;
  if (when == -1 && !localtime_r(&when, &back)) return false;
  // mktime shifts a time given with the wrong flag by the difference; only
  // a meaning that reads back as the same wall time with this flag is real
  if (back.tm_year != wall.year - 1900 || back.tm_mon != wall.month - 1 || back.tm_mday != wall.day ||
      back.tm_hour != wall.hour || back.tm_min != wall.minute || back.tm_sec != wall.second ||
      (back.tm_isdst > 0) != (isDst > 0))
    return false;
  epoch = when;
  return true;
}

WallMeanings ZoneMeaningsOfWall(const LocalTime& wall) {
  int64_t standard = 0, summer = 0;
  const bool hasStandard = MeaningWithDst(wall, 0, standard);
  const bool hasSummer = MeaningWithDst(wall, 1, summer);
  WallMeanings m;
  if (hasStandard && hasSummer) {
    const bool summerFirst = summer <= standard;
    m.earlier = summerFirst ? summer : standard;
    m.later = summerFirst ? standard : summer;
    m.earlierIsDst = summerFirst ? 1 : 0;
    m.laterIsDst = summerFirst ? 0 : 1;
  } else if (hasStandard || hasSummer) {
    m.earlier = m.later = hasStandard ? standard : summer;
    m.earlierIsDst = m.laterIsDst = hasStandard ? 0 : 1;
  } else {
    // skipped by the spring night: the zone rules move it on
    tm t = TmOfWall(wall, -1);
    m.earlier = m.later = mktime(&t);
    m.earlierIsDst = m.laterIsDst = t.tm_isdst > 0 ? 1 : 0;
  }
  return m;
}

// The last few conversions of one kind; the least recently used gives way.
template <typename Key, typename Value, size_t N>
struct Recent {
  std::array<Key, N> keys{};
  std::array<Value, N> values{};
  std::array<uint64_t, N> lastUse{};  // 0: empty
};

// The value kept for key, marked as used now; nullptr when none is kept.
template <typename Key, typename Value, size_t N, typename Same>
const Value* FindRecent(Recent<Key, Value, N>& r, const Key& key, Same same, uint64_t& uses) {
  for (size_t i = 0; i < N; ++i)
    if (r.lastUse[i] != 0 && same(r.keys[i], key)) {
      r.lastUse[i] = ++uses;
      return &r.values[i];
    }
  return nullptr;
}

// Keeps value for key in place of the least recently used.
template <typename Key, typename Value, size_t N>
Value KeepRecent(Recent<Key, Value, N>& r, const Key& key, const Value& value, uint64_t& uses) {
  size_t oldest = 0;
  for (size_t i = 1; i < N; ++i)
    if (r.lastUse[i] < r.lastUse[oldest]) oldest = i;
  r.keys[oldest] = key;
  r.values[oldest] = value;
  r.lastUse[oldest] = ++uses;
  return value;
}

// The wall times last converted: every second the status line asks again
// for its session's start, the midnights and the second now, twice, and
// mktime costs a search through the zone rules each time. The meanings of a
// wall time depend on its fields and the rules of TZ alone. Room for the
// midnights of a session a month long; the midnights apart, so that the
// second now replaces the second before it, not a midnight.
struct WallMemo {
  std::string tz;  // TZ the entries were converted under
  bool tzSet = false;
  std::string zone;  // the zone's names and offset as tzset left them
  Recent<LocalTime, WallMeanings, 34> walls;
  Recent<int64_t, int64_t, 8> midnights;  // the session's first day's end and today's start
  uint64_t uses = 0;
};
WallMemo gWallMemo;

void WallMemoForget() { gWallMemo = WallMemo{}; }

[[maybe_unused]] const bool gResetAdded = ResetOnAll(WallMemoForget);

bool SameWall(const LocalTime& a, const LocalTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second;
}

// Tests change TZ between conversions; a program never does.
void WallMemoFollowTz() {
  const char* tz = std::getenv("TZ");
  if (gWallMemo.tzSet == (tz != nullptr) && (!tz || gWallMemo.tz == tz)) return;
  WallMemoForget();
  gWallMemo.tzSet = tz != nullptr;
  if (tz) gWallMemo.tz = tz;
}

// Pre: a wall time not kept. Without TZ the zone is /etc/localtime, which
// the administrator may change while a program runs; tzset reads it again,
// as mktime does.
void WallMemoFollowZoneFile() {
  tzset();
  const std::string zone = std::string(tzname[0]) + '/' + tzname[1] + '/' + std::to_string(timezone) + '/' +
                           std::to_string(daylight);
  if (zone == gWallMemo.zone) return;
  const WallMemo kept = gWallMemo;
  WallMemoForget();
  gWallMemo.tz = kept.tz;
  gWallMemo.tzSet = kept.tzSet;
  gWallMemo.zone = zone;
}

WallMeanings MeaningsOfWall(const LocalTime& wall) {
  WallMemoFollowTz();
  if (const WallMeanings* m = FindRecent(gWallMemo.walls, wall, SameWall, gWallMemo.uses)) return *m;
  WallMemoFollowZoneFile();
  return KeepRecent(gWallMemo.walls, wall, ZoneMeaningsOfWall(wall), gWallMemo.uses);
}

LocalTime WallOf(int64_t day, int32_t secondsOfDay) {
  LocalTime wall = DateOfDay(day + secondsOfDay / 86400);
  const int32_t rest = secondsOfDay % 86400;
  wall.hour = rest / 3600;
  wall.minute = rest / 60 % 60;
  wall.second = rest % 60;
  return wall;
}


int64_t LocalDayOf(int64_t epoch) {
  const LocalTime t = LocalOfEpoch(epoch);
  return DayNumber(t.year, t.month, t.day);
}

// The first second whose local date is day or later, found from the local
// dates of seconds alone: mktime's answer for a midnight the zone skipped
// (Pacific/Apia's 30.12.2011) depends on the calls before it. A zone's
// offset lies within a day and a few hours of UTC.
int64_t FirstSecondOf(int64_t day) {
  const int64_t utcMidnight = (day - DayNumber(1970, 1, 1)) * 86400;
  int64_t before = utcMidnight - 2 * 86400, at = utcMidnight + 2 * 86400;  // before: an earlier date
  while (at - before > 1) {
    const int64_t mid = before + (at - before) / 2;
    (LocalDayOf(mid) >= day ? at : before) = mid;
  }
  return at;
}

// The session less the slept spans (which may overlap): its awake parts in order.
std::vector<Span> AwakeParts(Span session, std::vector<Span> slept) {
  std::sort(slept.begin(), slept.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
  std::vector<Span> parts;
  int64_t at = session.from;
  for (const Span& s : slept) {
    if (s.from >= session.to) break;
    if (s.from > at) parts.push_back(Span{at, s.from});
    at = std::max(at, s.to);
  }
  if (at < session.to) parts.push_back(Span{at, session.to});
  return parts;
}

}  // namespace

WallMeanings WallToEpoch(int64_t day, int32_t secondsOfDay) {
  return MeaningsOfWall(WallOf(day, std::clamp<int32_t>(secondsOfDay, 0, 86400)));
}

int64_t MidnightOf(int64_t day) {
  WallMemoFollowTz();
  const auto same = [](int64_t a, int64_t b) { return a == b; };
  if (const int64_t* m = FindRecent(gWallMemo.midnights, day, same, gWallMemo.uses)) return *m;
  WallMemoFollowZoneFile();
  return KeepRecent(gWallMemo.midnights, day, FirstSecondOf(day), gWallMemo.uses);
}

int64_t DayOfEpoch(int64_t epoch) { return LocalDayOf(epoch); }

int64_t EpochOfReading(const LocalTime& t) {
  LocalTime wall = t;
  wall.hundredths = 0;
  const WallMeanings m = MeaningsOfWall(wall);
  const int64_t epoch = t.isDst >= 0 && t.isDst == m.laterIsDst ? m.later : m.earlier;
  return epoch + (t.hundredths >= 50 ? 1 : 0);
}

namespace {

int64_t Overlap(const Span& part, int64_t from, int64_t to) {
  return std::max<int64_t>(0, std::min(part.to, to) - std::max(part.from, from));
}

// Pre: firstDay < lastDay. The days strictly between with awake time.
std::vector<DayShare> DaysBetween(int64_t firstDay, int64_t lastDay, const std::vector<Span>& parts) {
  std::vector<DayShare> days;
  const int64_t from = MidnightOf(firstDay + 1), to = MidnightOf(lastDay);
  for (const Span& part : parts) {
    const Span inside{std::max(part.from, from), std::min(part.to, to)};
    if (inside.to <= inside.from) continue;
    for (int64_t day = std::max(DayOfEpoch(inside.from), firstDay + 1), at = inside.from; at < inside.to; ++day) {
      const int64_t end = std::min(inside.to, MidnightOf(day + 1));
      if (end > at) {
        if (!days.empty() && days.back().day == day)
          days.back().seconds += end - at;
        else
          days.push_back(DayShare{day, end - at});
      }
      at = std::max(at, end);
    }
  }
  return days;
}

}  // namespace

DayShares AwakeShares(int64_t firstDay, int64_t lastDay, Span session, const std::vector<Span>& slept, bool listDays) {
  DayShares shares;
  if (lastDay < firstDay) return shares;
  const std::vector<Span> parts = AwakeParts(session, slept);
  for (const Span& part : parts) shares.total += part.to - part.from;
  if (lastDay == firstDay) {
    shares.first = shares.last = shares.total;
    return shares;
  }
  // the first day takes what lies before its end, the last what lies after its midnight
  const int64_t firstEnd = MidnightOf(firstDay + 1), lastMidnight = MidnightOf(lastDay);
  constexpr int64_t kLongAgo = INT64_MIN / 2, kFarOff = INT64_MAX / 2;
  for (const Span& part : parts) {
    shares.first += Overlap(part, kLongAgo, firstEnd);
    shares.last += Overlap(part, lastMidnight, kFarOff);
  }
  if (listDays) shares.between = DaysBetween(firstDay, lastDay, parts);
  return shares;
}

namespace {

// The awake parts that lie within [from, to), added to the piece of day.
void AddToPiece(std::vector<DayPiece>& pieces, int64_t day, const std::vector<Span>& parts, int64_t from, int64_t to) {
  for (const Span& part : parts) {
    const int64_t a = std::max(part.from, from), b = std::min(part.to, to);
    if (b <= a) continue;
    if (pieces.empty() || pieces.back().day != day) pieces.push_back(DayPiece{day, a, b, 0});
    pieces.back().to = b;
    pieces.back().seconds += b - a;
  }
}

}  // namespace

std::vector<DayPiece> AwakePieces(int64_t firstDay, int64_t lastDay, Span session, const std::vector<Span>& slept) {
  std::vector<DayPiece> pieces;
  if (lastDay < firstDay) return pieces;
  const std::vector<Span> parts = AwakeParts(session, slept);
  constexpr int64_t kLongAgo = INT64_MIN / 2, kFarOff = INT64_MAX / 2;
  if (lastDay == firstDay) {
    AddToPiece(pieces, firstDay, parts, kLongAgo, kFarOff);
    return pieces;
  }
  // the same bounds as AwakeShares: the first day all before its end, the last all after its midnight
  AddToPiece(pieces, firstDay, parts, kLongAgo, MidnightOf(firstDay + 1));
  for (const DayShare& d : DaysBetween(firstDay, lastDay, parts))
    if (d.day < lastDay) AddToPiece(pieces, d.day, parts, MidnightOf(d.day), MidnightOf(d.day + 1));
  AddToPiece(pieces, lastDay, parts, MidnightOf(lastDay), kFarOff);
  return pieces;
}
