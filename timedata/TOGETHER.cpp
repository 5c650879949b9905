#include "timedata/TOGETHER.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "timedata/DOSFILE.h"
#include "timedata/ERRCODES.h"
#include "timedata/TIMEFORM.h"

namespace {

constexpr std::string_view kHeader = "VEL-KOR Aenderung\r\n";

// One line of the stored change, up to its CR LF; false past the end.
bool TakeLine(std::string_view& rest, std::string_view& line) {
  const size_t end = rest.find("\r\n");
  if (end == std::string_view::npos) return false;
  line = rest.substr(0, end);
  rest.remove_prefix(end + 2);
  return true;
}

bool TakeCount(std::string_view& rest, size_t& count) {
  std::string_view line;
  if (!TakeLine(rest, line)) return false;
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  if (line.empty() || line.size() > 9) return false;
  count = 0;
  for (char c : line) {
    if (c < '0' || c > '9') return false;
    count = count * 10 + static_cast<size_t>(c - '0');
  }
  return true;
}

// A name the change may replace: a plain name of the working directory.
bool PlainName(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos && name != "." && name != "..";
}

}  // namespace

std::string PendingBytes(const std::vector<FileBytes>& files) {
  std::string out(kHeader);
  out += IntItem(static_cast<int32_t>(files.size())) + "\r\n";
  for (const FileBytes& f : files) {
    out += f.name + "\r\n" + IntItem(static_cast<int32_t>(f.bytes.size())) + "\r\n";
    out += f.bytes;
  }
  return out;
}

int ParsePending(std::string_view bytes, std::vector<FileBytes>& files) {
  if (!bytes.starts_with(kHeader)) return ErrTypeMismatch;
  std::string_view rest = bytes.substr(kHeader.size());
  size_t count = 0;
  if (!TakeCount(rest, count)) return ErrTypeMismatch;
  std::vector<FileBytes> out;
  for (size_t i = 0; i < count; ++i) {
    std::string_view name;
    size_t size = 0;
    if (!TakeLine(rest, name) || !PlainName(name) || !TakeCount(rest, size) || size > rest.size())
      return ErrTypeMismatch;
    out.push_back(FileBytes{std::string(name), std::string(rest.substr(0, size))});
    rest.remove_prefix(size);
  }
  if (!rest.empty()) return ErrTypeMismatch;
  files = std::move(out);
  return 0;
}

namespace {

// The change is over only once its removal is on disk: a change found again
// after a power loss would undo what later programs wrote.
void DropPending() {
  unlink(PendingFileName);
  RemoveStaleTemporaries(PendingFileName);
  const int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  fsync(dir);
  close(dir);
}

// Pre: the change is stored. Each replace may run again: it writes whole bytes.
int ReplaceEach(const std::vector<FileBytes>& files, std::string* failed) {
  for (const FileBytes& f : files) {
    RemoveStaleTemporaries(f.name);
    if (const int rc = ReplaceFile(f.name, f.bytes)) {
      if (failed) *failed = f.name;
      return rc;
    }
  }
  DropPending();
  return 0;
}

}  // namespace

int ReplaceTogether(const std::vector<FileBytes>& files, std::string* failed) {
  RemoveStaleTemporaries(PendingFileName);
  std::string none;
  std::string& name = failed ? *failed : none;
  // a file that cannot be replaced is found before anything is written
  for (const FileBytes& f : files) {
    if (const int rc = CheckReplaceable(f.name)) {
      name = f.name;
      return rc;
    }
  }
  if (files.empty()) return 0;
  if (const int rc = ReplaceFile(PendingFileName, PendingBytes(files))) {
    name = PendingFileName;
    return rc;
  }
  if (const int rc = ReplaceFile(files.front().name, files.front().bytes)) {
    DropPending();  // nothing has changed yet
    name = files.front().name;
    return rc;
  }
  return ReplaceEach(std::vector<FileBytes>(files.begin() + 1, files.end()), &name);
}

int FinishPending() {
  if (!ChangePending()) return 0;
  std::string bytes;
  const int rc = ReadWholeFile(PendingFileName, bytes);
  if (rc == ErrFileNotFound) return 0;
  if (rc) return rc;
  std::vector<FileBytes> files;
  if (ParsePending(bytes, files) != 0) {
    DropPending();
    return 0;
  }
  return ReplaceEach(files, nullptr);
}

bool ChangePending() {
  // only ever made in this spelling; asked by every session step, so no directory listing
  struct stat st {};
  return lstat(PendingFileName, &st) == 0;
}

int FinishPendingLocked() {
  if (!ChangePending()) return 0;
  DirLock lock;
  if (const int rc = LockDirectory(lock)) return rc;
  const int rc = FinishPending();
  UnlockDirectory(lock);
  return rc;
}
