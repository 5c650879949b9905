/*
 * Maps the result of Checkpoint to an exit status; the command's row reaches Run through Prepare,
 * which accepts every call.
 */
#include "cli/CHECKPNT.h"

#include <cstdio>

#include "booking/JOURNAL.h"
#include "timedata/ERRCODES.h"

namespace {

int Run(std::string&, std::string&) {
  std::string file;
  const int rc = Checkpoint(file);
  if (rc == 0) return VelkorOk;
  // Printed here directly, so err stays empty and the caller gets only the status.
  std::fprintf(stderr, "velkor checkpoint: %s\n", FileMessage(rc, file).c_str());
  return VelkorFileError;
}

bool Prepare(const CliCall&, CliJob& job, std::string&) {
  job = Run;
  return true;
}

}  // namespace

const CliCommand CheckpointCommand = {
    .name = "checkpoint",
    .usage = "  checkpoint               vermerkt den Stand der laufenden Sitzung im\n"
             "                           Journal VKLAUF.DAX\n",
    .prepare = Prepare,
    .changes = true,
};
