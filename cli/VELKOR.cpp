/*
 * Turns the argument words into one command's job, runs it in the chosen directory and hands over
 * what it printed. Parsing takes two passes, because options may stand before the command:
 * SplitArgs accepts an option known to any command, and CheckOptions then holds the call to the
 * chosen one. The job exists before a directory is entered or a pending change finished, so a
 * wrong call touches nothing. RunIn changes the process's current directory, Deliver prints, and
 * RunVelkor then goes back to where it started. The table Commands drives lookup, help and the
 * option lists.
 */
#include "cli/VELKOR.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "cli/CHECKPNT.h"
#include "cli/CORRCMD.h"
#include "cli/IMPORT.h"
#include "cli/KEEP.h"
#include "cli/METRICS.h"
#include "cli/REPAIR.h"
#include "cli/REPORT.h"
#include "cli/SESSIONS.h"
#include "cli/STATUS.h"
#include "cli/WATCH.h"
#include "timedata/ERRCODES.h"
#include "timedata/NOTICE.h"
#include "timedata/TOGETHER.h"

namespace {

// The subcommands in the order of the help text.
const CliCommand* const Commands[] = {
    &StatusCommand, &ReportCommand, &SessionsCommand, &MetricsCommand, &CheckpointCommand, &RepairCommand, &WatchCommand, &KeepCommand,
    &AddCommand,    &SetCommand,    &RemoveCommand,  &UndoCommand,       &LogCommand,      &ImportCommand,
};

// The options of every subcommand.
constexpr CliOption GlobalOptions[] = {
    {.option = "--dir", .takesValue = true, .valueKind = "dir"},
};

constexpr const char* HelpHead =
    "Aufruf: velkor [--dir VERZEICHNIS] BEFEHL [OPTIONEN]\n"
    "\n"
    "Gibt die von VEL-KOR erfasste Betriebszeit für Skripte und die Überwachung\n"
    "aus. Liest den Zustand VKDATEN.DAX und die Tagesliste VKLISTE.DAX; nur die\n"
    "Korrekturen (add, set, remove, undo, import) ändern beide, jede mit einer\n"
    "Zeile im Protokoll VKKORR.DAX, und repair schreibt die Liste. Eine laufende\n"
    "Sitzung zählt so, wie ein Sitzungsende sie jetzt buchen würde; der heutige\n"
    "Tag ist noch offen.\n"
    "\n"
    "Befehle:\n";

constexpr const char* HelpTail =
    "\n"
    "Optionen:\n"
    "  --dir VERZEICHNIS        die Dateien dort lesen statt im Arbeitsverzeichnis\n"
    "                           ($XDG_DATA_HOME/velkor, sonst ~/.local/share/velkor);\n"
    "                           report und sessions nehmen es mehrmals: je PC eines\n"
    "  --help                   diese Hilfe\n"
    "  --version                die Version\n"
    "\n"
    "DATUM ist TT.MM.JJJJ oder JJJJ-MM-TT (so schreiben es CSV und JSON), ein Monat\n"
    "JJJJ-MM oder MM.JJJJ.\n"
    "\n"
    "Dateien: VKDATEN.DAX, VKLISTE.DAX (gelesen; geändert von den Korrekturen und\n"
    "repair), VKAKTIV.DAX (gelesen), VKLAUF.DAX (checkpoint, watch), vkruhe.dax\n"
    "(watch: Ruheminuten), VKKORR.DAX (Protokoll der Korrekturen), VKSITZ.DAX\n"
    "(Sitzungsprotokoll: gelesen, geändert von den Korrekturen), vkname.dax (Name\n"
    "des PCs bei mehreren --dir), DATEI von --output (geschrieben).\n"
    "\n"
    "Exit-Status:\n"
    "  0  erfolgreich\n"
    "  1  eine Datei fehlt, ist beschädigt oder konnte nicht geschrieben werden;\n"
    "     watch: keine Quelle gibt über die aktive Zeit Auskunft\n"
    "  2  falscher Aufruf oder abgelehnte Korrektur; nichts wurde geschrieben\n";

// Literals are joined at compile time, so VK_VERSION has to be a string literal.
constexpr const char* VersionText = "velkor (VEL-KOR) " VK_VERSION ", Lizenz: MIT\n";

// The whole name has to match; abbreviations are not accepted.
const CliCommand* FindCommand(std::string_view name) {
  for (const CliCommand* c : Commands) {
    if (name == c->name) return c;
  }
  return nullptr;
}

const CliOption* FindIn(std::span<const CliOption> options, std::string_view name) {
  for (const CliOption& o : options) {
    if (name == o.option) return &o;
  }
  return nullptr;
}

// The option as the command has it (nullptr: none known yet), else as any has it.
const CliOption* FindOption(std::string_view name, const CliCommand* command) {
  // The command's own options come before those of the others, since two commands may declare the
  // same name with different rules for its value. The search over the rest serves `velkor --json
  // status`, where no command is known yet, and lets CheckOptions say that an option belongs
  // elsewhere instead of calling it unknown.
  if (const CliOption* o = FindIn(GlobalOptions, name)) return o;
  if (command) {
    if (const CliOption* o = FindIn(command->options, name)) return o;
  }
  for (const CliCommand* c : Commands) {
    if (const CliOption* o = FindIn(c->options, name)) return o;
  }
  return nullptr;
}

// A usage with each "{--name}" replaced by the words of that option, joined by "|".
std::string UsageOf(const CliCommand& c) {
  // An option --x with the words a and b turns "{--x}" into "a|b", so the help follows the
  // option's own word list. One mark per option is replaced, and a usage without the mark stays as
  // it is.
  std::string usage = c.usage;
  for (const CliOption& o : c.options) {
    if (!o.words) continue;
    std::string mark(1, '{');
    mark.append(o.option) += '}';
    const size_t at = usage.find(mark);
    if (at == std::string::npos) continue;
    std::string words;
    for (const std::string& w : o.words()) words += (words.empty() ? "" : "|") + w;
    usage.replace(at, mark.size(), words);
  }
  return usage;
}

std::string HelpText() {
  std::string out = HelpHead;
  for (const CliCommand* c : Commands) out += UsageOf(*c);
  return out + HelpTail;
}

// The value of the option at args[i] without "=": the next word, where it takes one.
bool TakeValue(const std::vector<std::string>& args, size_t& i, const CliOption& o, std::string& value,
               std::string& err) {
  // An optional value is taken only if the next word starts with a digit: "30" is consumed, while
  // "report" stays in place as the command. No value is a success with value left empty.
  if (o.valueOptional) {
    if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] >= '0' && args[i + 1][0] <= '9') {
      value = args[++i];
    }
    return true;
  }
  if (!o.takesValue) return true;
  if (i + 1 >= args.size()) {
    err = std::string(o.option) + " braucht einen Wert";
    return false;
  }
  // Moves the caller's index, so SplitArgs does not read the value again as a word. The word is
  // taken as it is, even if it begins with "--".
  value = args[++i];
  return true;
}

