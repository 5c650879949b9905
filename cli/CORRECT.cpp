#include "cli/CORRECT.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <map>
#include <set>
#include <string_view>

#include "cli/CLICMD.h"
#include "figures/MONTHSUM.h"
#include "figures/PERIOD.h"
#include "booking/BOOKING.h"
#include "booking/JOURNAL.h"
#include "timedata/DOSFILE.h"
#include "timedata/ERRCODES.h"
#include "timedata/LISTMEND.h"
#include "timedata/NOTICE.h"
#include "timedata/TIMEFORM.h"
#include "timedata/TOGETHER.h"

namespace {

constexpr int64_t kNoDay = INT64_MIN;
constexpr int64_t kMaxTotal = int64_t{99999} * 3600 + 59 * 60 + 59;
constexpr int kMaxSessions = std::numeric_limits<int16_t>::max();

bool Digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Pre: s holds digits only. A hand-edited log may hold any count of them: held at a bound.
int Number(std::string_view s) {
  int v = 0;
  for (char c : s) v = v > 99999999 ? 999999999 : v * 10 + (c - '0');
  return v;
}

// ---- dates, times and figures ------------------------------------------

// DD.MM.YYYY of a real calendar day from 1980 on; kNoDay for anything else.
int64_t DayOfListDate(std::string_view text) {
  int64_t day = kNoDay;
  return ParseListDate(text, day) && day >= DayNumber(1980, 1, 1) ? day : kNoDay;
}

// A date as the user types it, TT.MM.JJJJ or YYYY-MM-DD (none before a DOS
// clock's first day); kNoDay for anything else.
int64_t DayOfTyped(std::string_view text, DateForm& form) {
  int64_t day = 0;
  if (!ParseDate(text, day, form) || DateOfDay(day).year < 1980) return kNoDay;
  return day;
}

// The form of the request's first date: the messages show the days so.
DateForm TypedForm(const std::vector<std::string>& words) {
  DateForm form = DateForm::German;
  for (const std::string& w : words) {
    if (DayOfTyped(w, form) != kNoDay) return form;
  }
  return DateForm::German;
}

// HH:MM:SS with a real time of day (24:00:00 only where allowed); -1 for none.
int32_t TimeOfDayText(std::string_view text, bool midnightAfter) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return -1;
  if (!Digits(text.substr(0, 2)) || !Digits(text.substr(3, 2)) || !Digits(text.substr(6, 2))) return -1;
  const int h = Number(text.substr(0, 2)), m = Number(text.substr(3, 2)), s = Number(text.substr(6, 2));
  if (m > 59 || s > 59) return -1;
  const int32_t secs = h * 3600 + m * 60 + s;
  return secs < 86400 || (midnightAfter && secs == 86400) ? secs : -1;
}

// H:MM:SS with one to five hour digits; -1 for none.
int64_t DurationText(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon < 1 || colon > 5 || text.size() != colon + 6 || text[colon + 3] != ':')
    return -1;
  if (!Digits(text.substr(0, colon)) || !Digits(text.substr(colon + 1, 2)) || !Digits(text.substr(colon + 4, 2)))
    return -1;
  const int m = Number(text.substr(colon + 1, 2)), s = Number(text.substr(colon + 4, 2));
  if (m > 59 || s > 59) return -1;
  return int64_t{Number(text.substr(0, colon))} * 3600 + m * 60 + s;
}

