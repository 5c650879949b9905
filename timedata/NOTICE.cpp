/*
 * Splits a message into lines and hands each to standard error and then to a logger process
 * started without a shell. The caller waits for each logger to end, so lines reach it one at a
 * time and in order. A logger that can't be started is passed over silently.
 */
#include "timedata/NOTICE.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>

extern char** environ;

void LogNotice(const std::string& line) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (posix_spawn_file_actions_init(&actions) != 0) return;
  posix_spawnattr_init(&attr);
  // a program that holds its signals back for a poll (the keeper) must not pass that on to logger
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd ? O_WRONLY : O_RDONLY, 0);
  // "--" ends the options, so a line that starts with a dash is still taken as text.
  char* argv[] = {const_cast<char*>("logger"), const_cast<char*>("-t"), const_cast<char*>("velkor"),
                  const_cast<char*>("--"), const_cast<char*>(line.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "logger", &actions, &attr, argv, environ) == 0) {
    int status = 0;
    // A signal can interrupt the wait; without the retry the ended child would stay a zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
}

void SayNotice(const std::string& text) {
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    const std::string line = text.substr(at, nl - at);
    if (!line.empty()) {
      std::fprintf(stderr, "%s\n", line.c_str());
      std::fflush(stderr);
      LogNotice(line);
    }
    // Steps over the line end; "a\n\nb" gives two notices, as the empty line is skipped.
    at = nl + 1;
  }
}
