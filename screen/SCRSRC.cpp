/*
 * Turns a readable screen source into a binary image of 4007 bytes: a header, then a character and
 * an attribute for each of 2000 cells. BuildScreenImage first has Parse collect the whole source
 * in a Source, then fills the grid from it. A fault goes through Fail, whose false result is
 * passed straight up. The image is written only after every check has passed.
 */
#include "screen/SCRSRC.h"

#include <array>
#include <sstream>
#include <vector>

#include "screen/CP437.h"

namespace {

constexpr int kRows = 25;
constexpr int kCols = 80;

struct Source {
  // Holds the attribute plus one, so that 0 can mean undefined: "attr . 7" stores 8, and attribute
  // 0 is stored as 1.
  std::array<int, 256> legend{};
  char defaultKey = 0;
  std::vector<std::string> text;
  std::vector<std::string> colors;
};

bool Fail(std::string& error, int line, const std::string& what) {
  error = "line " + std::to_string(line) + ": " + what;
  return false;
}

bool ReadHeaderLine(const std::string& line, int number, Source& src, std::string& error) {
  std::istringstream in(line);
  std::string word;
  in >> word;
  if (word == "attr") {
    std::string key;
    // Stays -1 when the line ends before a value, and the range check then rejects it.
    int value = -1;
    in >> key >> value;
    if (key.size() != 1 || value < 0 || value > 255) return Fail(error, number, "attr needs a letter and a value 0-255");
    src.legend[static_cast<unsigned char>(key[0])] = value + 1;
    // The first attr letter serves as default until a default line names another.
    if (!src.defaultKey) src.defaultKey = key[0];
    return true;
  }
  if (word == "default") {
    std::string key;
    in >> key;
    if (key.size() != 1) return Fail(error, number, "default needs one letter");
    src.defaultKey = key[0];
    return true;
  }
  return Fail(error, number, "unknown keyword '" + word + "'");
}

bool Parse(const std::string& text, Source& src, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  enum { Header, Text, Colors } part = Header;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (part == Header) {
      // Blank lines and # are special only in the header; among the text rows an empty line is a
      // blank row and # is an ordinary character.
      if (line.empty() || line[0] == '#') continue;
      if (line == "text") { part = Text; continue; }
      if (!ReadHeaderLine(line, number, src, error)) return false;
      continue;
    }
    if (line == "colors") { part = Colors; continue; }
    if (part == Text) {
      // Converted before measuring, because the limit is in screen columns: "Grüße" is 7 bytes of
      // UTF-8 but 5 characters.
      std::string row = Cp437(line);
      if (row.size() > kCols) return Fail(error, number, "text row longer than 80 characters");
      if (src.text.size() == kRows) return Fail(error, number, "more than 25 text rows");
      src.text.push_back(row);
    } else {
      if (line.size() > kCols) return Fail(error, number, "colour row longer than 80 letters");
      if (src.colors.size() == kRows) return Fail(error, number, "more than 25 colour rows");
      for (char k : line)
        if (!src.legend[static_cast<unsigned char>(k)]) return Fail(error, number, std::string("letter '") + k + "' has no attr");
      src.colors.push_back(line);
    }
  }
  if (!src.defaultKey) return Fail(error, number, "no attr given");
  return true;
}

}  // namespace

bool BuildScreenImage(const std::string& source, std::string& image, std::string& error) {
  Source src;
  if (!Parse(source, src, error)) return false;
  // A default line may name a letter that is defined later or not at all, so this is checked only
  // after parsing. An undefined letter gives 0 - 1 = -1.
  const int fill = src.legend[static_cast<unsigned char>(src.defaultKey)] - 1;
  if (fill < 0) return Fail(error, 0, "default letter has no attr");
  // BSAVE-style header: marker, segment 0xB800, offset 0, length 4000
  image = std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7);
  // Row by row, the cell at r, c lands at byte 7 + 2 * (80 * r + c), so row 1 starts at 167.
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const std::string* t = r < static_cast<int>(src.text.size()) ? &src.text[r] : nullptr;
      const std::string* k = r < static_cast<int>(src.colors.size()) ? &src.colors[r] : nullptr;
      char ch = (t && c < static_cast<int>(t->size())) ? (*t)[c] : ' ';
      int attr = (k && c < static_cast<int>(k->size())) ? src.legend[static_cast<unsigned char>((*k)[c])] - 1 : fill;
      image.push_back(ch);
      image.push_back(static_cast<char>(attr));
    }
  }
  return true;
}