std::string TotalText(int64_t seconds) {
  return FormatTotal(static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
}

struct Figures {
  bool present = false;
  int64_t seconds = 0;
  int sessions = 0;
};

bool operator==(const Figures& a, const Figures& b) {
  return a.present == b.present && (!a.present || (a.seconds == b.seconds && a.sessions == b.sessions));
}

std::string FiguresText(const Figures& f) {
  return f.present ? SecondsToClock(static_cast<int32_t>(f.seconds)) + "/" + std::to_string(f.sessions) : "-";
}

bool ParseFigures(std::string_view text, Figures& f) {
  f = Figures{};
  if (text == "-") return true;
  const size_t slash = text.find('/');
  if (slash == std::string_view::npos || !Digits(text.substr(slash + 1)) || text.size() - slash > 6) return false;
  f.seconds = DurationText(text.substr(0, slash));
  f.sessions = Number(text.substr(slash + 1));
  f.present = true;
  return f.seconds >= 0 && f.sessions <= kMaxSessions;
}

// ---- the day list as items ---------------------------------------------

struct ListItem {
  DayListEntry entry;
  std::string raw;  // its bytes as read, ending in CR LF
  int64_t day = kNoDay;
};

int ReadListItems(const std::string& bytes, std::vector<ListItem>& items) {
  ItemReader reader = ItemsFromBytes(bytes);
  while (!ItemsAtEnd(reader)) {
    const size_t from = reader.pos;
    ListItem item;
    if (const int rc = ReadDayListEntry(reader, item.entry)) return rc;
    item.raw = reader.bytes.substr(from, reader.pos - from);
    if (item.raw.empty() || item.raw.back() != '\n') item.raw += item.raw.ends_with('\r') ? "\n" : "\r\n";
    // the corrections take no day before 1980, as the state file holds none
    item.day = item.entry.entryDay >= DayNumber(1980, 1, 1) ? item.entry.entryDay : kNoDay;
    items.push_back(std::move(item));
  }
  return 0;
}

// A date listed more than once counts with all its entries, as in the month sums.
Figures ListFigures(const std::vector<ListItem>& items, int64_t day) {
  Figures f;
  for (const ListItem& i : items) {
    if (i.day != day) continue;
    f.present = true;
    f.seconds += i.entry.entrySeconds;
    f.sessions += i.entry.entrySessions;
  }
  return f;
}

// The day gets one entry (where its first one was, else in date order), or none.
void SetListDay(std::vector<ListItem>& items, int64_t day, const Figures& f) {
  auto first = std::find_if(items.begin(), items.end(), [day](const ListItem& i) { return i.day == day; });
  size_t at = first == items.end() ? items.size() : static_cast<size_t>(first - items.begin());
  if (first == items.end()) {
    const auto later = std::find_if(items.begin(), items.end(), [day](const ListItem& i) {
      return i.day != kNoDay && i.day > day;
    });
    at = static_cast<size_t>(later - items.begin());
  }
  std::vector<ListItem> out;
  for (size_t i = 0; i <= items.size(); ++i) {
    if (i == at && f.present) {
      ListItem n;
      n.entry = ListEntry(day, f.seconds, static_cast<int16_t>(f.sessions));
      n.raw = DayListEntryBytes(n.entry);
      n.day = day;
      out.push_back(std::move(n));
    }
    if (i < items.size() && items[i].day != day) out.push_back(items[i]);
  }
  items = std::move(out);
}

std::string ListBytes(const std::vector<ListItem>& items) {
  std::string out;
  for (const ListItem& i : items) out += i.raw;
  return out;
}

// ---- the plan ------------------------------------------------------------

struct DayEdit {
  int64_t day = 0;
  Figures before, after;
};

// The working figures: the state file's day and the list's days, and the
// session log as read and replayed.
struct Books {
  const CorrectInput* in = nullptr;
  int64_t stateDay = 0;
  int64_t today = 0;
  std::vector<ListItem> items;
  bool running = false;
  std::vector<LogLine> logLines;
  LoggedDays logged;
  DateForm form = DateForm::German;  // how the request wrote its dates
};

// A day in a message, in the form the request wrote its dates.
std::string Shown(const Books& b, int64_t day) { return DateText(day, b.form); }

Figures StateFigures(const StateRecord& s) { return Figures{true, s.dayTotal, s.sessionCount}; }

Figures FiguresOf(const Books& b, int64_t day) {
  return day == b.stateDay ? StateFigures(b.in->state) : ListFigures(b.items, day);
}

using Check = std::string;  // empty: fine, else why not

Check DayUsable(const Books& b, int64_t day) {
  if (day > b.today) return "Datum " + Shown(b, day) + " liegt in der Zukunft";
  if (day > b.stateDay)
    return Shown(b, day) + " liegt nach dem zuletzt erfassten Tag " + Shown(b, b.stateDay) +
           "; erst eine Sitzung beginnen";
  // a session program killed after its append: the next one reckons the total from both
  if (day == b.stateDay && ListFigures(b.items, day).present)
    return Shown(b, day) + " steht schon in der Tagesliste (ein Sitzungsende wurde abgebrochen); erst eine "
           "Sitzung beginnen";
  return "";
}

int64_t DayLength(int64_t day) { return MidnightOf(day + 1) - MidnightOf(day); }

// The running session's share of the state file's day so far.
int64_t RunningShare(const Books& b, int64_t day) {
  if (!b.running || day != b.stateDay) return 0;
  const SessionChange c = EndStep(b.in->state, b.in->now);
  if (!c.writes) return 0;
  const int64_t closed = c.closedDays.empty() ? c.record.dayTotal : c.closedDays.front().entrySeconds;
  return std::max<int64_t>(0, closed - b.in->state.dayTotal);
}

Check FitsTheDay(const Books& b, const DayEdit& e) {
  const int64_t held = e.after.seconds + RunningShare(b, e.day);
  // today has only had the time since its midnight so far
  const bool today = e.day == b.today;
  const int64_t length =
      today ? std::min(DayLength(e.day), EpochOfReading(b.in->now.local) - MidnightOf(e.day)) : DayLength(e.day);
  if (!e.after.present || held <= length) return "";
  return Shown(b, e.day) + " hätte " + SecondsToClock(static_cast<int32_t>(held)) + ", der Tag hat " +
         (today ? "bisher " : "") + "nur " + SecondsToClock(static_cast<int32_t>(std::max<int64_t>(0, length)));
}

struct Change {
  std::vector<DayEdit> edits;
  Span session{};  // add: the session booked
  std::vector<LogLine> lines;  // its lines for the session log (their counts as the days' after it)
};

// A wall time of a day that the zone really has: false in a skipped hour.
bool WallExists(int64_t day, int32_t secs, int64_t& epoch) {
  const WallMeanings m = WallToEpoch(day, secs);
  epoch = m.earlier;
  const LocalTime back = LocalOfEpoch(m.earlier);
  const int64_t backDay = DayNumber(back.year, back.month, back.day);
  return backDay * 86400 + back.hour * 3600 + back.minute * 60 + back.second == day * 86400 + secs;
}

Check ParseDay(const std::string& word, int64_t& day) {
  DateForm form = DateForm::German;
  day = DayOfTyped(word, form);
  return day == kNoDay ? "ungültiges Datum " + Quote(word) + " (erwartet: TT.MM.JJJJ oder JJJJ-MM-TT)" : "";
}

Check ParseTime(const std::string& word, bool end, int32_t& secs) {
  secs = TimeOfDayText(word, end);
  return secs < 0 ? "ungültige Uhrzeit " + Quote(word) + " (erwartet: HH:MM:SS)" : "";
}

Check Moment(int64_t day, int32_t secs, const std::string& word, DateForm form, int64_t& epoch) {
  if (WallExists(day, secs, epoch)) return "";
  return word + " gibt es am " + DateText(day, form) + " nicht (Zeitumstellung)";
}

// The session from start to end, given to its days as a session end books
// it: each day its part, and one session on every day it touched.
// The session an add's words name (DATUM VON [DATUM] BIS), or why none.
Check AddedSession(const std::vector<std::string>& w, int64_t& firstDay, int64_t& lastDay, int64_t& start,
                   int64_t& end) {
  if (w.size() != 3 && w.size() != 4) return "add braucht DATUM VON [DATUM] BIS";
  int32_t from = 0, to = 0;
  Check why = ParseDay(w[0], firstDay);
  if (why.empty()) why = ParseTime(w[1], false, from);
  if (why.empty() && w.size() == 4) why = ParseDay(w[2], lastDay);
  if (why.empty() && w.size() == 3) lastDay = firstDay;
  if (why.empty()) why = ParseTime(w.back(), true, to);
  const DateForm form = TypedForm(w);
  if (why.empty()) why = Moment(firstDay, from, w[1], form, start);
  if (why.empty()) why = Moment(lastDay, to, w.back(), form, end);
  if (!why.empty()) return why;
  // in the hour the autumn night repeats the later meaning, as a session end counts it
  const WallMeanings m = WallToEpoch(firstDay, from);
  if (m.later < end) start = m.later;
  return end <= start ? "das Ende liegt nicht nach dem Beginn" : "";
}

Check PlanAdd(const Books& b, const CorrectRequest& r, Change& c) {
  const std::vector<std::string>& w = r.words;
  int64_t firstDay = 0, lastDay = 0, start = 0, end = 0;
  if (const Check why = AddedSession(w, firstDay, lastDay, start, end); !why.empty()) return why;
  c.session = Span{start, end};
  if (const Check d = DayUsable(b, lastDay); !d.empty()) return d;
  if (end > EpochOfReading(b.in->now.local)) return "das Ende " + w.back() + " liegt in der Zukunft";
  if (b.running && !r.force) {
    const int64_t runStart = WallToEpoch(b.stateDay, b.in->state.sessionStart).earlier;
    if (start < EpochOfReading(b.in->now.local) && end > runStart)
      return "überschneidet die laufende Sitzung seit " + Shown(b, b.stateDay) + " " +
             SecondsToClock(b.in->state.sessionStart) + "; mit --force trotzdem buchen";
  }
  const DayShares shares = AwakeShares(firstDay, lastDay, Span{start, end}, {}, true);
  std::vector<DayShare> parts{DayShare{firstDay, shares.first}};
  parts.insert(parts.end(), shares.between.begin(), shares.between.end());
  // a session that ends at midnight puts nothing on the day after
  if (lastDay != firstDay && shares.last > 0) parts.push_back(DayShare{lastDay, shares.last});
  for (const DayShare& part : parts) {
    DayEdit e;
    e.day = part.day;
    e.before = FiguresOf(b, e.day);
    e.after = Figures{true, e.before.seconds + part.seconds, std::min(e.before.sessions + 1, kMaxSessions)};
    c.edits.push_back(e);
  }
  for (const DayPiece& p : AwakePieces(firstDay, lastDay, Span{start, end}, {}))
    c.lines.push_back(TimedLine(p.day, p.from, p.to, p.seconds, PieceKind::Added));
  return "";
}

Check PlanSet(const Books& b, const CorrectRequest& r, Change& c) {
  const std::vector<std::string>& w = r.words;
  if (w.size() != 3) return "set braucht DATUM HH:MM:SS SITZUNGEN";
  DayEdit e;
  if (const Check why = ParseDay(w[0], e.day); !why.empty()) return why;
  const int64_t secs = DurationText(w[1]);
  if (secs < 0) return "ungültige Zeit " + Quote(w[1]) + " (erwartet: HH:MM:SS)";
  if (!Digits(w[2]) || w[2].size() > 5 || Number(w[2]) > kMaxSessions)
    return "ungültige Zahl der Sitzungen " + Quote(w[2]) + " (0 bis 32767)";
  if (const Check d = DayUsable(b, e.day); !d.empty()) return d;
  if (b.running && e.day == b.stateDay && Number(w[2]) < 1) return "die laufende Sitzung zählt mit: mindestens 1 Sitzung";
  if (secs > 0 && Number(w[2]) < 1) return "eine Zeit ohne Sitzung: mindestens 1 Sitzung";
  e.before = FiguresOf(b, e.day);
  e.after = Figures{true, secs, Number(w[2])};
  c.edits.push_back(e);
  c.lines.push_back(UntimedLine(e.day, secs, 0, PieceKind::Set));
  return "";
}

Check PlanRemove(const Books& b, const CorrectRequest& r, Change& c) {
  if (r.words.size() != 1) return "remove braucht DATUM";
  DayEdit e;
  if (const Check why = ParseDay(r.words[0], e.day); !why.empty()) return why;
  if (const Check d = DayUsable(b, e.day); !d.empty()) return d;
  e.before = FiguresOf(b, e.day);
  // the state file's day stays, with the running session if one runs
  e.after = e.day == b.stateDay ? Figures{true, 0, b.running ? 1 : 0} : Figures{};
  if (e.after == e.before) return "für " + Shown(b, e.day) + " ist nichts gebucht";
  c.edits.push_back(e);
  c.lines.push_back(UntimedLine(e.day, 0, 0, PieceKind::Removed));
  return "";
}

// The first day the record knows: the day list's earliest, else the state file's.
int64_t FirstKnownDay(const Books& b) {
  int64_t first = b.stateDay;
  for (const ListItem& i : b.items)
    if (i.day != kNoDay) first = std::min(first, i.day);
  return first;
}

// The use from another record (the logins of wtmp), each stretch given to
// its days as a session end books it, on the days before the first one
// the record knows; what reaches that day is cut at its midnight.
Check PlanImport(const Books& b, const CorrectRequest& r, Change& c) {
  const int64_t first = FirstKnownDay(b);
  const int64_t stop = MidnightOf(first);
  std::map<int64_t, DayEdit> days;
  for (const Span& use : r.imported) {
    if (use.from >= stop) continue;
    const Span cut{use.from, std::min(use.to, stop)};
    for (const DayPiece& p : AwakePieces(DayOfEpoch(cut.from), DayOfEpoch(cut.to), cut, {})) {
      if (p.day >= first) continue;
      DayEdit& e = days[p.day];
      e.day = p.day;
      e.after = Figures{true, e.after.seconds + p.seconds, std::min(e.after.sessions + 1, kMaxSessions)};
      c.lines.push_back(TimedLine(p.day, p.from, p.to, p.seconds, PieceKind::Imported));
    }
  }
  for (auto& [day, e] : days) {
    e.before = Figures{};
    c.edits.push_back(e);
  }
  return "";
}

// ---- the log ------------------------------------------------------------

std::vector<std::string_view> Split(std::string_view text, std::string_view sep) {
  std::vector<std::string_view> out;
  for (;;) {
    const size_t at = text.find(sep);
    out.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return out;
    text.remove_prefix(at + sep.size());
  }
}

struct AuditLine {
  int number = 0;
  std::string words;  // the command's words
  std::vector<DayEdit> edits;
};

bool ParseAuditLine(std::string_view line, AuditLine& l) {
  const std::vector<std::string_view> f = Split(line, " | ");
  if (f.size() < 4 || !Digits(f[0]) || f[0].size() > 9) return false;
  l.number = Number(f[0]);
  l.words = std::string(f[2]);
  for (size_t i = 3; i + 1 < f.size(); ++i) {
    const std::vector<std::string_view> d = Split(f[i], " ");
    DayEdit e;
    if (d.size() != 4 || d[2] != "->" || (e.day = DayOfListDate(d[0])) == kNoDay || !ParseFigures(d[1], e.before) ||
        !ParseFigures(d[3], e.after))
      return false;
    l.edits.push_back(e);
  }
  return true;
}

std::vector<AuditLine> AuditLines(const std::string& bytes) {
  std::vector<AuditLine> out;
  for (std::string_view line : Split(bytes, "\n")) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    AuditLine l;
    if (!line.empty() && ParseAuditLine(line, l)) out.push_back(std::move(l));
  }
  return out;
}