// A word that is no option: the command, or one of its words.
bool TakeWord(const std::string& a, CliCall& call, const CliCommand*& command, std::string& err) {
  // Has to come first: once a command that takes words is known, further words belong to it, while
  // for other commands a second word is an error.
  if (command && command->takesWords) {
    call.words.push_back(a);
    return true;
  }
  if (command) {
    err = "überzähliges Argument " + Quote(a);
    return false;
  }
  command = FindCommand(a);
  if (!command) {
    err = "unbekannter Befehl " + Quote(a);
    return false;
  }
  call.command = a;
  return true;
}

// Splits the words into options and the one command word; err says why not.
bool SplitArgs(const std::vector<std::string>& args, CliCall& call, std::string& err) {
  const CliCommand* command = nullptr;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Tests the start of the word only. A word with a single dash is therefore no option and goes
    // to TakeWord.
    if (a.rfind("--", 0) != 0) {
      if (!TakeWord(a, call, command, err)) return false;
      continue;
    }
    // Splits at the first "=", so "--dir=a=b" has the value "a=b". Without one, substr up to npos
    // is the whole word.
    const size_t eq = a.find('=');
    std::string name = a.substr(0, eq), value = eq == std::string::npos ? "" : a.substr(eq + 1);
    const CliOption* o = FindOption(name, command);
    if (!o) {
      err = "unbekannte Option " + Quote(name);
      return false;
    }
    if (eq == std::string::npos && !TakeValue(args, i, *o, value, err)) return false;
    // An option with an optional value has to set takesValue as well, or its "=" form ends here.
    if (!o->takesValue && eq != std::string::npos) {
      err = name + " nimmt keinen Wert";
      return false;
    }
    // Repeated options are all kept in order; RunVelkor counts the --dir among them.
    call.options.emplace_back(std::move(name), std::move(value));
  }
  if (!command) {
    err = "Befehl fehlt (" + NameList(VelkorCommandNames()) + ")";
    return false;
  }
  return true;
}

// Every option is the command's own or one of every command, with a value where it needs one.
bool CheckOptions(const CliCall& call, const CliCommand& command, std::string& err) {
  for (const auto& [name, value] : call.options) {
    const CliOption* o = FindIn(GlobalOptions, name);
    if (!o) o = FindIn(command.options, name);
    if (!o) {
      err = name + " gibt es für " + call.command + " nicht";
      return false;
    }
    // Catches "--dir=" and an empty word after --dir. RunIn would take an empty directory as none
    // given and stay where it is.
    if (o->takesValue && !o->valueOptional && value.empty()) {
      err = name + " braucht einen Wert";
      return false;
    }
  }
  return true;
}

bool ParseCall(const std::vector<std::string>& args, CliCall& call, CliJob& job, std::string& err) {
  if (!SplitArgs(args, call, err)) return false;
  // SplitArgs succeeds only with a command that was found, so the pointer is not null.
  const CliCommand& command = *FindCommand(call.command);

  // prepare comes last and so sees options of its own command or global ones, with values where
  // they are required.
  return CheckOptions(call, command, err) && command.prepare(call, job, err);
}

