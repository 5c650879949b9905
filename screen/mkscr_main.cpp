// Build tool: turns a screen image source into its binary screen file.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "screen/SCRSRC.h"

// Exit status 2 means a wrong argument count, 1 a failed read, build or write.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkscr SOURCE OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "mkscr: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string image, error;
  // The image is built before the output is opened, so a bad source leaves an existing output file
  // untouched.
  if (!BuildScreenImage(text.str(), image, error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(image.data(), static_cast<std::streamsize>(image.size()));
  // Flushing brings out errors of buffered writes; a failed open shows here too.
  if (!out.flush()) {
    std::fprintf(stderr, "mkscr: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