std::set<int> Reverted(const std::vector<AuditLine>& lines) {
  std::set<int> reverted;
  for (const AuditLine& l : lines)
    if (l.words.starts_with("undo ")) reverted.insert(Number(std::string_view(l.words).substr(5)));
  return reverted;
}

// The last change not reverted yet: nullptr for none.
const AuditLine* LastChange(const std::vector<AuditLine>& lines) {
  const std::set<int> reverted = Reverted(lines);
  for (auto l = lines.rbegin(); l != lines.rend(); ++l)
    if (!l->words.starts_with("undo") && !reverted.count(l->number)) return &*l;
  return nullptr;
}

// The session a logged add booked; false for any other change.
bool LoggedSession(const AuditLine& l, Span& session) {
  if (!l.words.starts_with("add ")) return false;
  std::vector<std::string> w;
  for (std::string_view word : Split(std::string_view(l.words).substr(4), " "))
    if (word != "--force") w.emplace_back(word);
  int64_t firstDay = 0, lastDay = 0;
  return AddedSession(w, firstDay, lastDay, session.from, session.to).empty();
}

bool SharesADay(const AuditLine& a, const AuditLine& b) {
  for (const DayEdit& x : a.edits)
    for (const DayEdit& y : b.edits)
      if (x.day == y.day) return true;
  return false;
}

