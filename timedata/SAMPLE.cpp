/*
 * Generates a repeatable history of machine use by walking the days of the last 14 months and
 * drawing each day's figures from a hash of seed and date. Used days pass through the state
 * record: each new one pushes its predecessor into the day list, so the latest stays open. The
 * result can then be written as the two files the readers expect.
 */
#include "timedata/SAMPLE.h"

#include <sys/stat.h>

#include <chrono>

#include "timedata/DOSFILE.h"
#include "timedata/TIMEFORM.h"

namespace {

namespace chr = std::chrono;

uint64_t Mix(uint64_t x) {  // splitmix64: every input bit reaches every output bit
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// Draws from one day's stream of numbers.
struct Dice {
  // Each draw replaces the state, so the order of the calls in UseOn is part of the result: moving
  // or adding one changes the figures drawn after it.
  uint64_t state;
  uint32_t Below(uint32_t n) {
    state = Mix(state);
    return static_cast<uint32_t>(state % n);
  }
};

int DateKey(const chr::year_month_day& d) {
  return static_cast<int>(d.year()) * 10000 + static_cast<int>(static_cast<unsigned>(d.month())) * 100 +
         static_cast<int>(static_cast<unsigned>(d.day()));
}

int64_t DayOfDate(const chr::year_month_day& d) {
  return DayNumber(static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
                   static_cast<int>(static_cast<unsigned>(d.day())));
}

struct DayUse {
  int32_t seconds = 0;  // 0: the machine was not used that day
  int16_t sessions = 0;
  int32_t lastStart = 0;
};

// An office machine: most weekdays, some Saturdays, few Sundays, and a few
// weeks off a year.
DayUse UseOn(chr::sys_days day, uint64_t seed) {
  const chr::year_month_day ymd{day};
  const unsigned weekday = chr::weekday{day}.iso_encoding();  // 1 Monday .. 7 Sunday
  // Day 0 (1 January 1970) was a Thursday; adding 3 makes the week number change on Mondays.
  const auto week = static_cast<uint64_t>((day.time_since_epoch().count() + 3) / 7);
  // About one week in 13 is off as a whole, since all its days hash the same number.
  if (Mix(seed ^ Mix(week)) % 13 == 0) return {};
  Dice dice{seed ^ Mix(static_cast<uint64_t>(DateKey(ymd)))};
  const bool weekend = weekday >= 6;
  const uint32_t chance = weekday == 7 ? 30 : weekend ? 50 : 92;
  if (dice.Below(100) >= chance) return {};
  DayUse use;
  use.sessions = static_cast<int16_t>(1 + dice.Below(weekend ? 2 : 4));
  // Gives 40 to 209 minutes at a weekend and 180 to 509 on a weekday.
  const int32_t minutes = weekend ? 40 + static_cast<int32_t>(dice.Below(170)) : 180 + static_cast<int32_t>(dice.Below(330));
  use.seconds = minutes * 60 + static_cast<int32_t>(dice.Below(60));
  // The last start falls between 13:00:00 and 17:59:59.
  use.lastStart = (13 * 60 + static_cast<int32_t>(dice.Below(300))) * 60 + static_cast<int32_t>(dice.Below(60));
  return use;
}

chr::sys_days MonthsBefore(const chr::year_month_day& d, int months) {
  chr::year_month_day back = d - chr::months{months};
  // Going back by months can land on a missing day: 30 April 2025 less 14 months is 30 February
  // 2024, which becomes the 29th.
  if (!back.ok()) back = back.year() / back.month() / chr::last;
  return chr::sys_days{back};
}

}  // namespace

SampleHistory MakeSampleHistory(int year, int month, int day, uint64_t seed) {
  const chr::year_month_day today{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                                  chr::day{static_cast<unsigned>(day)}};
  SampleHistory h;
  TotalTime total;
  bool haveLast = false;
  for (chr::sys_days d = MonthsBefore(today, 14); d < chr::sys_days{today}; d += chr::days{1}) {
    const DayUse use = UseOn(d, seed);
    if (use.seconds == 0) continue;
    // The state still holds the previous used day here; it must be listed before the next line
    // overwrites it.
    if (haveLast) {
      h.days.push_back(ListEntry(h.state.recordDay, h.state.dayTotal, h.state.sessionCount));
    }
    h.state = {DayOfDate(chr::year_month_day{d}), use.lastStart, use.seconds, "", use.sessions};
    total = AddSessionToTotal(total, use.seconds);
    haveLast = true;
  }
  // With no used day at all, the record stands at yesterday with zero use.
  if (!haveLast) h.state.recordDay = DayOfDate(chr::year_month_day{chr::sys_days{today} - chr::days{1}});
  h.state.grandTotal = FormatTotal(total);
  return h;
}

bool SampleFilesExist() {
  struct stat st;
  return stat(ResolveName(StateFileName).c_str(), &st) == 0 || stat(ResolveName(DayListUpper).c_str(), &st) == 0;
}

int WriteSampleHistory(const SampleHistory& history) {
  std::string list;
  for (const DayListEntry& e : history.days) list += DayListEntryBytes(e);
  // When the list can't be written, the state record is left alone.
  if (const int rc = ReplaceFile(DayListUpper, list)) return rc;
  return WriteStateRecord(history.state);
}
