/*
 * Computes CRC-32 from a table built at compile time and writes it as a last line of fixed length.
 * A check builds that line anew from the bytes before it and compares, so no digits are ever
 * parsed.
 */
#include "timedata/CHECKSUM.h"

#include <array>

namespace {

constexpr std::string_view kMark = "PRUEFSUMME ";
constexpr size_t kLineSize = 11 + 8 + 2;  // the mark, eight hex digits, CR LF

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    // The lowest bit leaves first, and a 1 leaving xors in the polynomial: n = 0x80 is 1 after
    // seven steps, 0xEDB88320 after the eighth.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

std::string Hex(uint32_t v) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out(8, '0');
  for (int i = 7; i >= 0; --i, v >>= 4) out[static_cast<size_t>(i)] = digits[v & 15];
  return out;
}

}  // namespace

uint32_t Crc32(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = kTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string ChecksumLine(std::string_view body) { return std::string(kMark) + Hex(Crc32(body)) + "\r\n"; }

bool HasChecksumMark(std::string_view bytes) {
  for (size_t at = bytes.find(kMark); at != std::string_view::npos; at = bytes.find(kMark, at + 1))
    if (at == 0 || bytes[at - 1] == '\n') return true;
  return false;
}

bool SplitChecked(std::string_view bytes, std::string_view& body) {
  // Keeps the subtraction below from wrapping; 21 bytes can pass, with an empty body.
  if (bytes.size() < kLineSize) return false;
  const std::string_view b = bytes.substr(0, bytes.size() - kLineSize);
  if (bytes.substr(b.size()) != ChecksumLine(b)) return false;
  body = b;
  return true;
}
