// Test stand-in, preloaded before faketime into the built programs: the
// boot id and the two clocks since boot as a black-box test sets them, so
// that a test can suspend, resume and reboot the machine. VK_FAKE_BOOT_ID
// is the boot id; VK_FAKE_BOOTTIME and VK_FAKE_MONOTONIC are the seconds of
// CLOCK_BOOTTIME and CLOCK_MONOTONIC; a boot time "+N" is the real monotonic
// clock plus N seconds slept (for a program that waits on its ticks).
// VK_FAKE_CLOCKS=wall makes both clocks since boot start at the faked wall
// clock's first reading and run on in real time: the clocks of a machine
// whose wall clock was never set, across runs at different faked dates, as
// faketime gives them, while waits still take real time. VK_FAKE_SLEPT_FILE
// names a file holding the seconds slept so far, added to the wall clock and
// the boot clock but not to the monotonic clock, read at every call (a test
// suspends a running program). What is unset stays real; every other clock
// goes on to the next library (faketime). Never installed.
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

namespace {

using ClockFn = int (*)(clockid_t, struct timespec*);

long long Ms(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000; }

// The seconds slept so far as the test's file says (0 without one).
long long SleptMs() {
  const char* path = std::getenv("VK_FAKE_SLEPT_FILE");
  if (!path) return 0;
  using OpenFn = int (*)(const char*, int, ...);
  static const OpenFn realOpen = Next<OpenFn>("open");
  const int fd = realOpen(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buf[32] = {};
  const ssize_t n = read(fd, buf, sizeof buf - 1);
  close(fd);
  return n > 0 ? std::llround(std::strtod(buf, nullptr) * 1000) : 0;
}

// Both clocks since boot from the faked wall clock's first reading on.
long long FromWallMs(ClockFn next) {
  static long long wall0 = -1, mono0 = 0;
  timespec mono{};
  next(CLOCK_MONOTONIC, &mono);
  if (wall0 < 0) {
    timespec wall{};
    next(CLOCK_REALTIME, &wall);
    wall0 = Ms(wall);
    mono0 = Ms(mono);
  }
  return wall0 + Ms(mono) - mono0;
}

}  // namespace

extern "C" int clock_gettime(clockid_t id, struct timespec* ts) {
  static const ClockFn next = Next<ClockFn>("clock_gettime");
  const char* mode = std::getenv("VK_FAKE_CLOCKS");
  const bool fromWall = mode && std::strcmp(mode, "wall") == 0;
  const char* fake = id == CLOCK_BOOTTIME ? std::getenv("VK_FAKE_BOOTTIME")
                     : id == CLOCK_MONOTONIC ? std::getenv("VK_FAKE_MONOTONIC")
                                             : nullptr;
  const bool sinceBoot = id == CLOCK_BOOTTIME || id == CLOCK_MONOTONIC;
  long long ms = 0;
  if (fake) {
    ms = std::llround(std::strtod(fake, nullptr) * 1000);
    if (fake[0] == '+') {
      timespec mono{};
      next(CLOCK_MONOTONIC, &mono);
      ms += Ms(mono);
    }
  } else if (fromWall && sinceBoot) {
    ms = FromWallMs(next);
  } else {
    const int rc = next(id, ts);
    if (rc != 0 || (id != CLOCK_REALTIME && id != CLOCK_BOOTTIME) || !std::getenv("VK_FAKE_SLEPT_FILE")) return rc;
    ms = Ms(*ts);
  }
  if (id == CLOCK_REALTIME || id == CLOCK_BOOTTIME) ms += SleptMs();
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
