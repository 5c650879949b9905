#pragma once
// The session log "VKSITZ.DAX": every booked session kept as the stretches
// it gave the local days, beside the day list (which keeps one total a day
// and is read without it). One line per session and local day, in date
// order, CR LF, seven or eight fields joined by one blank:
//   date start end seconds active sessions kind [correction]
//   2024-03-05 2024-03-05T08:00:00+01:00 2024-03-05T12:00:00+01:00 14400 13000 2 recorded
// date is the local day (YYYY-MM-DD); start and end the first and the last
// awake second of the piece, local time with the offset in force (ISO
// 8601), or "-" for a line without a stretch; seconds the awake time booked
// (slept time left out, so it may be less than end - start); active the
// active seconds, "-" where not known; sessions the day's count of booked
// sessions after this line (the running session is not in it); kind one of
// recorded, recovered, added, set, removed, imported; correction the number
// of the correction (VKKORR.DAX) that wrote the line.
//
// Replayed in file order a day's figure is the seconds of its lines added
// up, its sessions the last line's; a set or removed line puts the day's
// figure (its seconds, its sessions) in place of all before it, and the
// stretches before it no longer count. Replayed so, the log gives the day
// list and the state file's day. Lines are kept in date order, so a stretch
// of days is found by bisection without reading the years before it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "timedata/VKFILES.h"

constexpr const char* SessionLogName = "VKSITZ.DAX";

enum class PieceKind { Recorded, Recovered, Added, Set, Removed, Imported };

/// The kind's word in the file, and back (false for none).
const char* PieceKindName(PieceKind kind);
/// The kind in German, as the text forms show it.
const char* PieceKindText(PieceKind kind);
bool ParsePieceKind(std::string_view word, PieceKind& kind);

struct LogLine {
  int64_t day = 0;  // a DayNumber
  bool timed = false;
  int64_t from = 0, to = 0;         // Unix seconds, when timed
  int32_t fromOffset = 0, toOffset = 0;  // seconds east of UTC, as written
  int64_t seconds = 0;
  std::optional<int64_t> activeSeconds;
  int sessions = 0;
  PieceKind kind = PieceKind::Recorded;
  int correction = 0;  // 0: none
};

/// Whether a line puts the day's figure in place of what came before.
bool ReplacesDay(const LogLine& line);

/// The offset from UTC of the zone rules of TZ at a moment, in seconds.
int32_t OffsetAt(int64_t epoch);
/// YYYY-MM-DDTHH:MM:SS+HH:MM of a moment at an offset (+HH:MM:SS when the
/// offset has seconds), and back: false for any other text.
std::string IsoMoment(int64_t epoch, int32_t offset);
bool ParseIsoMoment(std::string_view text, int64_t& epoch, int32_t& offset);
/// The local wall time of a moment as written: its day and seconds since
/// that day's midnight.
void WallOfMoment(int64_t epoch, int32_t offset, int64_t& day, int32_t& secondsOfDay);

/// A stretched line of the zone rules in force (both offsets from TZ).
LogLine TimedLine(int64_t day, int64_t from, int64_t to, int64_t seconds, PieceKind kind);
/// A line that only gives the day's figure (set, removed) or its count.
LogLine UntimedLine(int64_t day, int64_t seconds, int sessions, PieceKind kind);

/// One line without its CR LF, and back: 13 for a line that is none.
std::string LogLineText(const LogLine& line);
int ParseLogLine(std::string_view text, LogLine& line);
std::string LogLinesBytes(const std::vector<LogLine>& lines);

/// Where a log is damaged: the line's number (from 1) when the whole file
/// was read, else the byte offset it begins at.
struct LogDamage {
  size_t line = 0;
  size_t offset = 0;
  /// "Zeile 12" or "Byte 4711".
  std::string Where() const;
};
/// Every line of a whole log; 13 at the first line that is none (an empty
/// line is passed over; byte 26 ends the log, as in every data file).
int ParseLog(std::string_view bytes, std::vector<LogLine>& lines, LogDamage* damage = nullptr);
/// The first line whose date comes before the line above it (0: none).
size_t FirstOutOfOrder(const std::vector<LogLine>& lines);

/// Lines merged in date order: each of add after the last line of old
/// dated on or before its day, so that a day's lines keep their order.
std::vector<LogLine> MergeByDate(const std::vector<LogLine>& old, const std::vector<LogLine>& add);

/// A day's figure as the log gives it.
struct LoggedDay {
  bool present = false;  // the day has a figure (a removed day has none)
  int64_t seconds = 0;
  int sessions = 0;
  /// The stretches that count: the timed lines since the last set or removed
  /// one, in file order.
  std::vector<LogLine> pieces;
};
using LoggedDays = std::map<int64_t, LoggedDay>;
/// The log replayed, day by day.
LoggedDays ReplayLog(const std::vector<LogLine>& lines);
/// The same for one day of lines given in file order.
void ReplayLine(LoggedDay& day, const LogLine& line);

/// A day whose figures the log replayed does not give as the day list (or,
/// for its day, the state file) holds them.
struct LogDifference {
  int64_t day = 0;
  bool stateDay = false;  // held by the state file
  bool held = false;      // listed (the state file's day always is)
  int64_t heldSeconds = 0;
  int heldSessions = 0;
  LoggedDay logged;       // present false: the log gives no such day
};
/// The log against the list and the state file: every day the log has lines
/// for, every listed day from the first one a session program booked into
/// the log (a day before it without a line was listed before the log began),
/// and the state file's day, less the running session's count. compared
/// gets the number of days compared.
std::vector<LogDifference> CompareLog(const std::vector<LogLine>& lines, const std::vector<DayListEntry>& list,
                                      const StateRecord& state, bool running, size_t& compared);

/// The first start and the last end of a day's pieces that booked time, as
/// seconds of that day's wall clock (the end of a piece that reaches the
/// next midnight is 86400, "24:00:00"); false when it has none.
bool FirstAndLast(const LoggedDay& day, int32_t& first, int32_t& last);

/// The lines of the days fromDay to toDay of the log in the current
/// directory, found by bisection over the file's dates and read from there
/// on: the days before are never read. A missing log has no lines. 13 for a
/// damaged line met on the way (where in damage).
int ReadLogDays(int64_t fromDay, int64_t toDay, std::vector<LogLine>& lines, LogDamage* damage = nullptr);
/// The same over the bytes of a log (a change not yet written), which end
/// at their first byte 26 as ParseLog's do. (The file's reader meets such a
/// mark only where it reads: bytes behind one that are no lines may be
/// taken for damage there.)
int LogDaysOfBytes(std::string_view bytes, int64_t fromDay, int64_t toDay, std::vector<LogLine>& lines,
                   LogDamage* damage = nullptr);
/// The date of the log's last line, read from its end (none for an empty
/// or missing log, or a last line that is no line).
std::optional<int64_t> LastLoggedDay();
/// The same, where a failure counts: the error code of a log that cannot be
/// read, 13 for a last line that is no line.
int ReadLastLoggedDay(std::optional<int64_t>& day);
/// Whether the log in the current directory is missing or holds nothing.
bool LogEmpty();
