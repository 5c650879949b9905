// The corrections take any day list and any log without crashing: the
// input is split into the day list, the log and a correction's words. A
// plan that is made writes a day list the reader takes whole, a state
// record the state file's reader takes, and a log that ends in its line;
// and its stored change reads back as the same files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CORRECT.h"
#include "timedata/TOGETHER.h"

namespace {

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) out.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool utc = (setenv("TZ", "UTC", 1), tzset(), true);
  (void)utc;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // list \x1f log \x1f command words
  const size_t a = bytes.find('\x1f');
  const size_t b = a == std::string_view::npos ? a : bytes.find('\x1f', a + 1);
  if (b == std::string_view::npos) return 0;
  CorrectInput in;
  in.state = StateRecord{DayNumber(2026, 12, 26), 28800, 3600, "123:04:05", 2};
  in.listBytes = std::string(bytes.substr(0, a));
  in.logBytes = std::string(bytes.substr(a + 1, b - a - 1));
  in.now.local.year = 2026, in.now.local.month = 12, in.now.local.day = 26, in.now.local.hour = 12;
  std::vector<std::string> words = Words(bytes.substr(b + 1));
  if (words.empty()) return 0;
  CorrectRequest r{words.front(), std::vector<std::string>(words.begin() + 1, words.end()), false};
  const CorrectPlan p = PlanCorrection(r, in);
  if (p.status != CorrectOk || !p.changes) return 0;
  ItemReader list = ItemsFromBytes(p.listBytes);
  DayListEntry e;
  while (!ItemsAtEnd(list))
    if (ReadDayListEntry(list, e) != 0) std::abort();
  StateRecord back;
  if (ParseStateRecord(StateRecordBytes(p.state), back) != 0) std::abort();
  if (!std::string_view(p.logBytes).ends_with(p.message + "\r\n")) std::abort();
  const std::vector<FileBytes> files = {{"VKLISTE.DAX", p.listBytes}, {"VKKORR.DAX", p.logBytes}};
  std::vector<FileBytes> again;
  if (ParsePending(PendingBytes(files), again) != 0 || again.size() != 2 || again[0].bytes != p.listBytes ||
      again[1].bytes != p.logBytes)
    std::abort();
  return 0;
}
