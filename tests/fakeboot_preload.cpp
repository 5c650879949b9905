// Test stand-in, preloaded before faketime into the built programs: the
// boot id and the two clocks since boot as a black-box test sets them, so
// that a test can suspend, resume and reboot the machine. VK_FAKE_BOOT_ID
// is the boot id; VK_FAKE_BOOTTIME and VK_FAKE_MONOTONIC are the seconds of
// CLOCK_BOOTTIME and CLOCK_MONOTONIC; a boot time "+N" is the real monotonic
// clock plus N seconds slept (for a program that waits on its ticks). What
// is unset stays real; every other clock goes on to the next library
// (faketime). Never installed.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

template <typename Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// A file holding the fake boot id, or -2 when the path is another.
int FakeBootId(const char* path) {
  const char* id = std::getenv("VK_FAKE_BOOT_ID");
  if (!id || !path || std::strcmp(path, "/proc/sys/kernel/random/boot_id") != 0) return -2;
  const int fd = memfd_create("boot_id", MFD_CLOEXEC);
  if (fd < 0) return -1;
  if (write(fd, id, std::strlen(id)) < 0 || write(fd, "\n", 1) < 0) {
    close(fd);
    return -1;
  }
  lseek(fd, 0, SEEK_SET);
  return fd;
}

mode_t ModeOf(int flags, va_list ap) { return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(ap, int) : 0; }

}  // namespace

extern "C" int clock_gettime(clockid_t id, struct timespec* ts) {
  using Fn = int (*)(clockid_t, struct timespec*);
  static const Fn next = Next<Fn>("clock_gettime");
  const char* fake = id == CLOCK_BOOTTIME ? std::getenv("VK_FAKE_BOOTTIME")
                     : id == CLOCK_MONOTONIC ? std::getenv("VK_FAKE_MONOTONIC")
                                             : nullptr;
  if (!fake) return next(id, ts);
  long long ms = std::llround(std::strtod(fake, nullptr) * 1000);
  if (fake[0] == '+') {
    timespec mono{};
    next(CLOCK_MONOTONIC, &mono);
    ms += static_cast<long long>(mono.tv_sec) * 1000 + mono.tv_nsec / 1000000;
  }
  ts->tv_sec = static_cast<time_t>(ms / 1000);
  ts->tv_nsec = static_cast<long>(ms % 1000) * 1000000;
  return 0;
}

extern "C" int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = ModeOf(flags, ap);
  va_end(ap);
  if (const int fd = FakeBootId(path); fd != -2) return fd;
  using Fn = int (*)(const char*, int, ...);
  static const Fn next = Next<Fn>("open");
  return next(path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = ModeOf(flags, ap);
  va_end(ap);
  if (const int fd = FakeBootId(path); fd != -2) return fd;
  using Fn = int (*)(const char*, int, ...);
  static const Fn next = Next<Fn>("open64");
  return next(path, flags, mode);
}
