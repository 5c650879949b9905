#pragma once
// Active time: the spans in which the PC was really used (the session runs,
// the screen is not locked, input came within the idle minutes). The watcher
// (`velkor watch`) notes them in the journal after the slept spans, in a
// section of its own that the journal keeps as it is; here are that
// section's form, the changes a new reading of a source makes to it, and the
// spans' share of each local day, the slept spans left out. Pure functions
// of their arguments, except WatcherAlive, which asks the kernel.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "booking/BOOKING.h"

/// The first line of the journal's active-time section.
constexpr const char* ActiveMark = "AKTIV";

struct ActiveLog {
  bool known = false;       // a watcher whose source answered noted this session
  std::string bootId;       // the boot the watcher runs in
  int64_t pid = 0;          // the watcher; 0: a single note (`velkor watch --once`)
  int64_t seen = 0;         // wall seconds of its last note
  int64_t lockedAt = -1;    // the last lock: no activity before it goes on past it; -1 none
  int64_t openSince = -1;   // the active span whose end is not known yet began then; -1 none
  std::vector<Span> spans;  // closed, in time order; the last end may lie ahead
};

/// An empty section is no log (known false). 13 when an item is none, 62 cut short.
int ParseActiveLog(std::string_view section, ActiveLog& log);
/// Empty for a log that is not known.
std::string ActiveLogBytes(const ActiveLog& log);

/// What a source tells at one moment.
struct ActiveSample {
  enum class Kind {
    Active,  // in use since `from` and still
    Ended,   // last in use from `from` to `to` (the idle minutes after the last input; `to` may lie ahead)
    Locked,  // locked at `from`: nothing after it
    Stopped, // the watcher stops at `from`: an open span ends there
  } kind = Kind::Active;
  int64_t from = 0, to = 0;
};

/// The log after a sample; equal to the old one when nothing changes.
ActiveLog ApplySample(const ActiveLog& log, const ActiveSample& sample);
bool SameSpans(const ActiveLog& a, const ActiveLog& b);

/// Whether the watcher that wrote the log still runs (a single note counts
/// as running: its open span lasts until the next note or the session end).
bool WatcherAlive(const ActiveLog& log, const std::string& bootNow);

/// The active spans up to now: an open span ends now while its watcher
/// runs, else at the watcher's last note; nothing lies after now.
std::vector<Span> ActiveSpansAt(const ActiveLog& log, int64_t now, bool watcherAlive);

/// The active seconds of one local day.
struct ActiveDay {
  int64_t day = 0;  // a DayNumber
  int64_t seconds = 0;
};
/// The active time of a session from firstDay to lastDay, counted in
/// session: one value for each day that gets time of its own (the first,
/// the last, and, when listDays, any between that the session was awake),
/// slept spans left out, as the session's time is given to the days.
std::vector<ActiveDay> ActiveByDay(int64_t firstDay, int64_t lastDay, Span session, const std::vector<Span>& slept,
                                   const std::vector<Span>& active, bool listDays);
