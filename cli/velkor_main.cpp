#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/VELKOR.h"
#include "timedata/ERRCODES.h"
#include "timedata/WORKDIR.h"

int main(int argc, char** argv) {
  std::string out, err;
  std::vector<std::string> args(argv + 1, argv + argc);
  int rc = 0;
  if (!AddWorkDir(args, VK_INSTALLED, rc)) return rc;
  rc = RunVelkor(args, out, err);
  std::fwrite(out.data(), 1, out.size(), stdout);
  // a script must not take a cut-off report for a whole one (a full disk behind its redirection)
  if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && rc == VelkorOk) {
    const int code = DosErrorFromErrno(errno);
    err = "velkor: Standardausgabe: " + std::string(ErrorName(code)) + " (Fehler " + std::to_string(code) + ")\n";
    rc = VelkorFileError;
  }
  std::fwrite(err.data(), 1, err.size(), stderr);
  return rc;
}