int RunIn(const std::string& dir, bool looksOnly, const CliJob& job, std::string& out, std::string& err) {
  if (!dir.empty() && chdir(dir.c_str()) != 0) {
    err = "Verzeichnis " + Quote(dir) + ": " + ErrorName(DosErrorFromErrno(errno));
    return VelkorFileError;
  }
  // A job that only looks leaves a pending change as it is; finishing it would write to the
  // directory.
  if (looksOnly) return job(out, err);
  // a correction killed halfway is finished before anything is read
  std::string file;
  if (const int rc = FinishPendingLocked(&file)) {
    err = FileMessage(rc, file);
    return VelkorFileError;
  }
  return job(out, err);
}

// What the command printed goes out through print; a failure to print is
// said, and ends a command that only reads with 1.
int Deliver(VelkorPrint print, const CliCommand* command, int rc, std::string& out, std::string& err) {
  // Without a print function the output stays in out for the caller.
  if (!print) return rc;
  const bool printed = print(out);
  // errno is saved at once, before later calls can overwrite it; the code is used only if printing
  // failed.
  const int code = DosErrorFromErrno(errno);
  // Emptied in either case, so the caller cannot print the same text again.
  out.clear();
  if (printed) {
    // Told only when the command succeeded and its output really went out.
    if (command && command->reported && rc == VelkorOk) command->reported();
    return rc;
  }
  // The command's own failure outranks the failed print and keeps its code.
  if (rc != VelkorOk) return rc;
  const std::string line =
      "velkor: Standardausgabe: " + std::string(ErrorName(code)) + " (Fehler " + std::to_string(code) + ")";
  // Put before what err already holds, which is why RunVelkor fills err before it calls this.
  err = line + "\n" + err;
  // Help and version have no command and end with the file error too. A command that changes files
  // keeps its success, so that a script does not repeat a correction already made.
  if (!command || !command->changes) return VelkorFileError;
  // the work is done: a report that could not be printed does not undo it
  LogNotice(line);
  return rc;
}

// Looks at the plain words before any parsing, so --help works beside an unknown command or a
// missing value.
bool Wanted(const std::vector<std::string>& args, std::string_view option) {
  for (const std::string& a : args) {
    if (a == option) return true;
  }
  return false;
}

void AddOptions(std::span<const CliOption> rows, const std::string& command, std::vector<VelkorOption>& options) {
  for (const CliOption& r : rows) {
    // valueKind may be null, and a std::string must not be built from a null pointer.
    VelkorOption o{r.option, command, r.takesValue, r.valueOptional, r.valueKind ? r.valueKind : "", {}};
    if (r.words) o.words = r.words();
    options.push_back(std::move(o));
  }
}

}  // namespace

std::vector<std::string> VelkorCommandNames() {
  std::vector<std::string> names;
  for (const CliCommand* c : Commands) names.emplace_back(c->name);
  return names;
}

// "" stands both for an unknown command and for one without word kinds.
std::string VelkorWordKinds(const std::string& command) {
  const CliCommand* c = FindCommand(command);
  return c && c->wordKinds ? c->wordKinds : "";
}

std::vector<VelkorOption> VelkorOptions() {
  std::vector<VelkorOption> options;
  AddOptions(GlobalOptions, "", options);
  for (const CliCommand* c : Commands) AddOptions(c->options, c->name, options);
  return options;
}

int RunVelkor(const std::vector<std::string>& args, std::string& out, std::string& err, VelkorPrint print) {
  if (Wanted(args, "--help")) {
    out = HelpText();
    return Deliver(print, nullptr, VelkorOk, out, err);
  }
  if (Wanted(args, "--version")) {
    out = VersionText;
    return Deliver(print, nullptr, VelkorOk, out, err);
  }
  CliCall call;
  CliJob job;
  std::string why;
  // A wrong call returns its message in err without going through Deliver, so print is not called.
  if (!ParseCall(args, call, job, why)) {
    err = "velkor: " + why + " (mehr mit velkor --help)\n";
    return VelkorUsage;
  }
  // Opened before RunIn changes the directory, as the way back.
  const int here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const CliCommand* command = FindCommand(call.command);
  // several --dir: the PCs of report and sessions; for another command the last one
  const bool several = command->severalDirs && std::count_if(call.options.begin(), call.options.end(), [](const auto& o) {
                                                 return o.first == "--dir";
                                               }) > 1;
  // With several directories there is no single one whose pending change could be finished first,
  // so the job counts as one that only looks. A command without a looksOnly function gets the
  // finishing step.
  const bool looksOnly = several || (command->looksOnly && command->looksOnly(call));
  // With several --dir the process stays in the caller's directory, from which the relative paths
  // are then resolved one by one.
  int rc = RunIn(several ? "" : CliValue(call, "--dir"), looksOnly, job, out, why);
  // Tests the text, not rc: a job may leave a message although it succeeded.
  if (!why.empty()) err = "velkor: " + why + "\n";
  rc = Deliver(print, FindCommand(call.command), rc, out, err);
  if (here >= 0) {
    // the directory was open a moment ago; should it vanish, there is nowhere better to go
    [[maybe_unused]] const int back = fchdir(here);
    close(here);
  }
  return rc;
}
