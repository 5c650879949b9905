/*
 * Reads the working directories of several PCs one after another and joins them, either into one
 * row per day or month with a column per PC, or into one list of sessions in time order. Both
 * entry points start with ReadPcs, which leaves one PcDays per directory in the order of a.dirs;
 * SeveralRow::pcs is indexed in that same order. The current directory is the shared state: ReadPc
 * moves into a directory, ReadHere opens the files there by bare name, and ReadPc moves back, so
 * that the next relative path still starts from the caller's directory.
 */
#include "cli/SEVERAL.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>

#include "booking/JOURNAL.h"
#include "cli/FIGOUT.h"
#include "cli/SESSIONS.h"
#include "figures/MONTHSUM.h"
#include "figures/PERIOD.h"
#include "timedata/DOSFILE.h"
#include "timedata/ERRCODES.h"
#include "timedata/TIMEFORM.h"
#include "timedata/TOGETHER.h"

namespace {

// ---- one PC's directory, read as it is ------------------------------------

// The last part of the directory's path ("." and ".." as the directory they are).
std::string LastPart(const std::string& dir) {
  // realpath may write up to PATH_MAX bytes here, which is 4096 on Linux.
  char real[4096];
  // The "." that ReadPc passes has no usable last part until it is resolved; if realpath fails,
  // the text as given is used.
  const std::string path = realpath(dir.c_str(), real) ? std::string(real) : dir;
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  // "/srv/pc1" has its last slash at 4, so the name is "pc1"; a text without a slash is the name
  // itself.
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// The first line of vkname.dax, as plain text; "" without one.
std::string KeptName() {
  std::string bytes;
  if (ReadWholeFile(PcNameFileName, bytes)) return "";
  // The name ends at a line break or at the DOS end-of-file character 0x1A; with neither, the
  // whole content counts.
  std::string name = bytes.substr(0, bytes.find_first_of("\r\n\x1a"));
  // The casts matter: where char is signed, a byte above 127 would otherwise be negative. A
  // two-byte UTF-8 letter becomes two question marks.
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  // A line of nothing but blanks gives "", and ReadPc then falls back to the directory's name.
  const size_t a = name.find_first_not_of(' '), b = name.find_last_not_of(' ');
  return a == std::string::npos ? "" : name.substr(a, b - a + 1);
}

// A file that may be missing, as a pending change would leave it.
int Viewed(const char* name, std::string& bytes) {
  // A missing file counts as an empty one, so the parsers simply find no entries; other codes are
  // passed on.
  const int rc = ReadAsFinished(name, bytes);
  if (rc == ErrFileNotFound) bytes.clear();
  return rc == ErrFileNotFound ? 0 : rc;
}

// Sets the message and returns the exit code in one go, so a caller can leave with a single
// return. The path begins with the directory as the user wrote it.
int Failed(int code, const std::string& dir, const char* file, std::string& err) {
  err = FileMessage(code, dir + "/" + ResolveName(file));
  return VelkorFileError;
}

// The running session's journal, when it is this PC's (of this boot) and the record's.
bool OwnJournal(const std::string& bytes, const StateRecord& record, Journal& journal) {
  // The order counts: the journal is compared only after it parsed. An unknown boot id is refused
  // explicitly, since two empty ids would compare equal and make a foreign journal look like this
  // PC's.
  return !bytes.empty() && ParseJournal(bytes, journal) == 0 && JournalOf(journal, record) &&
         !CurrentBootId().empty() && journal.bootId == CurrentBootId();
}

// Pre: the current directory is the PC's.
int ReadHere(const std::string& dir, int64_t from, int64_t to, PcDays& pc, std::string& err) {
  std::string stateBytes, listBytes, logBytes, journalBytes;
  // The state file has to exist, so its absence is an error here; the three files read through
  // Viewed may be missing.
  if (const int rc = ReadAsFinished(StateFileName, stateBytes)) return Failed(rc, dir, StateFileName, err);
  StateRecord record;
  if (const int rc = ParseStateRecord(stateBytes, record)) return Failed(rc, dir, StateFileName, err);
  if (const int rc = Viewed(DayListUpper, listBytes)) return Failed(rc, dir, DayListUpper, err);
  if (const int rc = Viewed(SessionLogName, logBytes)) return Failed(rc, dir, SessionLogName, err);
  if (const int rc = Viewed(JournalFileName, journalBytes)) return Failed(rc, dir, JournalFileName, err);
  // Starts at the state file's day and moves back with the list entries, including those before
  // the period.
  pc.firstKnown = record.recordDay;
  ItemReader list = ItemsFromBytes(listBytes);
  std::string lastDate;
  while (!ItemsAtEnd(list)) {
    ReportDay d;
    if (const int rc = ReadDayListEntry(list, d.entry)) return Failed(rc, dir, DayListUpper, err);
    // Taken before the two filters below: TakeSnapshot needs the date of the list's last entry,
    // even if that entry has no usable day or lies outside the period.
    lastDate = d.entry.entryDate;
    if (d.entry.entryDay == NoListedDay) continue;
    pc.firstKnown = std::min(pc.firstKnown, d.entry.entryDay);
    // Both ends of the period are included, here and in the loops over the snapshot below.
    if (d.entry.entryDay >= from && d.entry.entryDay <= to) pc.days.push_back(d);
  }
  LogDamage damage;
  if (LogDaysOfBytes(logBytes, from, to, pc.logged, &damage)) {
    err = FileMessage(ErrTypeMismatch, dir + "/" + ResolveName(SessionLogName) + ", " + damage.Where());
    return VelkorFileError;
  }
  Journal journal;
  SessionNow now;
  // The clock is read once and the reading is taken for that value, so both describe the same
  // moment.
  now.local = ClockNow();
  now.reading = TakeReading(now.local);
  // The snapshot works through these pointers, so journal has to stay in scope until it is taken.
  // Without a journal of this PC they keep their defaults.
  if (OwnJournal(journalBytes, record, journal)) now.journal = now.recorded = &journal;
  const Snapshot s = TakeSnapshot(record, lastDate, now);
  // Has to run while pc.days holds just the listed days; the snapshot's own days are appended
  // afterwards and must not pass through it.
  LeaveOutTaken(s, pc.days);
  for (const ReportDay& d : s.unlisted)
    if (d.entry.entryDay >= from && d.entry.entryDay <= to) pc.days.push_back(d);
  for (const LogLine& l : s.recut)
    if (l.day >= from && l.day <= to) pc.recut.push_back(l);
  for (const LogLine& l : s.open)
    if (l.day >= from && l.day <= to) pc.open.push_back(l);
  return 0;
}

// Returns with the caller's directory restored, whether the reading worked or not.
int ReadPc(const std::string& dir, int64_t from, int64_t to, PcDays& pc, std::string& err) {
  // A descriptor leads back even if the path of the caller's directory is renamed meanwhile.
  const int here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (chdir(dir.c_str()) != 0) {
    // The message is built before close, which may overwrite errno.
    err = "Verzeichnis " + Quote(dir) + ": " + ErrorName(DosErrorFromErrno(errno));
    if (here >= 0) close(here);
    return VelkorFileError;
  }
  const std::string kept = KeptName();
  // Resolved from inside the directory, so an argument such as "../pc1/" still gives "pc1".
  pc.name = kept.empty() ? LastPart(".") : kept;
  const int rc = ReadHere(dir, from, to, pc, err);
  if (here >= 0) {
    [[maybe_unused]] const int back = fchdir(here);
    close(here);
  }
  return rc;
}

int ReadPcs(const ReportAsk& a, std::vector<PcDays>& pcs, std::string& err) {
  int64_t from = 0, to = 0;
  AskedDays(a, from, to);
  std::set<std::string> names;
  for (const std::string& dir : a.dirs) {
    PcDays pc;
    if (const int rc = ReadPc(dir, from, to, pc, err)) return rc;
    // The names become JSON keys and CSV headings, so they must differ. "/a/pc" and "/b/pc"
    // collide unless one has a name file, and so does the same directory given twice.
    if (!names.insert(pc.name).second) {
      err = "zwei Verzeichnisse heißen " + Quote(pc.name) + ": einem einen Namen in " + PcNameFileName + " geben";
      return VelkorUsage;
    }
    pcs.push_back(std::move(pc));
  }
  return 0;
}

// ---- the time at any of them ---------------------------------------------

// A PC's stretches of a day, merged.
std::vector<std::pair<int64_t, int64_t>> Merged(const std::vector<LogLine>& pieces) {
  // Sorted by start, a stretch can only touch the last one kept. 10-20, 15-30 and 30-40 become
  // 10-40, because a start equal to the previous end also joins. The max keeps 50 when 20-30 lies
  // inside 10-50. AnySeconds relies on this: one PC never counts twice at the same moment.
  std::vector<std::pair<int64_t, int64_t>> spans;
  for (const LogLine& p : pieces)
    if (p.timed && p.seconds > 0) spans.emplace_back(p.from, p.to);
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<int64_t, int64_t>> out;
  for (const auto& s : spans) {
    if (!out.empty() && s.first <= out.back().second)
      out.back().second = std::max(out.back().second, s.second);
    else
      out.push_back(s);
  }
  return out;
}

// The month of a YYYY-MM-DD label for a year's rows.
std::string RowLabel(const ReportAsk& a, int64_t day) {
  // 2024-03-05 becomes "2024-03" for a year. The label is also the map key in SeveralRows, and ISO
  // text sorts in time order.
  const std::string iso = IsoDateOfDay(day);
  return a.kind == PeriodKind::Year ? iso.substr(0, 7) : iso;
}

// The period's JSON members and the key of its rows.
std::string JsonHead(const ReportAsk& a) {
  // Leaves the array open; AsJson closes it after the rows.
  return SessionsJsonHead(a) + (a.kind == PeriodKind::Year ? ", \"months\": [" : ", \"days\": [");
}

// ---- the forms --------------------------------------------------------------

std::string PcsJson(const std::vector<PcDays>& pcs, const SeveralRow& row) {
  std::string out = "{";
  for (size_t i = 0; i < pcs.size(); ++i) out += (i ? ", " : "") + JsonString(pcs[i].name) + ": " + std::to_string(row.pcs[i]);
  return out + "}";
}

// One field of a row: its name and its value in CSV and JSON; "pcs" holds
// one member per PC, which CSV writes as one column each after the others.
struct SeveralField {
  const char* name;
  std::string (*csv)(const SeveralRow& row);
  std::string (*json)(const SeveralRow& row);
  bool labelled = false;  // the row's date or month
};
// CSV, JSON and the field lists all run over this table, so a new field appears in each of them at
// the same place. AsText has its own fixed columns.
const SeveralField SeveralFieldTable[] = {
    {"date", [](const SeveralRow& r) { return r.label; }, [](const SeveralRow& r) { return JsonString(r.label); }, true},
    {"seconds", [](const SeveralRow& r) { return std::to_string(r.seconds); },
     [](const SeveralRow& r) { return std::to_string(r.seconds); }},
    {"any_seconds", [](const SeveralRow& r) { return std::to_string(r.anySeconds); },
     [](const SeveralRow& r) { return std::to_string(r.anySeconds); }},
};
constexpr const char* PcsKey = "pcs";

std::string FieldName(const SeveralField& f, PeriodKind kind) {
  return f.labelled && kind == PeriodKind::Year ? "month" : f.name;
}

// An empty string marks the first column, which works because the first name and the first label
// are not empty. PC names may contain commas or quotes and therefore go through CsvField; the
// other values are dates and numbers.
std::string AsCsv(const ReportAsk& a, const std::vector<PcDays>& pcs, const std::vector<SeveralRow>& rows) {
  std::string out;
  for (const SeveralField& f : SeveralFieldTable) out.append(out.empty() ? "" : ",").append(FieldName(f, a.kind));
  for (const PcDays& pc : pcs) out.append(",").append(CsvField(pc.name));
  out += '\n';
  for (const SeveralRow& row : rows) {
    std::string line;
    for (const SeveralField& f : SeveralFieldTable) line.append(line.empty() ? "" : ",").append(f.csv(row));
    for (int64_t s : row.pcs) line.append(",").append(std::to_string(s));
    out.append(line) += '\n';
  }
  return out;
}

// The total skips the date or month, and the next field then opens the brace because out is still
// empty: {"seconds": 60, "any_seconds": 45, "pcs": {"a": 40, "b": 20}}.
std::string RowJson(const std::vector<PcDays>& pcs, const SeveralRow& row, PeriodKind kind, bool total) {
  std::string out;
  for (const SeveralField& f : SeveralFieldTable) {
    if (total && f.labelled) continue;
    out.append(out.empty() ? "{\"" : ", \"").append(FieldName(f, kind)).append("\": ").append(f.json(row));
  }
  return out + ", \"" + PcsKey + "\": " + PcsJson(pcs, row) + "}";
}

std::string AsJson(const ReportAsk& a, const std::vector<PcDays>& pcs, const std::vector<SeveralRow>& rows,
                   const SeveralRow& total) {
  std::string out = "{";
  out += JsonHead(a);
  for (size_t i = 0; i < rows.size(); ++i) out.append(i ? ",\n  " : "\n  ").append(RowJson(pcs, rows[i], a.kind, false));
  // Without rows the bracket closes on the same line, giving "[]".
  out += rows.empty() ? "],\n" : "\n],\n";
  return out.append(" \"total\": ").append(RowJson(pcs, total, a.kind, true)).append("}\n");
}

std::string AsText(const ReportAsk& a, const std::vector<PcDays>& pcs, const std::vector<SeveralRow>& rows,
                   const SeveralRow& total) {
  std::vector<size_t> width;
  // Two more than the name keeps a gap between the headings: a name of 12 characters gets a column
  // of 14.
  for (const PcDays& pc : pcs) width.push_back(std::max<size_t>(11, pc.name.size() + 2));
  const bool year = a.kind == PeriodKind::Year;
  std::string out = PeriodTitle(a) + " auf " + std::to_string(pcs.size()) + " PCs\n" + (year ? "Monat     " : "Datum     ");
  for (size_t i = 0; i < pcs.size(); ++i) out += RightAligned(pcs[i].name, width[i]);
  out += RightAligned("Summe", 12) + RightAligned("einfach", 12) + "\n";
  auto line = [&](const std::string& label, const SeveralRow& r) {
    // The test guards the unsigned subtraction, which would wrap for a label longer than 10.
    std::string l = label + std::string(label.size() < 10 ? 10 - label.size() : 0, ' ');
    for (size_t i = 0; i < pcs.size(); ++i) l += RightAligned(HmsText(r.pcs[i]), width[i]);
    return l + RightAligned(HmsText(r.seconds), 12) + RightAligned(HmsText(r.anySeconds), 12) + "\n";
  };
  for (const SeveralRow& r : rows) {
    int64_t day = 0;
    DateForm form;
    // A year's "2024-03" gives "03" and so the name of month 3; a day is parsed back from its ISO
    // label, and a label that does not parse is shown as it is.
    const std::string label =
        year ? GermanMonthName(std::stoi(r.label.substr(5, 2))) : ParseDate(r.label, day, form) ? GermanDateOfDay(day) : r.label;
    out += line(label, r);
  }
  out += line("Summe", total);
  return out + "einfach: die Zeit an einem der PCs, gleichzeitige Nutzung einmal gezählt\n";
}

}  // namespace

// Adds the figures and takes off the overlap found in the pieces. Figures 3600 and 1800 with
// pieces 0-3600 and 1800-3600 give 5400 - 1800 = 3600.
int64_t AnySeconds(const std::vector<int64_t>& figures, const std::vector<std::vector<LogLine>>& pieces) {
  int64_t sum = 0, most = 0;
  for (int64_t f : figures) {
    sum += f;
    most = std::max(most, f);
  }
  // every second k of them were in use counts k - 1 times too often
  std::vector<std::pair<int64_t, int>> edges;
  // Each stretch becomes +1 at its start and -1 at its end, so the running sum k is the number of
  // PCs in use.
  for (const std::vector<LogLine>& pc : pieces)
    for (const auto& [a, b] : Merged(pc)) {
      edges.emplace_back(a, 1);
      edges.emplace_back(b, -1);
    }
  std::sort(edges.begin(), edges.end());
  int64_t twice = 0, at = 0;
  int k = 0;
  for (const auto& [t, step] : edges) {
    // k still holds the count for the stretch from at to t, so it may be updated only after this
    // line. Three PCs at once for 60 seconds add 120.
    if (k > 1) twice += (t - at) * (k - 1);
    at = t;
    k += step;
  }
  // The figures need not match the pieces: two figures of 600 with 3600 seconds of overlap would
  // give -2400, and become 600. std::clamp needs most <= sum, which holds as long as no figure is
  // negative.
  return std::clamp(sum - twice, most, sum);
}

std::vector<SeveralRow> SeveralRows(const ReportAsk& a, const std::vector<PcDays>& pcs, SeveralRow& total) {
  // each PC's figure and pieces of each day
  std::map<int64_t, std::vector<int64_t>> figures;
  std::map<int64_t, std::vector<std::vector<LogLine>>> pieces;
  for (size_t i = 0; i < pcs.size(); ++i) {
    for (const ReportDay& d : pcs[i].days) {
      auto& f = figures[d.entry.entryDay];
      // PCs without time on this day get 0, so the vector has one place per PC.
      f.resize(pcs.size());
      // Added, not assigned: several entries for one day sum up.
      f[i] += ListedSeconds(d.entry.entryTotal);
    }
    LoggedDays logged = ReplayLog(pcs[i].logged);
    // The recut lines go in before the running session's pieces, which build on the days as they
    // leave them.
    for (const LogLine& l : pcs[i].recut) ReplayLine(logged[l.day], l);
    for (const LogLine& l : pcs[i].open) ReplayLine(logged[l.day], l);
    for (const auto& [day, d] : logged) {
      auto& p = pieces[day];
      p.resize(pcs.size());
      // Assigned, since a day occurs once per PC in logged.
      p[i] = d.pieces;
    }
  }
  std::map<std::string, SeveralRow> rows;
  total = SeveralRow{"", 0, 0, std::vector<int64_t>(pcs.size())};
  // The figures decide which days get a row; a day that has pieces but no figure gives none.
  for (auto& [day, f] : figures) {
    std::vector<std::vector<LogLine>>& p = pieces[day];
    p.resize(pcs.size());
    SeveralRow& row = rows[RowLabel(a, day)];
    row.label = RowLabel(a, day);
    row.pcs.resize(pcs.size());
    // Computed per day, before months are summed, because the overlap and the lower bound of
    // AnySeconds hold for a single day.
    const int64_t any = AnySeconds(f, p);
    for (size_t i = 0; i < pcs.size(); ++i) {
      row.pcs[i] += f[i];
      row.seconds += f[i];
      total.pcs[i] += f[i];
      total.seconds += f[i];
    }
    row.anySeconds += any;
    total.anySeconds += any;
  }
  std::vector<SeveralRow> out;
  for (auto& [label, row] : rows) out.push_back(row);
  return out;
}

// The CSV columns of the PCs depend on the directories and are not part of this list.
std::vector<std::string> SeveralFields(PeriodKind kind, bool json) {
  std::vector<std::string> names;
  for (const SeveralField& f : SeveralFieldTable) names.push_back(FieldName(f, kind));
  if (json) names.emplace_back(PcsKey);
  return names;
}

// Has to name the same fields that RowJson writes for a total.
std::vector<std::string> SeveralTotalFields() {
  std::vector<std::string> names;
  for (const SeveralField& f : SeveralFieldTable)
    if (!f.labelled) names.emplace_back(f.name);
  names.emplace_back(PcsKey);
  return names;
}

int RunSeveralReport(const ReportAsk& a, std::string& out, std::string& err) {
  std::vector<PcDays> pcs;
  if (const int rc = ReadPcs(a, pcs, err)) return rc;
  SeveralRow total;
  const std::vector<SeveralRow> rows = SeveralRows(a, pcs, total);
  // Text is the form when none was asked for, and for a name that is neither csv nor json.
  const std::string form = a.form ? a.form->name : "text";
  if (form == "csv") out = AsCsv(a, pcs, rows);
  else if (form == "json") out = AsJson(a, pcs, rows, total);
  else out = AsText(a, pcs, rows, total);
  return VelkorOk;
}

int RunSeveralSessions(const ReportAsk& a, const std::string& format, std::string& out, std::string& err) {
  std::vector<PcDays> pcs;
  if (const int rc = ReadPcs(a, pcs, err)) return rc;
  std::vector<SessionRow> rows;
  for (const PcDays& pc : pcs)
    for (SessionRow row : SessionRows(pc.logged, pc.open)) {
      // SessionRows works on one PC's lines without its name, so the name is added here.
      row.pc = pc.name;
      rows.push_back(row);
    }
  // in time order over the PCs; a day's figure put in place first
  std::stable_sort(rows.begin(), rows.end(), [](const SessionRow& x, const SessionRow& y) {
    // By day, then lines without times, then by start. Rows that compare equal keep the order of
    // the directories, because the sort is stable.
    if (x.line.day != y.line.day) return x.line.day < y.line.day;
    if (x.line.timed != y.line.timed) return !x.line.timed;
    return x.line.timed && x.line.from < y.line.from;
  });
  if (format == "csv") out = SessionsCsv(rows, true);
  else if (format == "json") out = SessionsJson(SessionsJsonHead(a), rows, true);
  else out = SessionsText(SessionsTitle(a), rows, true);
  return VelkorOk;
}