std::string MomentText(const Books& b, int64_t epoch, int32_t offset) {
  int64_t day = 0;
  int32_t secs = 0;
  WallOfMoment(epoch, offset, day, secs);
  return Shown(b, day) + " " + SecondsToClock(secs);
}

// A piece the session log holds (recorded, added, imported; not replaced
// since) that the session overlaps: the same time booked twice.
Check OverlapsLogged(const Books& b, Span session) {
  for (int64_t day = DayOfEpoch(session.from) - 1; day <= DayOfEpoch(session.to) + 1; ++day) {
    const auto d = b.logged.find(day);
    if (d == b.logged.end()) continue;
    for (const LogLine& p : d->second.pieces)
      if (p.seconds > 0 && p.from < session.to && session.from < p.to)
        return "überschneidet die Sitzung vom " + MomentText(b, p.from, p.fromOffset) + " bis " +
               MomentText(b, p.to, p.toOffset) + " (" + PieceKindText(p.kind) + "); mit --force trotzdem buchen";
  }
  return "";
}

// An add still in force (not taken back, none of its days set or removed
// since) whose session overlaps this one: the same session booked twice.
Check BookedBefore(const Books& b, Span session) {
  const std::vector<AuditLine> lines = AuditLines(b.in->logBytes);
  const std::set<int> reverted = Reverted(lines);
  for (size_t i = 0; i < lines.size(); ++i) {
    Span was;
    if (reverted.count(lines[i].number) || !LoggedSession(lines[i], was)) continue;
    if (was.to <= session.from || session.to <= was.from) continue;
    bool replaced = false;
    for (size_t j = i + 1; j < lines.size() && !replaced; ++j)
      replaced = !reverted.count(lines[j].number) && !lines[j].words.starts_with("add") &&
                 !lines[j].words.starts_with("undo") && SharesADay(lines[i], lines[j]);
    if (!replaced)
      return "überschneidet die Sitzung der Korrektur " + std::to_string(lines[i].number) + " (" + lines[i].words +
             "); mit --force trotzdem buchen";
  }
  return "";
}

