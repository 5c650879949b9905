// The help-text reader takes any bytes without crashing: at most 400 lines,
// none holding a line end, and a longer text refused rather than cut.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tools/HILFE.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  const int rc = HelpSplitLines(bytes, lines);
  if (rc != 0 && rc != 9) std::abort();
  if (lines.size() > 400) std::abort();
  for (const std::string& line : lines)
    if (line.find('\n') != std::string::npos) std::abort();
  return 0;
}
