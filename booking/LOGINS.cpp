#include "booking/LOGINS.h"

#include <utmp.h>

#include <algorithm>
#include <cstring>

#include "timedata/ERRCODES.h"

static_assert(sizeof(struct utmp) == UtmpRecordSize, "the utmp records of glibc are 384 bytes");

namespace {

std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

bool KnownType(int type) { return type >= EMPTY && type <= ACCOUNTING; }

// A shutdown record: utmp has no type of its own for it.
constexpr int kShutdown = 100;

// The record's type as the login lists read it: programs of old left it
// wrong, and say in user and line what the record is.
int TypeOf(int stored, const std::string& line, const std::string& user) {
  if (line.starts_with("~")) {
    if (user.starts_with("shutdown")) return kShutdown;
    if (user.starts_with("reboot")) return BOOT_TIME;
    if (user.starts_with("runlevel")) return RUN_LVL;
    return stored;
  }
  int type = stored;
  if (type != DEAD_PROCESS && !user.empty() && !line.empty() && user != "LOGIN") type = USER_PROCESS;
  if (user.empty()) type = DEAD_PROCESS;
  if (user == "date" && (line.starts_with("|") || line.starts_with("{"))) type = line[0] == '|' ? OLD_TIME : NEW_TIME;
  return type;
}

UtmpRecord RecordOf(const char* bytes) {
  struct utmp u;
  std::memcpy(&u, bytes, sizeof u);
  UtmpRecord r;
  r.line = Field(u.ut_line, sizeof u.ut_line);
  r.user = Field(u.ut_user, sizeof u.ut_user);
  r.host = Field(u.ut_host, sizeof u.ut_host);
  r.time = u.ut_tv.tv_sec;
  r.damaged = !KnownType(u.ut_type);
  r.type = TypeOf(u.ut_type, r.line, r.user);
  // a runlevel record of halt (0) or reboot (6) is a shutdown
  if (r.type == RUN_LVL && ((u.ut_pid & 255) == '0' || (u.ut_pid & 255) == '6')) r.type = kShutdown;
  return r;
}

}  // namespace

int ParseUtmp(std::string_view bytes, std::vector<UtmpRecord>& records, size_t& damaged) {
  records.clear();
  damaged = bytes.size() % UtmpRecordSize ? 1 : 0;
  size_t known = 0;
  for (size_t at = 0; at + UtmpRecordSize <= bytes.size(); at += UtmpRecordSize) {
    records.push_back(RecordOf(bytes.data() + at));
    (records.back().damaged ? damaged : known) += 1;
  }
  if (bytes.empty()) return 0;
  return known == 0 || damaged * 2 > records.size() + (bytes.size() % UtmpRecordSize ? 1 : 0) ? ErrTypeMismatch : 0;
}

std::vector<Login> PairLogins(const std::vector<UtmpRecord>& records) {
  std::vector<Login> logins;
  struct Later {
    std::string line;
    int64_t time;
  };
  std::vector<Later> later;  // records after the one read, nearest last
  bool bootAfter = false;    // a boot or shutdown follows
  int64_t downAt = 0;
  Login::End why = Login::End::None;
  for (auto r = records.rbegin(); r != records.rend(); ++r) {
    if (r->type == USER_PROCESS) {
      Login l{r->user, r->line, r->host, r->time, 0, Login::End::None};
      const auto match = std::find_if(later.rbegin(), later.rend(), [&](const Later& x) { return x.line == r->line; });
      if (match != later.rend()) {
        l.to = match->time;
        l.end = Login::End::Logout;
        std::erase_if(later, [&](const Later& x) { return x.line == r->line; });
      } else if (bootAfter) {
        l.to = downAt;
        l.end = why;
      }
      logins.push_back(l);
    }
    if ((r->type == USER_PROCESS || r->type == DEAD_PROCESS) && !r->line.empty()) later.push_back(Later{r->line, r->time});
    if (r->type == BOOT_TIME || r->type == kShutdown) {
      // what came before ended here at the latest: with a shutdown it ended, with a boot alone it crashed
      bootAfter = true;
      downAt = r->time;
      why = r->type == kShutdown ? Login::End::Down : Login::End::Crash;
      later.clear();
    }
  }
  return logins;
}

std::vector<Span> UseOfUser(const std::vector<Login>& logins, const std::string& user) {
  std::vector<Span> spans;
  for (const Login& l : logins)
    if (l.user == user && (l.end == Login::End::Logout || l.end == Login::End::Down) && l.to > l.from)
      spans.push_back(Span{l.from, l.to});
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
  std::vector<Span> merged;
  for (const Span& s : spans) {
    if (!merged.empty() && s.from <= merged.back().to)
      merged.back().to = std::max(merged.back().to, s.to);
    else
      merged.push_back(s);
  }
  return merged;
}
