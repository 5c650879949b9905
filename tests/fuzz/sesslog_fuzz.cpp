// The session log's reader and the wtmp reader take any bytes without
// crashing: the input is split into a session log and a wtmp file. A log
// that reads writes back line by line as it read; one in date order gives
// by bisection the lines of a stretch that reading it whole gives. The
// use the logins of wtmp tell is in time order, merged, every stretch with
// an end after its start.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "booking/LOGINS.h"
#include "booking/SESSLOG.h"

namespace {

void Log(std::string_view bytes) {
  std::vector<LogLine> lines;
  if (ParseLog(bytes, lines) != 0) return;
  for (const LogLine& l : lines) {
    LogLine back;
    if (ParseLogLine(LogLineText(l), back) != 0 || LogLineText(back) != LogLineText(l)) std::abort();
  }
  ReplayLog(lines);
  if (lines.empty() || FirstOutOfOrder(lines) != 0) return;
  const int64_t from = lines[lines.size() / 3].day, to = lines[lines.size() / 2].day;
  std::vector<LogLine> found;
  if (LogDaysOfBytes(bytes, from, to, found) != 0) std::abort();
  std::vector<LogLine> want;
  for (const LogLine& l : lines)
    if (l.day >= from && l.day <= to) want.push_back(l);
  if (LogLinesBytes(found) != LogLinesBytes(want)) std::abort();
}

void Wtmp(std::string_view bytes) {
  std::vector<UtmpRecord> records;
  size_t damaged = 0;
  if (ParseUtmp(bytes, records, damaged) != 0) return;
  const std::vector<Login> logins = PairLogins(records);
  for (const Login& l : logins) {
    const std::vector<Span> use = UseOfUser(logins, l.user);
    for (size_t i = 0; i < use.size(); ++i)
      if (use[i].to <= use[i].from || (i && use[i].from <= use[i - 1].to)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool berlin = (setenv("TZ", "Europe/Berlin", 1), tzset(), true);
  (void)berlin;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // log \x1f wtmp
  const size_t cut = bytes.find('\x1f');
  Log(bytes.substr(0, cut));
  if (cut != std::string_view::npos) Wtmp(bytes.substr(cut + 1));
  return 0;
}
