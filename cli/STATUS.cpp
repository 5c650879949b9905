/*
 * Prepares `status` as a job: the option is read at parse time, the live figures only when the job
 * runs, after RunIn has changed to the data directory.
 */
#include "cli/STATUS.h"

#include "cli/CLIREAD.h"
#include "cli/FIGOUT.h"

namespace {

constexpr CliOption Options[] = {
    {.option = "--json"},
};

bool Prepare(const CliCall& call, CliJob& job, std::string&) {
  const bool json = CliHas(call, "--json");
  // json is captured by value because the job outlives this call.
  job = [json](std::string& out, std::string& err) {
    LiveFigures live;
    if (const int rc = ReadLive(live, err)) return rc;
    out = json ? StatusJson(live) : StatusText(live);
    return VelkorOk;
  };
  return true;
}

}  // namespace

const CliCommand StatusCommand = {
    .name = "status",
    .usage = "  status [--json]          laufende Sitzung, heutige Zeit und Sitzungen,\n"
             "                           Gesamtzeit: eine Zeile oder JSON\n",
    .options = Options,
    .prepare = Prepare,
};
