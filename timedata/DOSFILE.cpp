#include "timedata/DOSFILE.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

#include "timedata/ERRCODES.h"

namespace {

int LastError() { return DosErrorFromErrno(errno); }

// The next line of the reader, without its line end; false past the end.
bool NextLine(ItemReader& reader, std::string_view& line) {
  if (ItemsAtEnd(reader)) return false;
  const std::string_view all(reader.bytes);
  size_t end = all.find('\n', reader.pos);
  if (end == std::string_view::npos) end = all.size();
  line = all.substr(reader.pos, end - reader.pos);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  reader.pos = end < all.size() ? end + 1 : end;
  return true;
}

std::string_view UpToComma(std::string_view line) {
  const size_t comma = line.find(',');
  return comma == std::string_view::npos ? line : line.substr(0, comma);
}

bool ParseInt(std::string_view text, int64_t low, int64_t high, int64_t& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() > 12) return false;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  value = negative ? -v : v;
  return value >= low && value <= high;
}

int ReadIntInRange(ItemReader& reader, int64_t low, int64_t high, int64_t& value) {
  std::string_view line;
  if (!NextLine(reader, line)) return ErrInputPastEnd;
  return ParseInt(UpToComma(line), low, high, value) ? 0 : ErrTypeMismatch;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

int SyncDirectory(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastError();
  const int rc = fsync(fd) == 0 ? 0 : LastError();
  close(fd);
  return rc;
}

}  // namespace

int ResolveExisting(const std::string& name, std::string& resolved, const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return LastError();
  std::string found;
  while (const dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) != 0) continue;
    if (name == e->d_name) {
      found = name;
      break;
    }
    if (found.empty() || found > e->d_name) found = e->d_name;
  }
  closedir(d);
  resolved = found.empty() ? name : found;
  return 0;
}

std::string ResolveName(const std::string& name, const std::string& dir) {
  std::string resolved;
  return ResolveExisting(name, resolved, dir) == 0 ? resolved : name;
}

int OpenItems(const std::string& name, ItemReader& reader) {
  std::string bytes;
  if (const int rc = ReadWholeFile(name, bytes)) return rc;
  reader = ItemsFromBytes(bytes);
  return 0;
}

ItemReader ItemsFromBytes(std::string_view bytes) {
  ItemReader reader;
  reader.bytes = std::string(bytes.substr(0, bytes.find('\x1a')));
  return reader;
}

bool ItemsAtEnd(const ItemReader& reader) { return reader.pos >= reader.bytes.size(); }

int ReadTextItem(ItemReader& reader, std::string& text) {
  std::string_view line;
  if (!NextLine(reader, line)) return ErrInputPastEnd;
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  text = std::string(UpToComma(line));
  return 0;
}

int ReadIntItem(ItemReader& reader, int32_t& value) {
  int64_t v = 0;
  const int rc = ReadIntInRange(reader, INT32_MIN, INT32_MAX, v);
  if (rc == 0) value = static_cast<int32_t>(v);
  return rc;
}

int ReadIntItem(ItemReader& reader, int16_t& value) {
  int64_t v = 0;
  const int rc = ReadIntInRange(reader, INT16_MIN, INT16_MAX, v);
  if (rc == 0) value = static_cast<int16_t>(v);
  return rc;
}

int ReadWholeFile(const std::string& name, std::string& bytes) {
  const int fd = open(ResolveName(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LastError();
  bytes.clear();
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int rc = LastError();
      close(fd);
      return rc;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return 0;
}

int ReplaceFile(const std::string& name, std::string_view bytes) {
  // a name not matched against the directory could put a second spelling beside the file
  std::string target;
  if (const int rc = ResolveExisting(name, target)) return rc;
  std::string temp = "." + target + ".XXXXXX";
  std::vector<char> pattern(temp.begin(), temp.end());
  pattern.push_back('\0');
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return LastError();
  temp = pattern.data();
  // keep the mode of the file being replaced; a new one gets the usual 0666 & ~umask
  struct stat old {};
  mode_t mode = 0;
  if (stat(target.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  int rc = 0;
  if (fchmod(fd, mode) != 0 || !WriteAll(fd, bytes) || fsync(fd) != 0) rc = LastError();
  if (close(fd) != 0 && rc == 0) rc = LastError();
  if (rc == 0 && rename(temp.c_str(), target.c_str()) != 0) rc = LastError();
  if (rc != 0) {
    unlink(temp.c_str());
    return rc;
  }
  // The rename is the commit: every reader now sees the new file, so a failing
  // directory sync must not report it as not written (a retry would count twice).
  SyncDirectory(".");
  return 0;
}

int AppendFile(const std::string& name, std::string_view bytes, bool sync) {
  std::string target;
  if (const int rc = ResolveExisting(name, target)) return rc;
  struct stat before {};
  const bool existed = stat(target.c_str(), &before) == 0;
  const int fd = open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return LastError();
  int rc = 0;
  // one write, so that an entry is never split among other writers' bytes
  const bool written = WriteAll(fd, bytes);
  if (!written) {
    rc = LastError();
    // a short write (disk full, size limit) leaves no piece of the bytes behind
    if (ftruncate(fd, existed ? before.st_size : 0) != 0) rc = LastError();
  } else if (sync && fsync(fd) != 0) {
    rc = LastError();
  }
  if (close(fd) != 0 && rc == 0) rc = LastError();
  if (!written && !existed) unlink(target.c_str());
  return rc;
}

int LockDirectory(DirLock& lock, const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastError();
  while (flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    const int rc = LastError();
    close(fd);
    return rc;
  }
  lock.fd = fd;
  return 0;
}

void UnlockDirectory(DirLock& lock) {
  if (lock.fd < 0) return;
  close(lock.fd);
  lock.fd = -1;
}
