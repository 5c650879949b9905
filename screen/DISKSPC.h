#pragma once
// Free and total space of a drive. The only drive there is is the current
// directory's file system (the empty drive text); a drive letter names no
// drive here and yields 0. Byte counts are 64-bit, so a disk of any size
// shows its true figures.
#include <cstdint>
#include <string_view>

/// Bytes an ordinary user may still write; 0 on error.
int64_t DiskFree(std::string_view drive);
/// Size of the file system in bytes; 0 on error.
int64_t DiskTotal(std::string_view drive);