// The change's differences taken back from what the days hold now, so that
// what came since (a session ended today) stays.
Check PlanUndo(const Books& b, const CorrectRequest& r, Change& c, int& number) {
  if (!r.words.empty()) return "undo nimmt keine Argumente";
  const std::vector<AuditLine> lines = AuditLines(b.in->logBytes);
  const AuditLine* last = LastChange(lines);
  if (!last) return "keine Korrektur rückgängig zu machen";
  number = last->number;
  for (const DayEdit& done : last->edits) {
    DayEdit e;
    e.day = done.day;
    e.before = FiguresOf(b, e.day);
    if (!done.before.present && e.day != b.stateDay && e.before == done.after) {
      e.after = Figures{};  // the day came with the change and goes with it
    } else {
      e.after = Figures{true, e.before.seconds - (done.after.seconds - done.before.seconds),
                        e.before.sessions - (done.after.sessions - done.before.sessions)};
      if (e.after.seconds < 0 || e.after.sessions < 0 || e.after.sessions > kMaxSessions)
        return Shown(b, e.day) + " wurde seit Korrektur " + std::to_string(number) +
               " geändert: nicht rückgängig zu machen";
    }
    c.edits.push_back(e);
  }
  return "";
}

std::string WhenText(const LocalTime& t) {
  return ZeroPadded(t.day, 2) + "." + ZeroPadded(t.month, 2) + "." + ZeroPadded(t.year, 4) + " " +
         ZeroPadded(t.hour, 2) + ":" + ZeroPadded(t.minute, 2) + ":" + ZeroPadded(t.second, 2);
}

int NextNumber(const std::string& logBytes) {
  int n = 0;
  for (const AuditLine& l : AuditLines(logBytes)) n = std::max(n, l.number);
  return n + 1;
}

