/*
 * Turns days of booked time into text lines of a log and back, and rebuilds, checks and searches
 * days from those lines. LogLineText and ParseLogLine are the two halves of one format, with the
 * line's date as its first field; everything that reads the log goes through ParseLogLine.
 * ReplayLine folds lines into days, so the order of lines within a day decides the result, and
 * CompareLog sets those days against the day list and the state record. Reading a stretch of days
 * bisects on the dates and then reads forward until a later date, which holds only while the lines
 * are in date order. MergeByDate keeps that order and FirstOutOfOrder tests it.
 */
#include "booking/SESSLOG.h"

#include <algorithm>
#include <cstdio>

#include "timedata/CLOCK.h"
#include "timedata/DOSFILE.h"
#include "timedata/ERRCODES.h"
#include "timedata/TIMEFORM.h"

namespace {

// The name is the word written into a log line and matched on reading, so changing one makes lines
// already written unreadable. The text is only handed out by PieceKindText and can change freely.
constexpr struct {
  PieceKind kind;
  const char* name;
  const char* text;
} KindNames[] = {
    {PieceKind::Recorded, "recorded", "erfasst"},     {PieceKind::Recovered, "recovered", "nicht beendet"},
    {PieceKind::Added, "added", "nachgebucht"},       {PieceKind::Set, "set", "gesetzt"},
    {PieceKind::Removed, "removed", "entfernt"},      {PieceKind::Imported, "imported", "importiert"},
};

constexpr char kEndOfFile = 26;
// Upper bound for the session count a line may carry; ParseLogLine refuses a larger one.
constexpr int kMaxSessions = 32767;

bool IsDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Pre: digits only, few enough for 64 bits.
int64_t DigitsValue(std::string_view s) {
  int64_t v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// Rounds down for negative values too, where plain division rounds toward zero: -1 / 86400 gives
// 0, but the second before day 0 belongs to day -1. b must not be 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// HH:MM:SS with hours up to 23.
bool ParseClock(std::string_view s, int32_t& seconds) {
  if (s.size() != 8 || s[2] != ':' || s[5] != ':') return false;
  if (!IsDigits(s.substr(0, 2)) || !IsDigits(s.substr(3, 2)) || !IsDigits(s.substr(6, 2))) return false;
  const int h = static_cast<int>(DigitsValue(s.substr(0, 2))), m = static_cast<int>(DigitsValue(s.substr(3, 2))),
            sec = static_cast<int>(DigitsValue(s.substr(6, 2)));
  if (h > 23 || m > 59 || sec > 59) return false;
  seconds = h * 3600 + m * 60 + sec;
  return true;
}

// Splits at every single space, so two spaces in a row give an empty field and a line without
// spaces gives one field. The views point into line's text and must not outlive it.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  for (;;) {
    const size_t at = line.find(' ');
    out.push_back(line.substr(0, at));
    if (at == std::string_view::npos) return out;
    line.remove_prefix(at + 1);
  }
}

bool ParseCount(std::string_view s, int64_t limit, int64_t& value) {
  // Twelve digits at most, leading zeros included, keep DigitsValue far from overflow before the
  // limit is looked at. A minus sign is not a digit, so negative numbers fail here.
  if (!IsDigits(s) || s.size() > 12) return false;
  value = DigitsValue(s);
  return value <= limit;
}

}  // namespace

const char* PieceKindName(PieceKind kind) {
  for (const auto& k : KindNames)
    if (k.kind == kind) return k.name;
  return "";
}

const char* PieceKindText(PieceKind kind) {
  for (const auto& k : KindNames)
    if (k.kind == kind) return k.text;
  return "";
}

bool ParsePieceKind(std::string_view word, PieceKind& kind) {
  for (const auto& k : KindNames)
    if (word == k.name) {
      kind = k.kind;
      return true;
    }
  return false;
}

// Lines of these kinds state the day anew instead of adding to it; ReplayLine drops what came
// before them.
bool ReplacesDay(const LogLine& line) { return line.kind == PieceKind::Set || line.kind == PieceKind::Removed; }

