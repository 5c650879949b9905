/*
 * Books the logins of one user from a wtmp file as a correction of the record. Prepare checks the
 * call and packs what is asked into an ImportAsk, which the job it returns hands to Run. Run reads
 * the file, parses it into records, pairs these into logins and passes the user's share to the
 * correction code as a CorrectRequest. A dry run sends the same request through DryRunCorrection
 * and prints the plan, so it shows what the real run would be given.
 */
#include "cli/IMPORT.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "booking/LOGINS.h"
#include "booking/SESSLOG.h"
#include "cli/CORRECT.h"
#include "cli/FIGOUT.h"
#include "cli/SESSIONS.h"
#include "timedata/ERRCODES.h"
#include "timedata/TIMEFORM.h"

namespace {

// --wtmp takes no value: the file arrives as a plain word of the call, which is how it can be left
// out.
constexpr CliOption Options[] = {
    {.option = "--wtmp"},
    {.option = "--user", .takesValue = true},
    {.option = "--dry-run"},
};

struct ImportAsk {
  std::string file;  // absolute: the job runs in the working directory
  std::string user;
  bool dryRun = false;
};

// Goes by the real user id, not the effective one. An id without a passwd entry gives "", which
// Prepare turns into a request for --user.
std::string UserRunning() {
  const passwd* pw = getpwuid(getuid());
  return pw && pw->pw_name ? pw->pw_name : "";
}

// The whole file; only a regular one (a FIFO would wait for ever).
int ReadFileAt(const std::string& path, std::string& bytes) {
  // O_NONBLOCK keeps the open itself from waiting on a FIFO without a writer; the file type can be
  // checked only afterwards, on the open descriptor.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return DosErrorFromErrno(errno);
  struct stat st {};
  int rc = fstat(fd, &st) != 0 ? DosErrorFromErrno(errno) : S_ISREG(st.st_mode) ? 0 : ErrPathFileAccess;
  char buf[65536];
  while (rc == 0) {
    const ssize_t n = read(fd, buf, sizeof buf);
    // A read broken off by a signal has taken nothing and is repeated; an error or the end of the
    // file leaves the loop, and both reach the close below.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) rc = DosErrorFromErrno(errno);
    if (n <= 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return rc;
}

// The corrections' log is CP437 text with fields joined by " | ": a name
// that holds anything else is written with "?" there.
std::string LogWord(const std::string& word) {
  std::string out = word;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126 || c == '|') c = '?';
  return out;
}

const char* EndText(Login::End end) {
  switch (end) {
    case Login::End::Logout: return "abgemeldet";
    case Login::End::Down: return "heruntergefahren";
    case Login::End::Crash: return "abgestürzt, kein Ende bekannt: nicht gebucht";
    case Login::End::None: return "ohne Abmeldung, kein Ende bekannt: nicht gebucht";
  }
  return "";
}

// The user's logins, oldest first, as they were paired.
std::string LoginLines(const std::vector<Login>& logins, const ImportAsk& a) {
  // Points into logins, which must outlive this list and stay unchanged while it is used.
  std::vector<const Login*> own;
  size_t known = 0;
  for (const Login& l : logins)
    if (l.user == a.user) {
      own.push_back(&l);
      known += l.end == Login::End::Logout || l.end == Login::End::Down;
    }
  std::reverse(own.begin(), own.end());
  std::string out = "Anmeldungen von " + a.user + " in " + a.file + ": " + std::to_string(own.size()) + ", " +
                    std::to_string(known) + " mit bekanntem Ende\n";
  for (const Login* l : own) {
    // Just these two ends come with a time to show; for a crash or a missing logout the column
    // holds "-" and EndText gives the reason.
    const bool ended = l->end == Login::End::Logout || l->end == Login::End::Down;
    out += "  " + LeftAligned(l->line, 12) + " " + IsoMoment(l->from, OffsetAt(l->from)) + "  " +
           LeftAligned(ended ? IsoMoment(l->to, OffsetAt(l->to)) : "-", 25) + "  " + EndText(l->end) + "\n";
  }
  return out;
}

std::string DryRunText(const std::vector<Login>& logins, const ImportAsk& a, const CorrectPlan& plan) {
  std::string out = LoginLines(logins, a);
  // With nothing to book there are no sessions to list, and the plan's message explains why.
  if (!plan.changes) return out + plan.message + "\n";
  std::vector<SessionRow> rows;
  for (const LogLine& l : plan.importedLines) rows.push_back(SessionRow{l, false, ""});
  // the log line's day fields tell the days and their figures; the rows, the pieces
  out += SessionsText("Zu buchen (vor dem ersten erfassten Tag):", rows, false);
  // Shows the message from behind its first " | ", dropping the field in front of it; the 3 is the
  // length of that separator.
  return out + "nichts gebucht (--dry-run); die Korrektur wäre: " + plan.message.substr(plan.message.find(" | ") + 3) + "\n";
}

int Run(const ImportAsk& a, std::string& out, std::string& err) {
  std::string bytes;
  if (const int rc = ReadFileAt(a.file, bytes)) {
    err = FileMessage(rc, a.file);
    return VelkorFileError;
  }
  std::vector<UtmpRecord> records;
  size_t damaged = 0;
  if (ParseUtmp(bytes, records, damaged)) {
    err = a.file + " ist keine wtmp-Datei (Anmeldesätze von je " + std::to_string(UtmpRecordSize) +
          " Bytes): nichts importiert";
    return VelkorFileError;
  }
  const std::vector<Login> logins = PairLogins(records);
  CorrectRequest request;
  request.command = "import";
  request.words = {"--wtmp", LogWord(a.file), "--user", LogWord(a.user)};
  request.imported = UseOfUser(logins, a.user);
  // Damaged records do not stop the import; they are counted and reported, so this note can appear
  // beside a success.
  const std::string passedOver =
      damaged ? std::to_string(damaged) + (damaged == 1 ? " Satz" : " Sätze") + " von " + a.file + " ohne gültige Art übergangen" : "";
  int rc = 0;
  if (a.dryRun) {
    CorrectPlan plan;
    rc = DryRunCorrection(request, plan, err);
    if (rc == CorrectOk) out = DryRunText(logins, a, plan);
  } else {
    rc = RunCorrection(request, out, err);
  }
  // The note comes before an error of the correction, and stands alone when there is none. Text in
  // err therefore does not mean failure; the returned status does.
  if (!passedOver.empty()) err = err.empty() ? passedOver : passedOver + "\n" + err;
  return rc == CorrectOk ? VelkorOk : rc == CorrectRefused ? VelkorUsage : VelkorFileError;
}

bool Prepare(const CliCall& call, CliJob& job, std::string& err) {
  if (!CliHas(call, "--wtmp")) {
    err = "import braucht --wtmp [DATEI]";
    return false;
  }
  if (call.words.size() > 1) {
    err = "überzähliges Argument " + Quote(call.words[1]);
    return false;
  }
  ImportAsk a;
  // The path is resolved here, before the job runs, because a relative name would mean another
  // file once the working directory has changed.
  a.file = CallersPath(call.words.empty() ? WtmpDefaultPath : call.words[0]);
  a.user = CliHas(call, "--user") ? CliValue(call, "--user") : UserRunning();
  a.dryRun = CliHas(call, "--dry-run");
  if (a.user.empty()) {
    err = "kein Benutzername: --user NAME";
    return false;
  }
  // Captures a by copy: the job runs after Prepare has returned, when a reference to the local
  // would dangle.
  job = [a](std::string& out, std::string& err) { return Run(a, out, err); };
  return true;
}

}  // namespace

const CliCommand ImportCommand = {
    .name = "import",
    .usage = "  import --wtmp [DATEI] [--user NAME] [--dry-run]\n"
             "                           bucht die Anmeldungen aus wtmp (sonst /var/log/wtmp)\n"
             "                           für die Tage vor dem ersten erfassten, als eine\n"
             "                           Korrektur; --dry-run zeigt nur, was es buchte\n",
    .options = Options,
    .takesWords = true,
    .wordKinds = "file",
    .prepare = Prepare,
    .changes = true,
    .reported = CorrectionReported,
};
