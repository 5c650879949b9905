// The screen-file loader takes any file (short, long, aimed anywhere)
// without crashing or writing outside the screen.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "screen/VIDEO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string name = "/tmp/vkfuzz-" + std::to_string(getpid()) + ".scr";
  FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  LoadScreenImage(name, true);
  LoadScreenImage(name, false);
  std::remove(name.c_str());
  return 0;
}