// Seconds the local clock is ahead of epoch at that moment, found by reading the local date and
// time back as if they were UTC. One hour ahead gives 3600; a clock behind gives a negative value.
int32_t OffsetAt(int64_t epoch) {
  const LocalTime t = LocalOfEpoch(epoch);
  const int64_t wall = DayNumber(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
  return static_cast<int32_t>(wall - epoch);
}

// Uses the offset handed in, not the present local rule, so a stored moment keeps the day and time
// it was written with. A wall value of -1 gives day -1 and 86399 seconds, never a negative time of
// day.
void WallOfMoment(int64_t epoch, int32_t offset, int64_t& day, int32_t& secondsOfDay) {
  const int64_t wall = epoch + offset;
  day = FloorDiv(wall, 86400);
  secondsOfDay = static_cast<int32_t>(wall - day * 86400);
}

std::string IsoMoment(int64_t epoch, int32_t offset) {
  int64_t day = 0;
  int32_t secs = 0;
  WallOfMoment(epoch, offset, day, secs);
  const int32_t east = offset < 0 ? -offset : offset;
  char buf[64];
  std::snprintf(buf, sizeof buf, "T%02d:%02d:%02d%c%02d:%02d", secs / 3600, secs / 60 % 60, secs % 60,
                offset < 0 ? '-' : '+', east / 3600, east / 60 % 60);
  std::string out = IsoDateOfDay(day);
  out += buf;
  // Seconds of the offset are written only when it is not a whole minute. That gives 25 characters
  // normally and 28 otherwise, the two lengths ParseIsoMoment accepts.
  if (east % 60) std::snprintf(buf, sizeof buf, ":%02d", east % 60), out += buf;
  return out;
}

bool ParseIsoMoment(std::string_view text, int64_t& epoch, int32_t& offset) {
  // The length test must come first, since it makes the fixed positions 10 and 19 valid to index.
  if ((text.size() != 25 && text.size() != 28) || text[10] != 'T' || (text[19] != '+' && text[19] != '-'))
    return false;
  int64_t day = 0;
  int32_t secs = 0, east = 0;
  if (!ParseIsoDate(text.substr(0, 10), day) || !ParseClock(text.substr(11, 8), secs)) return false;
  std::string zone(text.substr(20));
  // Padding the short form lets ParseClock check both: "01:00" becomes "01:00:00", or 3600
  // seconds.
  if (zone.size() == 5) zone += ":00";
  if (!ParseClock(zone, east)) return false;
  offset = text[19] == '-' ? -east : east;
  // Local time minus offset gives the epoch: 00:30:00 at +01:00 is 1800 - 3600, so 1800 seconds
  // before that date's midnight in UTC.
  epoch = day * 86400 + secs - offset;
  return true;
}

// The offsets are fixed here from the local clock at each end, so a clock change within the piece
// leaves from and to with different ones. The seconds are taken as given, not computed from to -
// from.
LogLine TimedLine(int64_t day, int64_t from, int64_t to, int64_t seconds, PieceKind kind) {
  LogLine l;
  l.day = day;
  l.timed = true;
  l.from = from;
  l.to = to;
  l.fromOffset = OffsetAt(from);
  l.toOffset = OffsetAt(to);
  l.seconds = seconds;
  l.kind = kind;
  return l;
}

LogLine UntimedLine(int64_t day, int64_t seconds, int sessions, PieceKind kind) {
  LogLine l;
  l.day = day;
  l.seconds = seconds;
  l.sessions = sessions;
  l.kind = kind;
  return l;
}

std::string LogLineText(const LogLine& l) {
  std::string out = IsoDateOfDay(l.day);
  const auto field = [&out](const std::string& f) { out.append(1, ' ').append(f); };
  field(l.timed ? IsoMoment(l.from, l.fromOffset) : "-");
  field(l.timed ? IsoMoment(l.to, l.toOffset) : "-");
  field(std::to_string(l.seconds));
  // An absent value is written as "-", which keeps it apart from a measured 0.
  field(l.activeSeconds ? std::to_string(*l.activeSeconds) : "-");
  field(std::to_string(l.sessions));
  field(PieceKindName(l.kind));
  // The eighth field exists only for a positive correction, so ParseLogLine refuses a written 0.
  if (l.correction > 0) field(std::to_string(l.correction));
  return out;
}

int ParseLogLine(std::string_view text, LogLine& l) {
  // Starts from defaults so nothing of an earlier line survives. After an error l may be partly
  // filled and must not be used.
  l = LogLine{};
  const std::vector<std::string_view> f = Fields(text);
  if (f.size() != 7 && f.size() != 8) return ErrTypeMismatch;
  if (!ParseIsoDate(f[0], l.day)) return ErrTypeMismatch;
  l.timed = f[1] != "-";
  // Both moments are given or neither is; a line with just one is refused.
  if (l.timed != (f[2] != "-")) return ErrTypeMismatch;
  // The order is checked on epoch values, so a piece across a clock set back passes even if its
  // end shows an earlier wall time. Equal ends are allowed.
  if (l.timed && (!ParseIsoMoment(f[1], l.from, l.fromOffset) || !ParseIsoMoment(f[2], l.to, l.toOffset) ||
                  l.to < l.from))
    return ErrTypeMismatch;
  int64_t n = 0;
  if (!ParseCount(f[3], INT32_MAX, l.seconds)) return ErrTypeMismatch;
  if (f[4] != "-") {
    if (!ParseCount(f[4], INT32_MAX, n)) return ErrTypeMismatch;
    l.activeSeconds = n;
  }
  if (!ParseCount(f[5], kMaxSessions, n)) return ErrTypeMismatch;
  l.sessions = static_cast<int>(n);
  if (!ParsePieceKind(f[6], l.kind)) return ErrTypeMismatch;
  if (f.size() == 8) {
    if (!ParseCount(f[7], 999999999, n) || n == 0) return ErrTypeMismatch;
    l.correction = static_cast<int>(n);
  }
  return 0;
}

std::string LogLinesBytes(const std::vector<LogLine>& lines) {
  std::string out;
  for (const LogLine& l : lines) out += LogLineText(l) + "\r\n";
  return out;
}

std::string LogDamage::Where() const {
  // Line numbers count from 1, so 0 means that only a byte offset is known, as when the log was
  // searched by bisection.
  return line ? "Zeile " + std::to_string(line) : "Byte " + std::to_string(offset);
}

namespace {

// The next line of bytes from pos: without its line end; false at the end.
bool NextLine(std::string_view bytes, size_t& pos, std::string_view& line) {
  if (pos >= bytes.size()) return false;
  size_t end = bytes.find('\n', pos);
  if (end == std::string_view::npos) end = bytes.size();
  line = bytes.substr(pos, end - pos);
  // One past the line feed. For a last line without one, pos ends up beyond the size and the next
  // call returns false.
  pos = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

std::string_view UpToEndMark(std::string_view bytes) { return bytes.substr(0, bytes.find(kEndOfFile)); }

}  // namespace

// Appends to lines without clearing it, and stops at the first bad line, with the good ones before
// it already appended. Blank lines are skipped but counted, so the number in damage matches the
// text.
int ParseLog(std::string_view bytes, std::vector<LogLine>& lines, LogDamage* damage) {
  bytes = UpToEndMark(bytes);
  size_t pos = 0, number = 0;
  std::string_view text;
  while (NextLine(bytes, pos, text)) {
    ++number;
    if (text.empty()) continue;
    LogLine l;
    if (ParseLogLine(text, l)) {
      if (damage) *damage = LogDamage{number, 0};
      return ErrTypeMismatch;
    }
    lines.push_back(l);
  }
  return 0;
}

// Gives the position, from 1, of the first line dated before its predecessor, or 0 if there is
// none: days 5, 7, 6 give 3. Equal days are in order.
size_t FirstOutOfOrder(const std::vector<LogLine>& lines) {
  for (size_t i = 1; i < lines.size(); ++i)
    if (lines[i].day < lines[i - 1].day) return i + 1;
  return 0;
}

// Needs old to be in date order already. Added lines go after old ones of the same day and keep
// their own order there, which matters because a replacing line overrides those before it. Old
// days 1, 3 with added 3, 2 give 1, 2, old 3, added 3.
std::vector<LogLine> MergeByDate(const std::vector<LogLine>& old, const std::vector<LogLine>& add) {
  std::vector<LogLine> sorted = add;
  std::stable_sort(sorted.begin(), sorted.end(), [](const LogLine& a, const LogLine& b) { return a.day < b.day; });
  std::vector<LogLine> out;
  out.reserve(old.size() + sorted.size());
  size_t i = 0;
  for (const LogLine& l : sorted) {
    while (i < old.size() && old[i].day <= l.day) out.push_back(old[i++]);
    out.push_back(l);
  }
  out.insert(out.end(), old.begin() + static_cast<std::ptrdiff_t>(i), old.end());
  return out;
}

// Pieces of 3600 and 1800 seconds add up to 5400; a Set line of 7200 after them makes it 7200 with
// no pieces left. Untimed lines add seconds but no piece.
void ReplayLine(LoggedDay& day, const LogLine& line) {
  if (ReplacesDay(line)) {
    day.present = line.kind == PieceKind::Set;
    day.seconds = line.seconds;
    day.pieces.clear();
  } else {
    day.present = true;
    day.seconds += line.seconds;
    if (line.timed) day.pieces.push_back(line);
  }
  // The count on a line is the day's count as of that line, so it replaces the former one and is
  // not summed.
  day.sessions = line.sessions;
}

LoggedDays ReplayLog(const std::vector<LogLine>& lines) {
  LoggedDays days;
  for (const LogLine& l : lines) ReplayLine(days[l.day], l);
  return days;
}

std::vector<LogDifference> CompareLog(const std::vector<LogLine>& lines, const std::vector<DayListEntry>& list,
                                      const StateRecord& state, bool running, size_t& compared) {
  const LoggedDays logged = ReplayLog(lines);
  // The first day with a recorded or recovered line marks where the log's own booking begins.
  // Other kinds do not move it, since they may concern earlier days. With no such line it stays at
  // the maximum.
  int64_t firstBooked = INT64_MAX;
  for (const LogLine& l : lines)
    if (l.kind == PieceKind::Recorded || l.kind == PieceKind::Recovered) firstBooked = std::min(firstBooked, l.day);
  // a date listed twice counts with all its entries, as the month sums take it
  std::map<int64_t, LogDifference> held;
  for (const DayListEntry& e : list) {
    // The state record's day is left out here because the state record itself supplies its figures
    // below.
    if (e.entryDay == NoListedDay || e.entryDay == state.recordDay) continue;
    LogDifference& d = held[e.entryDay];
    d.day = e.entryDay;
    d.held = true;
    d.heldSeconds += e.entrySeconds;
    d.heldSessions += e.entrySessions;
  }
  LogDifference& s = held[state.recordDay];
  // A running session is already in the state's count but is taken off here before comparing with
  // the log; the floor at 0 keeps the count from going negative.
  s = LogDifference{state.recordDay, true, true, state.dayTotal, std::max(0, state.sessionCount - (running ? 1 : 0)), {}};
  // Days known only to the log join with nothing held, so they are compared as well.
  for (const auto& [day, l] : logged)
    if (!held.count(day)) held[day] = LogDifference{day, false, false, 0, 0, {}};
  std::vector<LogDifference> out;
  compared = 0;
  for (auto& [day, d] : held) {
    const auto it = logged.find(day);
    // A day without lines before firstBooked is neither compared nor counted, so old days do not
    // show up as differences.
    if (it == logged.end() && day < firstBooked) continue;  // before the log began
    if (it != logged.end()) d.logged = it->second;
    ++compared;
    // the state file's day is there without a line while it holds nothing
    const bool present = d.logged.present || d.stateDay;
    const bool same = present == d.held && d.logged.seconds == d.heldSeconds && d.logged.sessions == d.heldSessions;
    if (!same || (!d.held && d.logged.present)) out.push_back(d);
  }
  return out;
}

// Earliest and latest may come from different pieces and are chosen by epoch, not by wall time.
// Pieces without positive seconds are ignored; if none is left, the result is false and first and
// last stay untouched.
bool FirstAndLast(const LoggedDay& day, int32_t& first, int32_t& last) {
  const LogLine* earliest = nullptr;
  const LogLine* latest = nullptr;
  for (const LogLine& p : day.pieces) {
    if (p.seconds <= 0) continue;
    if (!earliest || p.from < earliest->from) earliest = &p;
    if (!latest || p.to > latest->to) latest = &p;
  }
  if (!earliest) return false;
  // on the piece's own day's clock: a stretch begun the day before counts from
  // midnight, one that reaches the next midnight ends at 24:00:00
  int64_t wday = 0;
  WallOfMoment(earliest->from, earliest->fromOffset, wday, first);
  if (wday < earliest->day) first = 0;
  if (wday > earliest->day) first = 86400;
  WallOfMoment(latest->to, latest->toOffset, wday, last);
  // A piece ending exactly at midnight reads as 0 o'clock of the next day; without this step last
  // would be 0 instead of 86400.
  if (wday > latest->day) last = 86400;
  if (wday < latest->day) last = 0;
  return true;
}

namespace {

// Where the log's bytes come from: a file read piece by piece, or bytes at hand.
struct LogSource {
  // Null means that bytes is the source. The file or the bytes must outlive this struct, which
  // owns neither.
  const FileToRead* file = nullptr;
  std::string_view bytes;
  int64_t size = 0;
};

// Reading at or past the end succeeds with an empty string, and the callers take that as the end.
// Near the end the count is cut down to what is left.
int ReadAt(const LogSource& src, int64_t at, size_t count, std::string& out) {
  if (at >= src.size) {
    out.clear();
    return 0;
  }
  count = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), src.size - at));
  if (!src.file) {
    out.assign(src.bytes.substr(static_cast<size_t>(at), count));
    return 0;
  }
  return ReadFileAt(*src.file, at, count, out);
}

