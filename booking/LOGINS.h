#pragma once
// The logins of a wtmp file (glibc's utmp records, 384 bytes each, as the
// system's login programs append them) and the use of the PC they tell:
// each USER_PROCESS record is paired, reading the file from its end, with
// the first later record of the same terminal line (a DEAD_PROCESS, or the
// next login there), else with the next shutdown (or reboot by shutdown);
// a login followed by a boot without a shutdown (a crash) or by nothing at
// all has no known end. Records are read as `last` reads them, their type
// told from the user and line where old programs left it wrong. Pure
// functions of the bytes; the file is read by the caller.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "booking/BOOKING.h"

constexpr const char* WtmpDefaultPath = "/var/log/wtmp";
constexpr size_t UtmpRecordSize = 384;

struct UtmpRecord {
  int type = 0;  // as told by user and line, not only the stored type
  bool damaged = false;  // its stored type is none of utmp's
  std::string line, user, host;
  int64_t time = 0;  // Unix seconds
};

/// The whole records of the bytes; a piece of a record at the end is left
/// out (counted in damaged, as records of no known type are). 13 when the
/// bytes are no utmp: not one record of a known type, or more than half of
/// them damaged (an empty file is none of these: it holds no logins).
int ParseUtmp(std::string_view bytes, std::vector<UtmpRecord>& records, size_t& damaged);

struct Login {
  std::string user, line, host;
  int64_t from = 0, to = 0;  // to: when end is Logout or Down
  enum class End {
    Logout,  // its DEAD_PROCESS, or the next login on its line
    Down,    // the next shutdown or reboot
    Crash,   // the next boot came without a shutdown: no end known
    None,    // nothing after it: still logged in, or its logout record was never written
  } end = End::None;
};

/// Every login of the records, the latest first (as `last` lists them).
std::vector<Login> PairLogins(const std::vector<UtmpRecord>& records);

/// The use of the PC by one user: the stretches of that user's logins with a
/// known end, those that overlap or touch (several terminals at once) merged
/// into one, in time order.
std::vector<Span> UseOfUser(const std::vector<Login>& logins, const std::string& user);