std::string LogLineText(const CorrectInput& in, const std::string& words, const Change& c, int64_t totalBefore,
                        int64_t totalAfter) {
  std::string line = std::to_string(NextNumber(in.logBytes)) + " | " + WhenText(in.now.local) + " | " + words;
  for (const DayEdit& e : c.edits)
    line += " | " + ListDateOfDay(e.day) + " " + FiguresText(e.before) + " -> " + FiguresText(e.after);
  return line + " | gesamt " + TotalText(totalBefore) + " -> " + TotalText(totalAfter);
}

std::string Words(const CorrectRequest& r) {
  std::string out = r.command;
  for (const std::string& w : r.words) out += " " + w;
  if (r.force) out += " --force";
  return out;
}

CorrectPlan Refused(std::string why) {
  CorrectPlan p;
  p.status = CorrectRefused;
  p.message = std::move(why);
  return p;
}

void ApplyEdit(Books& b, StateRecord& state, const DayEdit& e) {
  if (e.day == b.stateDay) {
    state.dayTotal = static_cast<int32_t>(e.after.seconds);
    state.sessionCount = static_cast<int16_t>(e.after.sessions);
  } else {
    SetListDay(b.items, e.day, e.after);
  }
}

}  // namespace

namespace {

// The day edits of the request, or why not.
Check PlanEdits(const Books& b, const CorrectRequest& r, Change& c, int& undone) {
  Check why;
  if (r.command == "add") why = PlanAdd(b, r, c);
  else if (r.command == "set") why = PlanSet(b, r, c);
  else if (r.command == "remove") why = PlanRemove(b, r, c);
  else if (r.command == "undo") why = PlanUndo(b, r, c, undone);
  else if (r.command == "import") why = PlanImport(b, r, c);
  else why = "unbekannte Korrektur " + Quote(r.command);
  if (!why.empty() || r.command == "undo" || r.command == "remove") return why;
  // an undo or a remove puts figures back or takes them out: only new ones must fit
  for (const DayEdit& e : c.edits)
    if (const Check fits = FitsTheDay(b, e); !fits.empty()) return fits;
  if (r.command != "add" || r.force) return "";
  if (const Check why = BookedBefore(b, c.session); !why.empty()) return why;
  return OverlapsLogged(b, c.session);
}

Check TotalFits(int64_t total) {
  if (total < 0) return "die Gesamtzeit würde kleiner als null";
  if (total <= kMaxTotal) return "";
  return "die Gesamtzeit hätte " +
         HoursText(static_cast<int>(total / 3600), static_cast<int>(total / 60 % 60), static_cast<int>(total % 60)) +
         ", höchstens 99999:59:59";
}

CorrectPlan Damaged(std::string file) {
  CorrectPlan p;
  p.status = CorrectFileError;
  p.message = std::move(file);
  return p;
}

// The session's own count is not in the log while it runs.
int RunningInLog(const Books& b, int64_t day) { return b.running && day == b.stateDay ? 1 : 0; }

// Whether the log gives the day these figures (the state file's day is
// there even without a line).
bool LogGives(const Books& b, const LoggedDays& logged, int64_t day, const Figures& f) {
  const auto d = logged.find(day);
  const LoggedDay none;
  const LoggedDay& got = d == logged.end() ? none : d->second;
  const int sessions = f.present ? f.sessions - RunningInLog(b, day) : 0;
  if (day == b.stateDay) return got.seconds == f.seconds && got.sessions == sessions;
  return got.present == f.present && (!f.present || (got.seconds == f.seconds && got.sessions == sessions));
}

LogLine FigureLine(const Books& b, int64_t day, const Figures& f) {
  return UntimedLine(day, f.seconds, f.present ? std::max(0, f.sessions - RunningInLog(b, day)) : 0,
                     f.present || day == b.stateDay ? PieceKind::Set : PieceKind::Removed);
}

// The session log after the change: an undo's reverted lines out; a day the
// log does not give as the list did gets its figures first; then the
// change's own lines, each with the day's count so far.
std::vector<LogLine> LoggedAfter(const Books& b, const Change& c, int number, int undone) {
  std::vector<LogLine> kept = b.logLines;
  if (undone) std::erase_if(kept, [undone](const LogLine& l) { return l.correction == undone; });
  const LoggedDays logged = undone ? ReplayLog(kept) : b.logged;
  std::vector<LogLine> first, own;
  // a log begun by a correction starts with the state file's day too
  if (b.logLines.empty() && std::none_of(c.edits.begin(), c.edits.end(), [&](const DayEdit& e) { return e.day == b.stateDay; })) {
    const Figures state = StateFigures(b.in->state);
    if (state.seconds > 0 || state.sessions - RunningInLog(b, b.stateDay) > 0) first.push_back(FigureLine(b, b.stateDay, state));
  }
  for (const DayEdit& e : c.edits) {
    const Figures& want = undone ? e.after : e.before;
    if (!LogGives(b, logged, e.day, want)) first.push_back(FigureLine(b, e.day, want));
  }
  std::map<int64_t, int> count;
  for (const DayEdit& e : c.edits) count[e.day] = e.before.present ? e.before.sessions - RunningInLog(b, e.day) : 0;
  for (LogLine l : c.lines) {
    const auto e = std::find_if(c.edits.begin(), c.edits.end(), [&](const DayEdit& x) { return x.day == l.day; });
    if (e == c.edits.end()) continue;
    l.sessions = ReplacesDay(l) ? std::max(0, e->after.sessions - RunningInLog(b, l.day)) : std::min(++count[l.day], kMaxSessions);
    l.correction = number;
    own.push_back(l);
  }
  for (LogLine& l : first) l.correction = number;
  return MergeByDate(kept, MergeByDate(MergeByDate({}, first), own));
}

}  // namespace