constexpr size_t kProbe = 256;

// The first line start at or after at (a line starts after each LF): src.size when none.
int LineStartFrom(const LogSource& src, int64_t at, int64_t& start) {
  if (at <= 0) {
    start = 0;
    return 0;
  }
  std::string chunk;
  // Begins one byte early so that a position which is itself a line start is found: with a line
  // feed at byte 9, asking from 10 gives 10, not the line after.
  for (int64_t pos = at - 1; pos < src.size; pos += static_cast<int64_t>(kProbe)) {
    if (const int rc = ReadAt(src, pos, kProbe, chunk)) return rc;
    const size_t lf = chunk.find('\n');
    if (lf != std::string::npos) {
      start = pos + static_cast<int64_t>(lf) + 1;
      return 0;
    }
  }
  start = src.size;
  return 0;
}

// The date of the first line at or after start (a line start) that is not
// blank, start moved to it. An end mark, or the end, counts as a date after
// every day.
int DateAt(const LogSource& src, int64_t& start, int64_t& day, bool& endMark) {
  std::string head;
  for (;;) {
    // Eleven bytes hold the ten of the date and the space after it, enough to place a line without
    // reading all of it.
    if (const int rc = ReadAt(src, start, 11, head)) return rc;
    endMark = head.empty() || head.find(kEndOfFile) != std::string::npos;
    // The day is not set in this case, so callers must look at endMark before using it.
    if (endMark) return 0;
    if (head[0] != '\r' && head[0] != '\n') break;
    if (const int rc = LineStartFrom(src, start + 1, start)) return rc;  // a blank line is passed over
  }
  if (head.size() < 11 || head[10] != ' ' || !ParseIsoDate(std::string_view(head).substr(0, 10), day))
    return ErrTypeMismatch;
  return 0;
}

