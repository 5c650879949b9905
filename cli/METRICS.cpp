#include "cli/METRICS.h"

#include "cli/CLIREAD.h"
#include "cli/FIGOUT.h"
#include "timedata/DOSFILE.h"
#include "timedata/ERRCODES.h"

namespace {

constexpr CliOption Options[] = {
    {.option = "--output", .takesValue = true, .valueKind = "file"},
};

int Run(const std::string& output, std::string& out, std::string& err) {
  LiveFigures live;
  if (const int rc = ReadLive(live, err)) return rc;
  const std::string text = MetricsText(live);
  if (output.empty()) {
    out = text;
    return VelkorOk;
  }
  // the temporaries of a killed run would stay in the collector's directory for ever
  RemoveStaleOutputTemporaries(output);
  // a failed rename names the temporary: the file itself was never touched
  std::string failed;
  if (const int rc = ReplaceOutput(output, text, &failed)) {
    err = FileMessage(rc, failed.empty() ? output : failed);
    return VelkorFileError;
  }
  return VelkorOk;
}

// Pre: the current directory is the caller's (--dir not yet taken).
bool Prepare(const CliCall& call, CliJob& job, std::string&) {
  // --output never goes without a value: "" means none
  const std::string output = CallersPath(CliValue(call, "--output"));
  job = [output](std::string& out, std::string& err) { return Run(output, out, err); };
  return true;
}

}  // namespace

const CliCommand MetricsCommand = {
    .name = "metrics",
    .usage = "  metrics [--output DATEI] die Werte im Textformat von Prometheus; mit\n"
             "                           --output in einem Schritt nach DATEI geschrieben\n",
    .options = Options,
    .prepare = Prepare,
};
