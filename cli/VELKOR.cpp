#include "cli/VELKOR.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>

#include "cli/CORRECT.h"
#include "figures/DAYLIST.h"
#include "cli/FIGOUT.h"
#include "cli/KEEP.h"
#include "figures/FIGURES.h"
#include "figures/PERIOD.h"
#include "booking/ACTDAYS.h"
#include "booking/JOURNAL.h"
#include "timedata/CLOCK.h"
#include "timedata/DOSFILE.h"
#include "timedata/ERRCODES.h"
#include "timedata/LISTMEND.h"
#include "timedata/TIMEFORM.h"
#include "timedata/TOGETHER.h"
#include "timedata/VKFILES.h"
#include "watch/WATCHER.h"

namespace {

constexpr const char* HelpHead =
    "Aufruf: velkor [--dir VERZEICHNIS] BEFEHL [OPTIONEN]\n"
    "\n"
    "Gibt die von VEL-KOR erfasste Betriebszeit für Skripte und die Überwachung\n"
    "aus. Liest den Zustand VKDATEN.DAX und die Tagesliste VKLISTE.DAX; nur die\n"
    "Korrekturen (add, set, remove, undo) ändern beide, jede mit einer Zeile im\n"
    "Protokoll VKKORR.DAX, und repair schreibt die Liste. Eine laufende Sitzung\n"
    "zählt so, wie ein Sitzungsende sie jetzt buchen würde; der heutige Tag ist\n"
    "noch offen.\n"
    "\n"
    "Befehle:\n";

constexpr const char* HelpTail =
    "\n"
    "Optionen:\n"
    "  --dir VERZEICHNIS        die Dateien dort lesen statt im Arbeitsverzeichnis\n"
    "                           ($XDG_DATA_HOME/velkor, sonst ~/.local/share/velkor)\n"
    "  --help                   diese Hilfe\n"
    "  --version                die Version\n"
    "\n"
    "Dateien: VKDATEN.DAX, VKLISTE.DAX (gelesen; geändert von den Korrekturen und\n"
    "repair), VKAKTIV.DAX (gelesen), VKLAUF.DAX (checkpoint, watch), vkruhe.dax\n"
    "(watch: Ruheminuten), VKKORR.DAX (Protokoll der Korrekturen), DATEI von\n"
    "--output (geschrieben).\n"
    "\n"
    "Exit-Status:\n"
    "  0  erfolgreich\n"
    "  1  eine Datei fehlt, ist beschädigt oder konnte nicht geschrieben werden;\n"
    "     watch: keine Quelle gibt über die aktive Zeit Auskunft\n"
    "  2  falscher Aufruf oder abgelehnte Korrektur; nichts wurde geschrieben\n";

constexpr const char* VersionText = "velkor (VEL-KOR) " VK_VERSION ", Lizenz: MIT\n";

// Where the usage of a subcommand names the report formats.
constexpr std::string_view FormatsMark = "{formats}";

struct Command {
  std::string name;
  std::string dir;
  bool json = false;
  std::string month;   // YYYY-MM
  std::string year;    // YYYY
  std::string from, to;  // TT.MM.JJJJ
  std::string week;      // JJJJ-Www, "" for the current one
  bool hasWeek = false;
  std::string format = "text";
  std::string output;
  bool hasOutput = false;
  WatchOptions watch;
  std::vector<std::string> words;  // a correction's dates, times and figures
  bool force = false;
  KeepRequest keep;
};

bool AllDigits(std::string_view s) {
  for (char ch : s) {
    if (ch < '0' || ch > '9') return false;
  }
  return true;
}

// Which subcommand takes which option and where its value goes; --dir goes
// with every one.
struct OptionRule {
  const char* option;
  const char* command;  // nullptr: every command
  bool takesValue;
  bool valueOptional = false;  // the next word is its value only when it starts with a digit
  void (*set)(Command& c, const std::string& value);
  // what the value is, for the shell's completion: dir, file, month, year,
  // week, date, formats (the report forms); nullptr: a word of its own
  const char* valueKind = nullptr;
};
constexpr OptionRule OptionRules[] = {
    {.option = "--dir", .command = nullptr, .takesValue = true,
     .set = [](Command& c, const std::string& v) { c.dir = v; },
     .valueKind = "dir"},
    {.option = "--json", .command = "status", .takesValue = false,
     .set = [](Command& c, const std::string&) { c.json = true; }},
    {.option = "--month", .command = "report", .takesValue = true,
     .set = [](Command& c, const std::string& v) { c.month = v; },
     .valueKind = "month"},
    {.option = "--year", .command = "report", .takesValue = true,
     .set = [](Command& c, const std::string& v) { c.year = v; },
     .valueKind = "year"},
    {.option = "--from", .command = "report", .takesValue = true,
     .set = [](Command& c, const std::string& v) { c.from = v; },
     .valueKind = "date"},
    {.option = "--to", .command = "report", .takesValue = true,
     .set = [](Command& c, const std::string& v) { c.to = v; },
     .valueKind = "date"},
    {.option = "--week", .command = "report", .takesValue = true, .valueOptional = true,
     .set =
         [](Command& c, const std::string& v) {
           c.week = v;
           c.hasWeek = true;
         },
     .valueKind = "week"},
    {.option = "--format", .command = "report", .takesValue = true,
     .set = [](Command& c, const std::string& v) { c.format = v; },
     .valueKind = "formats"},
    {.option = "--once", .command = "watch", .takesValue = false,
     .set = [](Command& c, const std::string&) { c.watch.once = true; }},
    {.option = "--tty", .command = "watch", .takesValue = true,
     .set = [](Command& c, const std::string& v) { c.watch.tty = v; },
     .valueKind = "file"},
    {.option = "--login", .command = "keep", .takesValue = true,
     .set = [](Command& c, const std::string& v) { c.keep.loginPid = !v.empty() && AllDigits(v) && v.size() < 10 ? std::stoll(v) : -1; }},
    {.option = "--desktop", .command = "keep", .takesValue = false,
     .set = [](Command& c, const std::string&) { c.keep.desktop = true; }},
    {.option = "--display", .command = "keep", .takesValue = false,
     .set = [](Command& c, const std::string&) { c.keep.display = true; }},
    {.option = "--interval", .command = "keep", .takesValue = true,
     .set = [](Command& c, const std::string& v) { c.keep.interval = !v.empty() && AllDigits(v) && v.size() < 7 ? std::stoi(v) : 0; }},
    {.option = "--status", .command = "keep", .takesValue = false,
     .set = [](Command& c, const std::string&) { c.keep.status = true; }},
    {.option = "--force", .command = "add", .takesValue = false,
     .set = [](Command& c, const std::string&) { c.force = true; }},
    {.option = "--output", .command = "metrics", .takesValue = true,
     .set =
         [](Command& c, const std::string& v) {
           c.output = v;
           c.hasOutput = true;
         },
     .valueKind = "file"},
};

std::string Quote(std::string_view s) { return "„" + std::string(s) + "“"; }

// "a, b oder c"; with a separator such as "|" simply "a|b|c".
template <typename Rows>
std::string NameList(const Rows& rows, std::string_view sep, std::string_view lastSep) {
  std::string out;
  const size_t n = std::size(rows);
  for (size_t i = 0; i < n; ++i) {
    if (i) out += i + 1 == n ? lastSep : sep;
    out += std::data(rows)[i].name;
  }
  return out;
}

const OptionRule* FindRule(std::string_view option) {
  for (const OptionRule& r : OptionRules) {
    if (option == r.option) return &r;
  }
  return nullptr;
}

// A stretch of days: its first and last day and, for a week, its label.
struct Stretch {
  int64_t from = 0, to = 0;
  std::string week;
};

bool CheckDays(const Command& c, Stretch& s, std::string& err) {
  if (c.hasWeek) {
    const LocalTime now = ClockNow();
    IsoWeek w = IsoWeekOf(DayNumber(now.year, now.month, now.day));
    if (!c.week.empty() && !ParseIsoWeek(c.week, w)) {
      err = "ungültige Woche " + Quote(c.week) + " (erwartet: JJJJ-Www, etwa 2026-W53)";
      return false;
    }
    s = Stretch{MondayOf(w), MondayOf(w) + 6, IsoWeekText(w)};
    return true;
  }
  if (!ParseGermanDate(c.from, s.from)) {
    err = "ungültiges Datum " + Quote(c.from) + " (erwartet: TT.MM.JJJJ)";
    return false;
  }
  if (!ParseGermanDate(c.to, s.to)) {
    err = "ungültiges Datum " + Quote(c.to) + " (erwartet: TT.MM.JJJJ)";
    return false;
  }
  if (s.to < s.from) {
    err = "--to " + c.to + " liegt vor --from " + c.from;
    return false;
  }
  return true;
}

bool CheckReport(const Command& c, std::string& err) {
  const int periods = !c.month.empty() + !c.year.empty() + (!c.from.empty() || !c.to.empty()) + c.hasWeek;
  if (periods != 1) {
    err = "report braucht entweder --month JJJJ-MM, --year JJJJ, --from TT.MM.JJJJ --to TT.MM.JJJJ oder --week [JJJJ-Www]";
    return false;
  }
  if (c.from.empty() != c.to.empty()) {
    err = c.from.empty() ? "--to braucht --from TT.MM.JJJJ" : "--from braucht --to TT.MM.JJJJ";
    return false;
  }
  Stretch unused;
  if ((c.hasWeek || !c.from.empty()) && !CheckDays(c, unused, err)) return false;
  if (!c.month.empty()) {
    const bool shape = c.month.size() == 7 && c.month[4] == '-' && AllDigits(c.month.substr(0, 4)) &&
                       AllDigits(c.month.substr(5));
    const int m = shape ? std::stoi(c.month.substr(5)) : 0;
    if (m < 1 || m > 12) {
      err = "ungültiger Monat " + Quote(c.month) + " (erwartet: JJJJ-MM)";
      return false;
    }
  }
  if (!c.year.empty() && (c.year.size() != 4 || !AllDigits(c.year))) {
    err = "ungültiges Jahr " + Quote(c.year) + " (erwartet: JJJJ)";
    return false;
  }
  if (!FindReportForm(c.format)) {
    err = "ungültiges Format " + Quote(c.format) + " (" + NameList(ReportForms(), ", ", " oder ") + ")";
    return false;
  }
  return true;
}

std::string FileMessage(int code, const std::string& file) {
  return std::string(ErrorName(code)) + ": " + file + " (Fehler " + std::to_string(code) + ")";
}

// The entries of one year (all when year is empty) and the last entry's date.
// Pre: the current directory is the working directory.
int ReadDayList(const std::string& year, std::vector<ReportDay>& days, std::string& lastDate, std::string& err) {
  const int rc = DayListReopen();
  if (rc == ErrFileNotFound) return 0;  // no day closed yet
  if (rc) {
    err = FileMessage(rc, ResolveName(DayListLower));
    return VelkorFileError;
  }
  ReportDay d;
  while (!DayListAtEnd()) {
    if (const int next = DayListNext(d.entry)) {
      DayListClose();
      err = FileMessage(next, ResolveName(DayListLower));
      return VelkorFileError;
    }
    lastDate = d.entry.entryDate;
    if (year.empty() || d.entry.entryDate.ends_with(year)) days.push_back(d);
  }
  DayListClose();
  return 0;
}

int ReadRecord(StateRecord& record, std::string& err) {
  if (const int rc = ReadStateRecord(record)) {
    err = FileMessage(rc, ResolveName(StateFileName));
    return VelkorFileError;
  }
  return 0;
}

int ReadBookedActive(ActiveSums& booked, std::string& err) {
  if (const int rc = ReadActiveDays(booked)) {
    err = FileMessage(rc, ResolveName(ActiveFileName));
    return VelkorFileError;
  }
  return 0;
}

// The clocks and the journal now; a journal there that cannot be read is an
// error: without it a running session would be told as none.
int NowHere(const StateRecord& record, Journal& journal, SessionNow& now, std::string& err) {
  int code = 0;
  now = SessionNowHere(record, journal, &code);
  if (now.listCode) {
    err = FileMessage(now.listCode, ResolveName(DayListUpper));
    return VelkorFileError;
  }
  if (!JournalUnreadable(code)) return 0;
  err = FileMessage(code, ResolveName(JournalFileName));
  return VelkorFileError;
}

int Live(LiveFigures& live, std::string& err) {
  StateRecord record;
  if (const int rc = ReadRecord(record, err)) return rc;
  // a damaged active-time file costs the active time only, not the figures
  // that monitoring reads: it is told on stderr and today's is unknown
  ActiveSums booked;
  std::string warning;
  const bool bookedRead = ReadBookedActive(booked, warning) == 0;
  Journal journal;
  SessionNow now;
  if (const int rc = NowHere(record, journal, now, err)) return rc;
  Snapshot s = TakeSnapshot(record, "", now);
  std::vector<ReportDay> none;
  AddActiveTime(s, booked, none);
  live = s.live;
  if (!bookedRead) {
    live.activeSeconds.reset();
    err = warning + " (aktive Zeit unbekannt)";
  }
  return 0;
}

int RunStatus(const Command& c, std::string& out, std::string& err) {
  LiveFigures live;
  if (const int rc = Live(live, err)) return rc;
  out = c.json ? StatusJson(live) : StatusText(live);
  return VelkorOk;
}

int RunReport(const Command& c, std::string& out, std::string& err) {
  StateRecord record;
  if (const int rc = ReadRecord(record, err)) return rc;
  const bool year = !c.year.empty();
  const bool stretch = c.hasWeek || !c.from.empty();
  // a stretch may reach into other years: then every entry is read
  const std::string yearText = stretch ? "" : year ? c.year : c.month.substr(0, 4);
  std::vector<ReportDay> days;
  std::string lastDate;
  if (const int rc = ReadDayList(yearText, days, lastDate, err)) return rc;
  ActiveSums booked;
  if (const int rc = ReadBookedActive(booked, err)) return rc;
  Journal journal;
  SessionNow now;
  if (const int rc = NowHere(record, journal, now, err)) return rc;
  Snapshot s = TakeSnapshot(record, lastDate, now);
  if (s.takesLastListed && !days.empty() && days.back().entry.entryDate == lastDate) days.pop_back();
  days.insert(days.end(), s.unlisted.begin(), s.unlisted.end());
  AddActiveTime(s, booked, days);
  PeriodReport r;
  if (stretch) {
    Stretch st;
    CheckDays(c, st, err);  // checked before: it holds
    r = DaysReport(days, st.from, st.to, st.week);
  } else {
    r = year ? YearReport(days, yearText) : MonthReport(days, std::stoi(c.month.substr(5)), yearText);
  }
  r.running = s.live.running;
  out = FindReportForm(c.format)->write(r);
  return VelkorOk;
}

int RunMetrics(const Command& c, std::string& out, std::string& err) {
  LiveFigures live;
  if (const int rc = Live(live, err)) return rc;
  const std::string text = MetricsText(live);
  if (!c.hasOutput) {
    out = text;
    return VelkorOk;
  }
  // the temporaries of a killed run would stay in the collector's directory for ever
  RemoveStaleOutputTemporaries(c.output);
  if (const int rc = ReplaceOutput(c.output, text)) {
    err = FileMessage(rc, c.output);
    return VelkorFileError;
  }
  return VelkorOk;
}

int RunRepair(const Command&, std::string& out, std::string& err) {
  std::string report, file;
  const int rc = RepairDayList(report, file);
  if (rc == ErrTypeMismatch) {
    err = report;
    return VelkorFileError;
  }
  if (rc) {
    err = FileMessage(rc, file);
    return VelkorFileError;
  }
  out = report + "\n";
  return VelkorOk;
}

// One subcommand: its lines in the help text, the check of its options
// beyond their shape, and what it does in the working directory.
struct Subcommand {
  const char* name;
  const char* usage;
  bool (*check)(const Command& c, std::string& err);  // nullptr: nothing to check
  int (*run)(const Command& c, std::string& out, std::string& err);
  bool takesWords = false;  // words after the command (a correction's figures)
};

int RunCorrect(const Command& c, std::string& out, std::string& err) {
  return RunCorrection(CorrectRequest{.command = c.name, .words = c.words, .force = c.force}, out, err);
}
constexpr Subcommand Subcommands[] = {
    {.name = "status",
     .usage = "  status [--json]          laufende Sitzung, heutige Zeit und Sitzungen,\n"
              "                           Gesamtzeit: eine Zeile oder JSON\n",
     .check = nullptr,
     .run = RunStatus},
    {.name = "report",
     .usage = "  report --month JJJJ-MM | --year JJJJ | --from TT.MM.JJJJ --to TT.MM.JJJJ |\n"
              "         --week [JJJJ-Www] [--format {formats}]\n"
              "                           ein Monat Tag für Tag, ein Jahr Monat für Monat,\n"
              "                           beliebige Tage oder eine ISO-Woche (ohne Wert\n"
              "                           die laufende) Tag für Tag\n",
     .check = CheckReport,
     .run = RunReport},
    {.name = "metrics",
     .usage = "  metrics [--output DATEI] die Werte im Textformat von Prometheus; mit\n"
              "                           --output in einem Schritt nach DATEI geschrieben\n",
     .check = nullptr,
     .run = RunMetrics},
    {.name = "checkpoint",
     .usage = "  checkpoint               vermerkt den Stand der laufenden Sitzung im\n"
              "                           Journal VKLAUF.DAX\n",
     .check = nullptr,
     .run = [](const Command&, std::string&, std::string&) { return RunCheckpoint(); }},
    {.name = "repair",
     .usage = "  repair                   macht Einträge hinter einem Dateiende-Zeichen\n"
              "                           (Strg+Z) in VKLISTE.DAX wieder sichtbar\n",
     .check = nullptr,
     .run = RunRepair},
    {.name = "watch",
     .usage = "  watch [--once] [--tty GERÄT]\n"
              "                           verfolgt, ob der PC benutzt wird, und vermerkt die\n"
              "                           aktive Zeit der laufenden Sitzung im Journal\n",
     .check = nullptr,
     .run = [](const Command& c, std::string& out, std::string& err) { return RunWatch(c.watch, out, err); }},
    {.name = "keep",
     .usage = "  keep [--login PID | --desktop | --display] [--interval SEKUNDEN] | --status\n"
              "                           der Hüter der Sitzungen: beginnt sie bei der ersten\n"
              "                           Anmeldung, sichert sie alle 5 Minuten, vermerkt die\n"
              "                           aktive Zeit und beendet sie mit der letzten Abmeldung;\n"
              "                           --login, --desktop und --display melden eine Anmeldung\n"
              "                           an, --status zeigt, wer hütet\n",
     .check = [](const Command& c, std::string& err) { return CheckKeep(c.keep, err); },
     .run = [](const Command& c, std::string& out, std::string& err) { return RunKeepCommand(c.keep, out, err); }},
    {.name = "add",
     .usage = "  add DATUM VON [DATUM] BIS [--force]\n"
              "                           bucht eine nicht erfasste Sitzung (TT.MM.JJJJ,\n"
              "                           HH:MM:SS); --force auch über die laufende oder\n"
              "                           eine schon nachgebuchte hinweg\n",
     .check = nullptr,
     .run = RunCorrect,
     .takesWords = true},
    {.name = "set",
     .usage = "  set DATUM HH:MM:SS SITZUNGEN\n"
              "                           setzt Zeit und Sitzungen eines Tages\n",
     .check = nullptr,
     .run = RunCorrect,
     .takesWords = true},
    {.name = "remove",
     .usage = "  remove DATUM             nimmt einen Tag heraus\n",
     .check = nullptr,
     .run = RunCorrect,
     .takesWords = true},
    {.name = "undo",
     .usage = "  undo                     nimmt die letzte Korrektur zurück\n",
     .check = nullptr,
     .run = RunCorrect},
    {.name = "log",
     .usage = "  log                      zeigt die Korrekturen (VKKORR.DAX)\n",
     .check = nullptr,
     .run = [](const Command&, std::string& out, std::string& err) { return RunCorrectLog(out, err); }},
};

const Subcommand* FindSubcommand(std::string_view name) {
  for (const Subcommand& s : Subcommands) {
    if (name == s.name) return &s;
  }
  return nullptr;
}

std::string HelpText() {
  std::string out = HelpHead;
  for (const Subcommand& s : Subcommands) {
    std::string usage = s.usage;
    if (const size_t at = usage.find(FormatsMark); at != std::string::npos) {
      usage.replace(at, FormatsMark.size(), NameList(ReportForms(), "|", "|"));
    }
    out += usage;
  }
  return out + HelpTail;
}

struct Given {
  std::string option;
  std::string value;
};

// Splits the words into options and the one command word; err says why not.
bool SplitArgs(const std::vector<std::string>& args, std::string& command, std::vector<Given>& given,
               std::vector<std::string>& words, std::string& err) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0) {
      if (!command.empty() && FindSubcommand(command)->takesWords) {
        words.push_back(a);
        continue;
      }
      if (!command.empty()) {
        err = "überzähliges Argument " + Quote(a);
        return false;
      }
      if (!FindSubcommand(a)) {
        err = "unbekannter Befehl " + Quote(a);
        return false;
      }
      command = a;
      continue;
    }
    const size_t eq = a.find('=');
    Given g{a.substr(0, eq), eq == std::string::npos ? "" : a.substr(eq + 1)};
    const OptionRule* rule = FindRule(g.option);
    if (!rule) {
      err = "unbekannte Option " + Quote(g.option);
      return false;
    }
    if (rule->valueOptional && eq == std::string::npos) {
      if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] >= '0' && args[i + 1][0] <= '9') {
        g.value = args[++i];
      }
    } else if (rule->takesValue && eq == std::string::npos) {
      if (i + 1 >= args.size()) {
        err = g.option + " braucht einen Wert";
        return false;
      }
      g.value = args[++i];
    } else if (!rule->takesValue && eq != std::string::npos) {
      err = g.option + " nimmt keinen Wert";
      return false;
    }
    given.push_back(std::move(g));
  }
  if (command.empty()) {
    err = "Befehl fehlt (" + NameList(Subcommands, ", ", " oder ") + ")";
    return false;
  }
  return true;
}