// The first line start whose date is fromDay or later (src.size for none),
// the lines being in date order.
int Bisect(const LogSource& src, int64_t fromDay, int64_t& found, LogDamage* damage) {
  // lo a line start, hi a line start or the end: reading from lo on (blank
  // lines passed over) finds the first line of fromDay or later no later than hi
  int64_t lo = 0, hi = src.size;
  while (lo < hi) {
    // With 60-byte lines at 0, 60 and 120 and the wanted day on the third: mid 90 probes 120 and
    // sets hi to 120, then mid 60 probes 60, finds an earlier day and moves lo to 120, the result.
    const int64_t mid = lo + (hi - lo) / 2;
    int64_t probe = 0, day = 0;
    bool endMark = false;
    if (const int rc = LineStartFrom(src, mid, probe)) return rc;
    // Either way the probe is now below hi, so each round shrinks the range and the loop ends.
    if (probe >= hi) probe = lo;  // no line begins between mid and hi: look at lo itself
    int64_t s = probe;
    if (const int rc = DateAt(src, s, day, endMark)) {
      if (damage) *damage = LogDamage{0, static_cast<size_t>(s)};
      return rc;
    }
    if (s >= hi || endMark || day >= fromDay) {
      hi = probe;  // only blank lines lie between the probe and that line
      continue;
    }
    int64_t next = 0;
    if (const int rc = LineStartFrom(src, s + 1, next)) return rc;
    lo = std::min(next, hi);
  }
  found = lo;
  return 0;
}

