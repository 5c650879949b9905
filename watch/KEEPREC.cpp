#include "watch/KEEPREC.h"

#include <charconv>

#include "timedata/CHECKSUM.h"

namespace {

constexpr std::string_view kMark = "UEBERGABE\n";
constexpr std::string_view kSum = "PRUEFSUMME ";

// A field goes between tabs on one line: one that could break the line is
// left empty (the login is still known by its process).
std::string Field(const std::string& text) {
  return text.find_first_of("\t\r\n") == std::string::npos ? text : "";
}

bool Number(std::string_view text, int64_t& n) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The next line of text (without its end), false at the end.
bool NextLine(std::string_view& text, std::string_view& line) {
  const size_t nl = text.find('\n');
  if (nl == std::string_view::npos) return false;
  line = text.substr(0, nl);
  text.remove_prefix(nl + 1);
  return true;
}

std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t tab = line.find('\t');
    parts.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return parts;
    line.remove_prefix(tab + 1);
  }
}

// Where the takeover part begins: after the status lines, at a line of its own.
size_t MarkAt(std::string_view bytes) {
  if (bytes.starts_with(kMark)) return 0;
  const size_t at = bytes.find(std::string("\n") + std::string(kMark));
  return at == std::string_view::npos ? at : at + 1;
}

}  // namespace

std::string KeeperRecordBytes(const KeeperRecord& r) {
  std::string body = r.status + std::string(kMark) + Field(r.bootId) + "\n" + std::to_string(r.sessionBootMs) + "\n";
  for (const KeptLogin& l : r.logins)
    body += std::to_string(l.pid) + "\t" + std::to_string(l.started) + "\t" + Field(l.tty) + "\t" + Field(l.display) + "\n";
  return body + ChecksumLine(body);
}

std::string KeeperRecordStatus(std::string_view bytes) {
  return std::string(bytes.substr(0, MarkAt(bytes)));
}

bool ParseKeeperRecord(std::string_view bytes, KeeperRecord& r) {
  const size_t mark = MarkAt(bytes);
  if (mark == std::string_view::npos) return false;
  // the record ends with its first check sum line; what follows is a longer one's rest
  const size_t sum = bytes.find(std::string("\n") + std::string(kSum), mark);
  if (sum == std::string_view::npos) return false;
  const size_t end = bytes.find('\n', sum + 1);
  std::string_view body;
  if (end == std::string_view::npos || !SplitChecked(bytes.substr(0, end + 1), body)) return false;
  KeeperRecord got;
  got.status = std::string(bytes.substr(0, mark));
  std::string_view rest = body.substr(mark + kMark.size());
  std::string_view line;
  if (!NextLine(rest, line)) return false;
  got.bootId = std::string(line);
  if (!NextLine(rest, line) || !Number(line, got.sessionBootMs)) return false;
  while (NextLine(rest, line)) {
    const std::vector<std::string_view> parts = Split(line);
    KeptLogin l;
    if (parts.size() != 4 || !Number(parts[0], l.pid) || !Number(parts[1], l.started) || l.pid <= 0) return false;
    l.tty = std::string(parts[2]);
    l.display = std::string(parts[3]);
    got.logins.push_back(l);
  }
  if (!rest.empty()) return false;
  r = std::move(got);
  return true;
}