bool ParseCommand(const std::vector<std::string>& args, Command& c, std::string& err) {
  std::vector<Given> given;
  if (!SplitArgs(args, c.name, given, c.words, err)) return false;
  for (const Given& g : given) {
    const OptionRule* rule = FindRule(g.option);
    if (rule->command && c.name != rule->command) {
      err = g.option + " gibt es für " + c.name + " nicht";
      return false;
    }
    if (rule->takesValue && !rule->valueOptional && g.value.empty()) {
      err = g.option + " braucht einen Wert";
      return false;
    }
    rule->set(c, g.value);
  }
  const Subcommand* sub = FindSubcommand(c.name);
  return !sub->check || sub->check(c, err);
}

int RunIn(const Command& c, std::string& out, std::string& err) {
  if (!c.dir.empty() && chdir(c.dir.c_str()) != 0) {
    err = "Verzeichnis " + Quote(c.dir) + ": " + ErrorName(DosErrorFromErrno(errno));
    return VelkorFileError;
  }
  // a correction killed halfway is finished before anything is read
  if (const int rc = FinishPendingLocked()) {
    err = std::string(ErrorName(rc)) + ": " + PendingFileName + " (Fehler " + std::to_string(rc) + ")";
    return VelkorFileError;
  }
  return FindSubcommand(c.name)->run(c, out, err);
}

