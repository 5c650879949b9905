// Build tool: makes the glyph file from its readable source and enciphers it
// with the program's own cipher, so that the program can read it back.
//   mkglyph SOURCE OUTPUT
// The source lists the glyphs 1-9, 0 and ":" in that order (see the source
// file's head); the output has their 65 rows as code page 437 lines.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "screen/CP437.h"
#include "screen/FILECRPT.h"

namespace {

// The key the program passes when it reads the file (a build setting).
constexpr std::string_view FileKey = VK_FILE_KEY;

struct Glyph {
  char name;
  int rows;
  int width;
};

constexpr Glyph kOrder[] = {{'1', 6, 7}, {'2', 6, 7}, {'3', 6, 7}, {'4', 6, 7}, {'5', 6, 7}, {'6', 6, 7},
                            {'7', 6, 7}, {'8', 6, 7}, {'9', 6, 7}, {'0', 6, 7}, {':', 5, 8}};

bool Fail(const std::string& why) {
  std::fprintf(stderr, "mkglyph: %s\n", why.c_str());
  return false;
}

// One glyph row "|...|" as code page 437, padded to the glyph's width.
bool Row(const std::string& line, const Glyph& g, std::string& out) {
  if (line.size() < 2 || line.front() != '|' || line.back() != '|')
    return Fail(std::string("row of glyph ") + g.name + " is not framed by |: " + line);
  out = Cp437(line.substr(1, line.size() - 2));
  if (static_cast<int>(out.size()) > g.width)
    return Fail(std::string("glyph ") + g.name + " is wider than " + std::to_string(g.width));
  out.resize(static_cast<size_t>(g.width), ' ');
  return true;
}

bool Parse(std::istream& in, std::string& file) {
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    lines.push_back(line);
  }
  size_t at = 0;
  for (const Glyph& g : kOrder) {
    if (at >= lines.size() || lines[at] != std::string("= ") + g.name)
      return Fail(std::string("expected glyph ") + g.name);
    ++at;
    for (int r = 0; r < g.rows; ++r, ++at) {
      std::string row;
      if (at >= lines.size() || !Row(lines[at], g, row)) return Fail(std::string("glyph ") + g.name + " is short");
      file += row + "\r\n";
    }
  }
  if (at != lines.size()) return Fail("lines after the colon");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkglyph SOURCE OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) return Fail(std::string("cannot read ") + argv[1]), 1;
  std::string file;
  if (!Parse(in, file)) return 1;
  std::ofstream(argv[2], std::ios::binary | std::ios::trunc) << file;
  if (!FILECRPT(argv[2], FileKey)) return Fail(std::string("cannot encipher ") + argv[2]), 1;
  return 0;
}
