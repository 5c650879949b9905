/*
 * Turns the correction subcommands into jobs: a prepare step only packs the request, and
 * RunCorrection does the checking and writing under the directory lock when the job runs. The
 * changing rows share one prepare step and CorrectionReported, which deletes the mark that lets a
 * repeated request be recognised as already stored.
 */
#include "cli/CORRCMD.h"

#include "cli/CORRECT.h"

namespace {

constexpr CliOption AddOptions[] = {
    {.option = "--force"},
};

// The command name picks the plan in PlanEdits; word counts are refused there, not here. The
// request is captured by copy because this local is gone when the job runs.
bool PrepareCorrection(const CliCall& call, CliJob& job, std::string&) {
  const CorrectRequest request{.command = call.command, .words = call.words, .force = CliHas(call, "--force")};
  job = [request](std::string& out, std::string& err) { return RunCorrection(request, out, err); };
  return true;
}

bool PrepareLog(const CliCall&, CliJob& job, std::string&) {
  job = RunCorrectLog;
  return true;
}

}  // namespace

// Without the second date the end falls on the start day, so 22:00:00 to 01:00:00 is refused.
const CliCommand AddCommand = {
    .name = "add",
    .usage = "  add DATUM VON [DATUM] BIS [--force]\n"
             "                           bucht eine nicht erfasste Sitzung (Uhrzeiten\n"
             "                           HH:MM:SS); --force auch über die laufende oder\n"
             "                           eine schon nachgebuchte hinweg\n",
    .options = AddOptions,
    .takesWords = true,
    .wordKinds = "date time date",  // the third may be the end's date
    .prepare = PrepareCorrection,
    .changes = true,
    .reported = CorrectionReported,
};

const CliCommand SetCommand = {
    .name = "set",
    .usage = "  set DATUM HH:MM:SS SITZUNGEN\n"
             "                           setzt Zeit und Sitzungen eines Tages\n",
    .takesWords = true,
    .wordKinds = "date time",
    .prepare = PrepareCorrection,
    .changes = true,
    .reported = CorrectionReported,
};

// The state file's day stays, zeroed, with one session if one is running.
const CliCommand RemoveCommand = {
    .name = "remove",
    .usage = "  remove DATUM             nimmt einen Tag heraus\n",
    .takesWords = true,
    .wordKinds = "date",
    .prepare = PrepareCorrection,
    .changes = true,
    .reported = CorrectionReported,
};

// Takes back differences: 1 h corrected to 3 h, since grown to 4 h, becomes 2 h.
const CliCommand UndoCommand = {
    .name = "undo",
    .usage = "  undo                     nimmt die letzte Korrektur zurück\n",
    .prepare = PrepareCorrection,
    .changes = true,
    .reported = CorrectionReported,
};

const CliCommand LogCommand = {
    .name = "log",
    .usage = "  log                      zeigt die Korrekturen (VKKORR.DAX)\n",
    .prepare = PrepareLog,
};