CorrectPlan PlanCorrection(const CorrectRequest& request, const CorrectInput& input) {
  Books b;
  b.in = &input;
  b.stateDay = input.state.recordDay;
  b.today = DayOf(input.now.local);
  b.running = input.now.recorded != nullptr;
  b.form = TypedForm(request.words);
  if (ReadListItems(input.listBytes, b.items) != 0) return Damaged(DayListUpper);
  LogDamage damage;
  if (ParseLog(input.sessionLogBytes, b.logLines, &damage)) return Damaged(std::string(SessionLogName) + ", " + damage.Where());
  b.logged = ReplayLog(b.logLines);
  Change c;
  int undone = 0;
  if (const Check why = PlanEdits(b, request, c, undone); !why.empty()) return Refused(why);
  if (request.command == "import" && c.edits.empty()) {
    CorrectPlan none;
    none.message = "nichts zu importieren: keine Anmeldung mit bekanntem Ende vor dem " + Shown(b, FirstKnownDay(b)) +
                   ", dem ersten erfassten Tag";
    return none;
  }
  int64_t moved = 0;
  for (const DayEdit& e : c.edits) moved += e.after.seconds - e.before.seconds;
  const int64_t totalBefore = SecondsOfTotal(input.state.grandTotal);
  const int64_t totalAfter = totalBefore + moved;
  if (const Check why = TotalFits(totalAfter); !why.empty()) return Refused(why);

  CorrectPlan p;
  p.state = input.state;
  for (const DayEdit& e : c.edits) {
    p.changes = p.changes || !(e.before == e.after);
    ApplyEdit(b, p.state, e);
  }
  if (moved != 0) p.state.grandTotal = TotalText(totalAfter);
  p.stateChanged = StateRecordBytes(p.state) != StateRecordBytes(input.state);
  p.listBytes = ListBytes(b.items);
  const std::string words = request.command == "undo" ? "undo " + std::to_string(undone) : Words(request);
  p.message = LogLineText(input, words, c, totalBefore, totalAfter);
  p.logBytes = input.logBytes;
  if (!p.logBytes.empty() && !p.logBytes.ends_with('\n')) p.logBytes += "\r\n";
  p.logBytes += p.message + "\r\n";
  const std::vector<LogLine> logged = LoggedAfter(b, c, NextNumber(input.logBytes), undone);
  p.sessionLogBytes = LogLinesBytes(logged);
  p.sessionLogChanged = p.sessionLogBytes != input.sessionLogBytes;
  for (const LogLine& l : logged)
    if (l.kind == PieceKind::Imported && l.correction == NextNumber(input.logBytes)) p.importedLines.push_back(l);
  return p;
}

