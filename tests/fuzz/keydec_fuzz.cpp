// The input decoder takes any bytes, split anywhere, without crashing, and
// never keeps more than a sequence's worth of bytes pending.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "screen/KEYDEC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t split = data[0] % (size + 1);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  KeyDecoder dec;
  dec.kitty = (data[0] & 0x80) != 0;
  std::vector<InputEvent> out;
  const size_t cut = split < bytes.size() ? split : bytes.size();
  DecodeInput(dec, bytes.substr(0, cut), false, out);
  DecodeInput(dec, bytes.substr(cut), false, out);
  DecodeInput(dec, {}, true, out);
  if (!dec.pending.empty()) std::abort();  // a timeout decides everything
  return 0;
}
