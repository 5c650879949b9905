/*
 * Turns a drive text into byte counts by asking statvfs about the current directory; a text that
 * does not come out as drive number 0 yields 0 without a system call.
 */
#include "screen/DISKSPC.h"

#include <sys/statvfs.h>

namespace {

// The drive number as the old service took it: 0 for the current drive.
int DriveNumber(std::string_view drive) {
  if (drive.empty()) return 0;
  char c = drive.front();
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return c - 64;
}

bool CurrentDriveSpace(std::string_view drive, struct statvfs& fs) {
  if (DriveNumber(drive) != 0) return false;
  return statvfs(".", &fs) == 0;
}

int64_t Bytes(uint64_t blocks, uint64_t blockSize) {
  uint64_t bytes = blocks * blockSize;
  // A larger value would turn negative in the cast, so it is held at the maximum.
  return bytes > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(bytes);
}

}  // namespace

int64_t DiskFree(std::string_view drive) {
  struct statvfs fs{};
  if (!CurrentDriveSpace(drive, fs)) return 0;
  // f_bavail leaves out the blocks reserved for root, which f_bfree would include.
  return Bytes(fs.f_bavail, fs.f_frsize);
}

int64_t DiskTotal(std::string_view drive) {
  struct statvfs fs{};
  if (!CurrentDriveSpace(drive, fs)) return 0;
  return Bytes(fs.f_blocks, fs.f_frsize);
}