namespace {

// A file that may not exist yet: its bytes, or none.
int ReadIfThere(const std::string& name, std::string& bytes) {
  const int rc = ReadWholeFile(name, bytes);
  if (rc == ErrFileNotFound) bytes.clear();
  return rc == ErrFileNotFound ? 0 : rc;
}

int Failed(int code, const std::string& file, std::string& err) {
  err = FileMessage(code, ResolveName(file));
  return CorrectFileError;
}

// What a correction reads, the clock and the running session's journal with it.
int ReadInput(CorrectInput& in, Journal& journal, std::string& err) {
  if (const int rc = ReadStateRecord(in.state)) return Failed(rc, StateFileName, err);
  if (const int rc = ReadIfThere(DayListUpper, in.listBytes)) return Failed(rc, DayListUpper, err);
  if (const int rc = ReadIfThere(CorrectLogName, in.logBytes)) return Failed(rc, CorrectLogName, err);
  if (const int rc = ReadIfThere(SessionLogName, in.sessionLogBytes)) return Failed(rc, SessionLogName, err);
  in.now = SessionNowHere(in.state, journal);
  return CorrectOk;
}

// The plan's status; a refusal's message, or the damaged file named, in err.
int PlanStatus(const CorrectPlan& p, std::string& err) {
  if (p.status == CorrectFileError)
    err = FileMessage(ErrTypeMismatch, p.message == DayListUpper ? ResolveName(DayListUpper) : p.message);
  else if (p.status != CorrectOk)
    err = p.message;
  return p.status;
}

// The log line of a correction that another program finished (FinishedFileName)
// when it is this very request again; the mark goes in any case: it speaks
// only for the correction that comes next.
bool FinishedBefore(const CorrectRequest& request, std::string& line) {
  std::string bytes;
  if (ReadWholeFile(FinishedFileName, bytes) != 0) return false;
  unlink(ResolveName(FinishedFileName).c_str());
  std::vector<FileBytes> files;
  if (ParsePending(bytes, files) != 0) return false;
  for (const FileBytes& f : files) {
    if (ResolveName(f.name) != ResolveName(CorrectLogName) || f.append) continue;
    std::string_view text = f.bytes;
    while (text.ends_with("\r\n")) text.remove_suffix(2);
    const size_t nl = text.rfind('\n');
    AuditLine last;
    if (!ParseAuditLine(text.substr(nl == std::string_view::npos ? 0 : nl + 1), last)) return false;
    line = std::string(text.substr(nl == std::string_view::npos ? 0 : nl + 1));
    return request.command == "undo" ? last.words.starts_with("undo ") : last.words == Words(request);
  }
  return false;
}

// Pre: the directory lock is held (a pending change finished).
int LockedCorrection(const CorrectRequest& request, std::string& out, std::string& err) {
  // the same correction again, after one that was killed or said it was stored: made already
  if (std::string line; FinishedBefore(request, line)) {
    out = line + "\n";
    err = "schon gespeichert (Korrektur " + line.substr(0, line.find(' ')) + "); nichts ein zweites Mal gebucht";
    return CorrectOk;
  }
  // the list is rewritten whole: entries behind an end-of-file mark are made visible first, never dropped
  ListMend mend;
  if (const int rc = MendDayList(DayListUpper, mend, false); rc != 0 && rc != ErrFileNotFound)
    return Failed(rc, DayListUpper, err);
  const std::string mended = MendNotice(mend, ResolveName(DayListUpper));
  if (mend.shape == ListShape::Unreadable) {
    err = mended;
    return CorrectFileError;
  }
  const std::string said = mended.empty() ? "" : mended + "\n";
  CorrectInput in;
  Journal journal;
  if (const int rc = ReadInput(in, journal, err)) return rc;
  const CorrectPlan p = PlanCorrection(request, in);
  if (p.status != CorrectOk) return PlanStatus(p, err);
  if (!p.changes) {
    out = said + (request.command == "import" ? p.message : "keine Änderung: die Zahlen sind schon so") + "\n";
    return CorrectOk;
  }
  std::vector<FileBytes> files;
  if (p.listBytes != in.listBytes) files.push_back(FileBytes{DayListUpper, p.listBytes});
  if (p.stateChanged) {
    // a record the next program would refuse would lock the user out
    StateRecord check;
    if (const int rc = ParseStateRecord(StateRecordBytes(p.state), check)) return Failed(rc, StateFileName, err);
    files.push_back(FileBytes{StateFileName, StateRecordBytes(p.state)});
    // the running session's journal names the record it belongs to
    if (in.now.recorded) {
      Journal moved = journal;
      moved.record = p.state;
      files.push_back(FileBytes{JournalFileName, JournalBytes(moved)});
    }
  }
  if (p.sessionLogChanged) files.push_back(FileBytes{SessionLogName, p.sessionLogBytes});
  files.push_back(FileBytes{CorrectLogName, p.logBytes});
  // kept as the mark of this correction until its report is printed
  const TogetherOutcome done = ReplaceTogether(files, true);
  if (done.code && !done.stored) return Failed(done.code, done.file, err);
  out = said + p.message + "\n";
  if (done.code) {
    // stored whole, so made: the next program finishes it
    err = StoredNotice(done);
    LogNotice(err);
  }
  return CorrectOk;
}

}  // namespace

int DryRunCorrection(const CorrectRequest& request, CorrectPlan& plan, std::string& err) {
  CorrectInput in;
  Journal journal;
  if (const int rc = ReadInput(in, journal, err)) return rc;
  plan = PlanCorrection(request, in);
  return PlanStatus(plan, err);
}

int RunCorrection(const CorrectRequest& request, std::string& out, std::string& err) {
  DirLock lock;
  if (const int rc = LockWorkDir(lock)) return Failed(rc, lock.file, err);
  const int status = LockedCorrection(request, out, err);
  UnlockDirectory(lock);
  return status;
}

void CorrectionReported() { unlink(ResolveName(FinishedFileName).c_str()); }

int RunCorrectLog(std::string& out, std::string& err) {
  std::string bytes;
  if (const int rc = ReadIfThere(CorrectLogName, bytes)) return Failed(rc, CorrectLogName, err);
  out.clear();
  for (char c : bytes)
    if (c != '\r') out += c;
  if (!out.empty() && out.back() != '\n') out += '\n';
  // said apart from the log lines, which scripts read
  if (out.empty()) err = "log: noch keine Korrekturen in " + ResolveName(CorrectLogName);
  return CorrectOk;
}