// Filters nothing before the stretch: start must be the line start found by Bisect. Lines are
// appended, and those read before an error stay.
int ReadDaysFrom(const LogSource& src, int64_t start, int64_t toDay, std::vector<LogLine>& lines,
                 LogDamage* damage) {
  constexpr size_t kChunk = 65536;
  std::string carry, chunk;
  // pos is where the next read begins; lineAt is the byte of the line being parsed, which is what
  // damage reports.
  int64_t pos = start, lineAt = start;
  for (;;) {
    if (const int rc = ReadAt(src, pos, kChunk, chunk)) return rc;
    // An empty read marks the end, and only then is a remainder without a line feed taken as a
    // full line.
    const bool last = chunk.empty();
    pos += static_cast<int64_t>(chunk.size());
    carry += chunk;
    size_t at = 0;
    for (;;) {
      size_t lf = carry.find('\n', at);
      // The line is cut off by the end of the chunk; it stays in carry until the next read
      // completes it.
      if (lf == std::string::npos && !last) break;
      if (lf == std::string::npos) lf = carry.size();
      std::string_view text = std::string_view(carry).substr(at, lf - at);
      const size_t mark = text.find(kEndOfFile);
      if (mark != std::string_view::npos) text = text.substr(0, mark);
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      int64_t day = 0;
      // a line past the stretch ends it, whatever follows its date
      if (text.size() > 10 && ParseIsoDate(text.substr(0, 10), day) && day > toDay) return 0;
      if (!text.empty()) {
        LogLine l;
        if (ParseLogLine(text, l)) {
          if (damage) *damage = LogDamage{0, static_cast<size_t>(lineAt)};
          return ErrTypeMismatch;
        }
        if (l.day > toDay) return 0;
        lines.push_back(l);
      }
      if (mark != std::string_view::npos || lf >= carry.size()) return 0;
      lineAt += static_cast<int64_t>(lf + 1 - at);
      at = lf + 1;
    }
    // Drops the finished lines in one go, so carry again begins at a line start, in step with
    // lineAt.
    carry.erase(0, at);
  }
}

