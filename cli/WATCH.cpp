/*
 * Defines the table row of the watch subcommand: Prepare turns the parsed call into WatchOptions
 * and leaves a job that hands them to RunWatch.
 */
#include "cli/WATCH.h"

#include "watch/WATCHER.h"

namespace {

constexpr CliOption Options[] = {
    {.option = "--once"},
    {.option = "--tty", .takesValue = true, .valueKind = "file"},
};

bool Prepare(const CliCall& call, CliJob& job, std::string&) {
  const WatchOptions options{.once = CliHas(call, "--once"), .tty = CliValue(call, "--tty")};
  // Captures options by value: the job runs after Prepare has returned, when its locals are gone.
  job = [options](std::string& out, std::string& err) { return RunWatch(options, out, err); };
  return true;
}

}  // namespace

const CliCommand WatchCommand = {
    .name = "watch",
    .usage = "  watch [--once] [--tty GERÄT]\n"
             "                           verfolgt, ob der PC benutzt wird, und vermerkt die\n"
             "                           aktive Zeit der laufenden Sitzung im Journal\n",
    .options = Options,
    .prepare = Prepare,
    .changes = true,
};
