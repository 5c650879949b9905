/*
 * Builds one path from the environment and passes it on either as the process's current directory
 * or as two arguments put before the caller's own. Both ways first check that the directory
 * exists, and neither creates it. A failure prints one line, sets status to 1 and returns false;
 * success leaves status as the caller had it.
 */
#include "timedata/WORKDIR.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool Fail(const char* name, const std::string& why, int& status) {
  std::fprintf(stderr, "%s: %s\n", name, why.c_str());
  status = 1;
  return false;
}

bool IsDir(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Missing(const std::string& dir) { return "kein Arbeitsverzeichnis " + dir + "; zuerst velkor-setup aufrufen"; }

}  // namespace

std::string UserWorkDir(std::string& err) {
  const char* data = std::getenv("XDG_DATA_HOME");
  // An empty value fails this test too, since its first character is the terminator, so HOME
  // decides.
  if (data && data[0] == '/') return std::string(data) + "/velkor";
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    err = "HOME ist nicht gesetzt";
    return "";
  }
  return std::string(home) + "/.local/share/velkor";
}

bool EnterWorkDir(const char* name, bool installed, int& status) {
  if (!installed) return true;
  std::string err;
  const std::string dir = UserWorkDir(err);
  if (dir.empty()) return Fail(name, err, status);
  // A directory that exists but can't be entered gets the same message.
  if (!IsDir(dir) || chdir(dir.c_str()) != 0) return Fail(name, Missing(dir), status);
  return true;
}

bool AddWorkDir(std::vector<std::string>& args, bool installed, int& status) {
  if (!installed) return true;
  for (const std::string& a : args) {
    if (a == "--dir" || a.starts_with("--dir=") || a == "--help" || a == "--version") return true;
  }
  std::string err;
  const std::string dir = UserWorkDir(err);
  if (dir.empty()) return Fail("velkor", err, status);
  if (!IsDir(dir)) return Fail("velkor", Missing(dir), status);
  args.insert(args.begin(), {"--dir", dir});
  return true;
}