int DaysOf(const LogSource& src, int64_t fromDay, int64_t toDay, std::vector<LogLine>& lines, LogDamage* damage) {
  int64_t start = 0;
  if (const int rc = Bisect(src, fromDay, start, damage)) return rc;
  return ReadDaysFrom(src, start, toDay, lines, damage);
}

}  // namespace

int ReadLogDays(int64_t fromDay, int64_t toDay, std::vector<LogLine>& lines, LogDamage* damage) {
  FileToRead file;
  const int rc = OpenToRead(SessionLogName, file);
  // A log that does not exist yet counts as one without lines, not as an error.
  if (rc == ErrFileNotFound) return 0;
  if (rc) return rc;
  LogSource src;
  src.file = &file;
  src.size = file.size;
  // The result is kept so that the file is closed on failure as well as on success.
  const int read = DaysOf(src, fromDay, toDay, lines, damage);
  CloseToRead(file);
  return read;
}

int LogDaysOfBytes(std::string_view bytes, int64_t fromDay, int64_t toDay, std::vector<LogLine>& lines,
                   LogDamage* damage) {
  LogSource src;
  src.bytes = UpToEndMark(bytes);
  src.size = static_cast<int64_t>(src.bytes.size());
  return DaysOf(src, fromDay, toDay, lines, damage);
}

// Reads just the end of the file and parses its last line that is not blank. Success with day
// unset means there are no lines; the day is the latest one only if the log is in date order.
int ReadLastLoggedDay(std::optional<int64_t>& day) {
  day.reset();
  FileToRead file;
  if (const int rc = OpenToRead(SessionLogName, file)) return rc == ErrFileNotFound ? 0 : rc;
  constexpr int64_t kTail = 4096;
  const int64_t from = std::max<int64_t>(0, file.size - kTail);
  std::string tail;
  const int rc = ReadFileAt(file, from, static_cast<size_t>(file.size - from), tail);
  CloseToRead(file);
  if (rc) return rc;
  std::string_view text = UpToEndMark(tail);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  if (text.empty()) return 0;
  const size_t lf = text.rfind('\n');
  // Without a line feed in the tail the last line began before it, so its date cannot be read. If
  // the tail starts at byte 0, the text is simply the first line.
  if (lf == std::string_view::npos && from > 0) return ErrTypeMismatch;
  LogLine l;
  if (ParseLogLine(text.substr(lf == std::string_view::npos ? 0 : lf + 1), l)) return ErrTypeMismatch;
  day = l.day;
  return 0;
}

// Gives nothing both for a log without lines and for a failed read; ReadLastLoggedDay tells the
// two apart.
std::optional<int64_t> LastLoggedDay() {
  std::optional<int64_t> day;
  return ReadLastLoggedDay(day) == 0 ? day : std::nullopt;
}

// Goes by file size alone, so a file holding just blank lines or an end mark is not empty. An open
// error other than a missing file also gives false.
bool LogEmpty() {
  FileToRead file;
  const int rc = OpenToRead(SessionLogName, file);
  const bool empty = rc == ErrFileNotFound || (rc == 0 && file.size == 0);
  CloseToRead(file);
  return empty;
}
