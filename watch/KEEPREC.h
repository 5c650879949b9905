#pragma once
// What the keeper keeps in its lock file: the lines `velkor keep --status`
// shows, then what a keeper that comes after a killed one takes over: the
// boot, the session it kept (its journal's start on the boot clock) and
// each login handed in at the door with its process and that process's
// start, so that a later process of the same id is not taken for it. The
// whole carries a check sum up to its end: the bytes a longer record left
// behind it (a kill between the write and the truncation) do not count,
// and a record cut or changed is none. Pure.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// A login handed in, as a keeper that takes over finds it again.
struct KeptLogin {
  int64_t pid = 0;
  int64_t started = 0;  // /proc/PID/stat's start time, in clock ticks since boot
  std::string tty, display;
};

struct KeeperRecord {
  std::string status;          // the lines for --status, each ended
  std::string bootId;          // the boot its logins and its session are of
  int64_t sessionBootMs = -1;  // the start of the session it keeps; -1 none
  std::vector<KeptLogin> logins;
};

std::string KeeperRecordBytes(const KeeperRecord& r);
/// The lines for --status alone (a lock file of an earlier version holds
/// nothing else).
std::string KeeperRecordStatus(std::string_view bytes);
/// False when the bytes hold nothing to take over or it does not check.
bool ParseKeeperRecord(std::string_view bytes, KeeperRecord& r);