// A relative output names a file of the caller's directory, not of --dir.
std::string FromHere(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char here[PATH_MAX];
  return getcwd(here, sizeof here) ? std::string(here) + "/" + path : path;
}

bool Wanted(const std::vector<std::string>& args, std::string_view option) {
  for (const std::string& a : args) {
    if (a == option) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> VelkorCommandNames() {
  std::vector<std::string> names;
  for (const Subcommand& s : Subcommands) names.emplace_back(s.name);
  return names;
}

std::vector<VelkorOption> VelkorOptions() {
  std::vector<VelkorOption> options;
  for (const OptionRule& r : OptionRules) {
    VelkorOption o{r.option, r.command ? r.command : "", r.takesValue, r.valueOptional, "", {}};
    const std::string_view kind = r.valueKind ? r.valueKind : "";
    if (kind == "formats") {
      for (const ReportForm& f : ReportForms()) o.words.emplace_back(f.name);
    } else {
      o.kind = kind;
    }
    options.push_back(std::move(o));
  }
  return options;
}

int RunVelkor(const std::vector<std::string>& args, std::string& out, std::string& err) {
  if (Wanted(args, "--help")) {
    out = HelpText();
    return VelkorOk;
  }
  if (Wanted(args, "--version")) {
    out = VersionText;
    return VelkorOk;
  }
  Command c;
  std::string why;
  if (!ParseCommand(args, c, why)) {
    err = "velkor: " + why + " (mehr mit velkor --help)\n";
    return VelkorUsage;
  }
  if (c.hasOutput) c.output = FromHere(c.output);
  const int here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int rc = RunIn(c, out, why);
  if (here >= 0) {
    // the directory was open a moment ago; should it vanish, there is nowhere better to go
    if (fchdir(here) != 0) err += "";
    close(here);
  }
  if (!why.empty()) err = "velkor: " + why + "\n";
  return rc;
}
