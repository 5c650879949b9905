#include "timedata/DOSFILE.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <cstdio>
#include <vector>

#include "timedata/ERRCODES.h"

namespace {

constexpr char kEndOfFile = '\x1a';

int LastError() { return DosErrorFromErrno(errno); }

// A call a signal interrupted is made again: EINTR says nothing about the
// file, and reporting it would fail a session step for no reason.
template <class Call>
auto Retried(Call call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

DIR* OpenDirRetried(const std::string& dir) {
  for (;;) {
    DIR* d = opendir(dir.c_str());
    if (d || errno != EINTR) return d;
  }
}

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

bool PwriteAll(int fd, std::string_view bytes, off_t at) {
  while (!bytes.empty()) {
    const ssize_t n = pwrite(fd, bytes.data(), bytes.size(), at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
    at += n;
  }
  return true;
}

// Read-only for the user: no write permission at all (a read-only file stays
// so even for root), or none for this user.
bool IsReadOnly(const std::string& path, const struct stat& st) {
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0;
}

// A data file that exists must be a regular file (following symbolic links);
// missing is fine for a caller that creates it.
int CheckKind(const std::string& path, struct stat& st, bool& exists) {
  exists = false;
  if (Retried([&] { return stat(path.c_str(), &st); }) != 0) return errno == ENOENT ? 0 : LastError();
  exists = true;
  return S_ISREG(st.st_mode) ? 0 : ErrPathFileAccess;
}

// Opens a data file without blocking: a FIFO's open would wait for its other
// end for ever, and with it every program waiting for the directory lock.
// The kind is checked again on the open file, which may have been swapped.
int OpenRegular(const std::string& path, int flags, int& fd, struct stat& st) {
  fd = Retried([&] { return open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666); });
  // ENXIO: a FIFO without a reader, or a socket
  if (fd < 0) return errno == ENXIO ? ErrPathFileAccess : LastError();
  int rc = 0;
  if (fstat(fd, &st) != 0) rc = LastError();
  else if (!S_ISREG(st.st_mode)) rc = ErrPathFileAccess;
  if (rc != 0) {
    close(fd);
    fd = -1;
  }
  return rc;
}

// Where a file's bytes really live: the final target of a symbolic link, so
// that a replace keeps the link and changes what it points to.
struct Place {
  std::string dir;
  std::string base;
};

Place SplitPath(const std::string& path) {
  Place place;
  const size_t slash = path.rfind('/');
  place.dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  place.base = slash == std::string::npos ? path : path.substr(slash + 1);
  return place;
}

int PlaceOf(const std::string& name, Place& place) {
  std::string path = name;
  struct stat st {};
  if (Retried([&] { return lstat(name.c_str(), &st); }) == 0 && S_ISLNK(st.st_mode)) {
    char* real = realpath(name.c_str(), nullptr);
    if (!real) return LastError();
    path = real;
    free(real);
  }
  place = SplitPath(path);
  return 0;
}

std::string PathOf(const Place& place) { return place.dir + "/" + place.base; }

// The temporary is made in dir: a directory we may not write refuses as a read-only file does.
int ReplaceableAt(const std::string& dir, const std::string& path, struct stat& st, bool& exists) {
  if (const int rc = CheckKind(path, st, exists)) return rc;
  if (exists && IsReadOnly(path, st)) return ErrPermissionDenied;
  return access(dir.c_str(), W_OK) == 0 ? 0 : LastError();
}

std::string TemporaryPrefix(const Place& place) { return "." + place.base + "."; }

// The six characters mkstemp puts at the end of a temporary's name.
bool IsTemporaryName(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// A new file's mode: the usual 0666 & ~umask.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// A new temporary beside the file, locked: a temporary whose lock can be
// taken has lost its writer. Another program may take a new one for a
// leftover in the moment between its making and its lock and remove it; so
// the lock must be had, and the name still be there, once it is held.
int NewTemporary(const Place& place, std::string& temp) {
  const std::string pattern = place.dir + "/" + TemporaryPrefix(place) + "XXXXXX";
  for (int tries = 0; tries < 100; ++tries) {
    std::vector<char> name;
    const int fd = Retried([&] {
      name.assign(pattern.begin(), pattern.end());  // a failed try leaves its letters in the pattern
      name.push_back('\0');
      return mkostemp(name.data(), O_CLOEXEC);
    });
    if (fd < 0) return -1;
    if (Retried([&] { return flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
      const int err = errno;
      close(fd);
      if (err == EWOULDBLOCK) continue;  // a remover holds it and removes it
      unlink(name.data());
      errno = err;
      return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_nlink > 0) {
      temp = name.data();
      return fd;
    }
    close(fd);  // removed before the lock was had
  }
  errno = EAGAIN;
  return -1;
}

// Pre: the file may be replaced. A temporary beside it, written, fsynced,
// renamed over it, then the directory fsynced. A failed rename names the
// temporary in failed.
int ReplaceAt(const Place& place, std::string_view bytes, mode_t mode, std::string* failed = nullptr) {
  const std::string path = PathOf(place);
  std::string temp;
  const int fd = NewTemporary(place, temp);
  if (fd < 0) return LastError();
  int rc = 0;
  if (Retried([&] { return fchmod(fd, mode); }) != 0 || !WriteAll(fd, bytes) || Retried([&] { return fsync(fd); }) != 0)
    rc = LastError();
  if (rc == 0 && Retried([&] { return rename(temp.c_str(), path.c_str()); }) != 0) {
    rc = LastError();
    if (failed) *failed = temp;
  }
  if (rc != 0) Retried([&] { return unlink(temp.c_str()); });
  // closed only now, so that the temporary is never without its lock; the
  // bytes were fsynced, a failing close loses nothing
  close(fd);
  if (rc != 0) return rc;
  // The rename is the commit: every reader now sees the new file, so a failing
  // directory sync must not report it as not written (a retry would count twice).
  SyncDirectory(place.dir);
  return 0;
}

// A temporary of ReplaceAt, removed when its writer is gone (its lock is free).
void RemoveIfStale(const std::string& path) {
  const int fd = Retried([&] { return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC); });
  if (fd < 0) return;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
      Retried([&] { return flock(fd, LOCK_EX | LOCK_NB); }) == 0)
    unlink(path.c_str());
  close(fd);
}

// The temporaries of ReplaceAt for this place whose writer is gone (their lock is free).
void RemoveStaleIn(const Place& place) {
  const std::string prefix = TemporaryPrefix(place);
  DIR* d = OpenDirRetried(place.dir);
  if (!d) return;
  while (const dirent* e = readdir(d))
    if (IsTemporaryName(e->d_name, prefix)) RemoveIfStale(place.dir + "/" + e->d_name);
  closedir(d);
}

// Pre: fd is open for reading. The trailing bytes 26 are left out of the text.
int ReadTextTail(int fd, TextAppend& a) {
  constexpr off_t kTailBytes = 4096;
  off_t pos = a.size;
  std::string chunk;
  while (pos > 0) {
    const off_t from = pos > kTailBytes ? pos - kTailBytes : 0;
    const size_t count = static_cast<size_t>(pos - from);
    if (ReadFileAt(FileToRead{fd, a.size}, from, count, chunk) != 0 || chunk.size() != count) return ErrDeviceIO;
    const size_t last = chunk.find_last_not_of(kEndOfFile);
    if (last != std::string::npos) {
      a.end = from + static_cast<off_t>(last) + 1;
      chunk.resize(last + 1);
      break;
    }
    pos = from;
    a.end = from;
    chunk.clear();
  }
  a.tail = chunk;
  a.fromStart = a.end == static_cast<off_t>(a.tail.size());
  return 0;
}

// What an append writes where the text ends: a line end first that finishes an unfinished last line.
std::string AppendedBytes(const TextAppend& a, std::string_view bytes) {
  std::string out;
  if (!bytes.empty() && !a.tail.empty() && a.tail.back() != '\n') out = a.tail.back() == '\r' ? "\n" : "\r\n";
  return out += bytes;
}

// Back to the old bytes after a failed append: the text and its end-of-file
// marks. Best effort: the text itself was never overwritten.
void RestoreText(const TextAppend& a) {
  if (Retried([&] { return ftruncate(a.fd, a.end); }) == 0) PwriteAll(a.fd, std::string(static_cast<size_t>(a.size - a.end), kEndOfFile), a.end);
}

}  // namespace

int SyncDirectory(const std::string& dir) {
  const int fd = Retried([&] { return open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return LastError();
  const int rc = Retried([&] { return fsync(fd); }) == 0 ? 0 : LastError();
  close(fd);
  return rc;
}

int ResolveExisting(const std::string& name, std::string& resolved, const std::string& dir) {
  // Upper case sorts before lower case, so the spelling all in upper case
  // comes first of all: when it exists, no listing can find a better one.
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct stat st {};
  if (Retried([&] { return lstat((dir + "/" + upper).c_str(), &st); }) == 0) {
    resolved = upper;
    return 0;
  }
  DIR* d = OpenDirRetried(dir);
  if (!d) return LastError();
  // one rule for every spelling: the programs spell some names differently
  std::string found;
  while (const dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) != 0) continue;
    if (found.empty() || std::strcmp(e->d_name, found.c_str()) < 0) found = e->d_name;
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
  ItemReader read;
  if (const int rc = ReadWholeFile(name, read.bytes)) return rc;
  // cut in place: a day list may be a megabyte, read at every build of a report
  read.bytes.resize(std::min(read.bytes.size(), read.bytes.find(kEndOfFile)));
  reader = std::move(read);
  return 0;
}

ItemReader ItemsFromBytes(std::string_view bytes) {
  ItemReader reader;
  reader.bytes = std::string(bytes.substr(0, bytes.find(kEndOfFile)));
  return reader;
}

bool ItemsAtEnd(const ItemReader& reader) { return reader.pos >= reader.bytes.size(); }

int ReadTextItem(ItemReader& reader, std::string& text) {
  std::string_view line;
  if (!NextLine(reader, line)) return ErrInputPastEnd;
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  text.assign(UpToComma(line));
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

std::string Int64Item(int64_t value) {
  std::string item(1, value < 0 ? '-' : ' ');
  item += std::to_string(value < 0 ? -value : value);
  item += ' ';
  return item;
}

int ReadInt64Item(ItemReader& reader, int64_t& value) {
  std::string text;
  if (const int rc = ReadTextItem(reader, text)) return rc;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty() ? 0 : ErrTypeMismatch;
}

int ReadCountItem(ItemReader& reader, int16_t& value) {
  std::string_view line;
  if (!NextLine(reader, line)) return ErrInputPastEnd;
  size_t i = line.find_first_not_of(' ');
  if (i == std::string_view::npos) i = line.size();
  bool negative = false;
  if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
  int32_t v = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) v = std::min<int32_t>(v * 10 + (line[i] - '0'), 99999);
  v = negative ? -v : v;
  value = static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
  return 0;
}

int OpenToRead(const std::string& name, FileToRead& file) {
  file = FileToRead{};
  const std::string path = ResolveName(name);
  struct stat st {};
  bool exists = false;
  if (const int rc = CheckKind(path, st, exists)) return rc;
  if (!exists) return ErrFileNotFound;
  if (const int rc = OpenRegular(path, O_RDONLY, file.fd, st)) return rc;
  file.size = st.st_size;
  return 0;
}

int ReadWholeFile(const std::string& name, std::string& bytes) {
  FileToRead file;
  if (const int rc = OpenToRead(name, file)) return rc;
  // straight into the string, sized as the file is: a day list of decades is
  // read at every day's close; a file that grows meanwhile is read to its end
  bytes.resize(static_cast<size_t>(std::max<off_t>(file.size, 0)) + 1);  // the read of 0 at the end lands in the last byte
  size_t have = 0;
  for (;;) {
    if (have == bytes.size()) bytes.resize(have + 65536);
    const ssize_t n = read(file.fd, bytes.data() + have, bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int rc = LastError();
      CloseToRead(file);
      bytes.clear();
      return rc;
    }
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  bytes.resize(have);
  CloseToRead(file);
  return 0;
}

int FindByteInFile(const std::string& name, char b, size_t& at, size_t& size) {
  FileToRead file;
  if (const int rc = OpenToRead(name, file)) return rc;
  char buf[65536];
  size = 0;
  at = std::string::npos;
  for (;;) {
    const ssize_t n = read(file.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int rc = LastError();
      CloseToRead(file);
      return rc;
    }
    if (n == 0) break;
    if (at == std::string::npos)
      if (const void* p = std::memchr(buf, b, static_cast<size_t>(n))) at = size + static_cast<size_t>(static_cast<const char*>(p) - buf);
    size += static_cast<size_t>(n);
  }
  CloseToRead(file);
  if (at == std::string::npos) at = size;
  return 0;
}

int ReadFileAt(const FileToRead& file, off_t at, size_t count, std::string& bytes) {
  if (file.fd < 0) return ErrBadFileNumber;
  bytes.resize(count);
  size_t got = 0;
  while (got < count) {
    const ssize_t n = pread(file.fd, bytes.data() + got, count - got, at + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return LastError();
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return 0;
}

void CloseToRead(FileToRead& file) {
  if (file.fd >= 0) close(file.fd);
  file.fd = -1;
}

int CheckReplaceable(const std::string& name) {
  std::string target;
  if (const int rc = ResolveExisting(name, target)) return rc;
  Place place;
  if (const int rc = PlaceOf(target, place)) return rc;
  struct stat st {};
  bool exists = false;
  return ReplaceableAt(place.dir, PathOf(place), st, exists);
}

int ReplaceFile(const std::string& name, std::string_view bytes) {
  // a name not matched against the directory could put a second spelling beside the file
  std::string target;
  if (const int rc = ResolveExisting(name, target)) return rc;
  Place place;
  if (const int rc = PlaceOf(target, place)) return rc;
  struct stat old {};
  bool exists = false;
  if (const int rc = ReplaceableAt(place.dir, PathOf(place), old, exists)) return rc;
  return ReplaceAt(place, bytes, exists ? old.st_mode & 07777 : NewFileMode());
}

int ReplaceOutput(const std::string& path, std::string_view bytes, std::string* failed) {
  const Place place = SplitPath(path);
  if (place.base.empty()) return DosErrorFromErrno(EISDIR);
  // only an output's own regular file is replaced: a device, a FIFO, a
  // directory or a link there belongs to something else (root would replace
  // /dev/null, or the link /dev/stdout, for every program)
  struct stat old {};
  const bool exists = Retried([&] { return lstat(path.c_str(), &old); }) == 0;
  if (!exists && errno != ENOENT) return LastError();
  if (exists && !S_ISREG(old.st_mode)) return ErrPathFileAccess;
  return ReplaceAt(place, bytes, exists ? old.st_mode & 07777 : NewFileMode(), failed);
}

void RemoveStaleTemporaries(const std::string& name) {
  Place place;
  if (PlaceOf(ResolveName(name), place) == 0) RemoveStaleIn(place);
}

void RemoveStaleOutputTemporaries(const std::string& path) { RemoveStaleIn(SplitPath(path)); }

namespace {

// Whether name is ".NAME.XXXXXX" for one of names (in any case).
bool IsTemporaryOfAny(const std::string& name, const std::vector<std::string>& names) {
  for (const std::string& n : names) {
    if (name.size() != n.size() + 8 || name[0] != '.' || name[n.size() + 1] != '.') continue;
    if (strncasecmp(name.c_str() + 1, n.c_str(), n.size()) != 0) continue;
    if (IsTemporaryName(name, name.substr(0, n.size() + 2))) return true;
  }
  return false;
}

}  // namespace

void RemoveStaleTemporariesOf(const std::vector<std::string>& names, std::vector<std::string>* found) {
  DIR* d = OpenDirRetried(".");
  if (!d) return;
  std::vector<std::string> links;
  while (const dirent* e = readdir(d)) {
    const std::string n = e->d_name;
    if (IsTemporaryOfAny(n, names)) {
      RemoveIfStale(n);
      continue;
    }
    // a data file that is a link has its temporaries beside its target
    if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) continue;
    for (const std::string& want : names)
      if (strcasecmp(n.c_str(), want.c_str()) == 0) links.push_back(n);
  }
  closedir(d);
  for (const std::string& link : links) {
    Place place;
    struct stat st {};
    if (lstat(link.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
    if (found) found->push_back(link);
    if (PlaceOf(link, place) == 0 && place.dir != ".") RemoveStaleIn(place);
  }
}

int WriteAtOffset(const std::string& name, int64_t offset, std::string_view bytes) {
  std::string target;
  if (const int rc = ResolveExisting(name, target)) return rc;
  struct stat st {};
  bool exists = false;
  if (const int rc = CheckKind(target, st, exists)) return rc;
  if (exists && IsReadOnly(target, st)) return ErrPermissionDenied;
  int fd = -1;
  if (const int rc = OpenRegular(target, O_WRONLY | O_CREAT, fd, st)) return rc;
  int rc = 0;
  // shorter than where the bytes go: the file is not the one the change was made for
  if (st.st_size < offset) rc = ErrTypeMismatch;
  else if (st.st_size > offset && Retried([&] { return ftruncate(fd, offset); }) != 0) rc = LastError();
  else if (!PwriteAll(fd, bytes, offset) || Retried([&] { return fsync(fd); }) != 0) rc = LastError();
  close(fd);
  return rc;
}

int CutFile(const std::string& name, off_t length) {
  std::string target;
  if (const int rc = ResolveExisting(name, target)) return rc;
  struct stat st {};
  bool exists = false;
  if (const int rc = CheckKind(target, st, exists)) return rc;
  if (!exists) return ErrFileNotFound;
  if (IsReadOnly(target, st)) return ErrPermissionDenied;
  int fd = -1;
  if (const int rc = OpenRegular(target, O_WRONLY, fd, st)) return rc;
  int rc = 0;
  if (Retried([&] { return ftruncate(fd, length); }) != 0 || Retried([&] { return fsync(fd); }) != 0) rc = LastError();
  if (close(fd) != 0 && rc == 0) rc = LastError();
  return rc;
}

int AppendFile(const std::string& name, std::string_view bytes, bool sync) {
  std::string target;
  if (const int rc = ResolveExisting(name, target)) return rc;
  struct stat before {};
  bool existed = false;
  if (const int rc = CheckKind(target, before, existed)) return rc;
  int fd = -1;
  struct stat st {};
  if (const int rc = OpenRegular(target, O_WRONLY | O_APPEND | O_CREAT, fd, st)) return rc;
  int rc = 0;
  // one write, so that an entry is never split among other writers' bytes
  const bool written = WriteAll(fd, bytes);
  if (!written) {
    rc = LastError();
    // a short write (disk full, size limit) leaves no piece of the bytes behind
    if (Retried([&] { return ftruncate(fd, existed ? before.st_size : 0); }) != 0) rc = LastError();
  } else if (sync && Retried([&] { return fsync(fd); }) != 0) {
    rc = LastError();
  }
  if (close(fd) != 0 && rc == 0) rc = LastError();
  if (!written && !existed) unlink(target.c_str());
  return rc;
}

int BeginTextAppend(const std::string& name, TextAppend& a) {
  a = TextAppend{};
  if (const int rc = ResolveExisting(name, a.path)) return rc;
  struct stat st {};
  bool exists = false;
  if (const int rc = CheckKind(a.path, st, exists)) return rc;
  if (exists && IsReadOnly(a.path, st)) return ErrPermissionDenied;
  if (const int rc = OpenRegular(a.path, O_RDWR | O_CREAT, a.fd, st)) return rc;
  // a dangling link gets its target made; the link itself is never removed
  struct stat link {};
  a.created = !exists && Retried([&] { return lstat(a.path.c_str(), &link); }) == 0 && S_ISREG(link.st_mode);
  a.size = st.st_size;
  if (const int rc = ReadTextTail(a.fd, a)) {
    FinishTextAppend(a, "");
    return rc;
  }
  return 0;
}

int FinishTextAppend(TextAppend& a, std::string_view bytes) {
  if (a.fd < 0) return ErrBadFileNumber;
  int rc = 0;
  if (!bytes.empty()) {
    const std::string out = AppendedBytes(a, bytes);
    const off_t stop = a.end + static_cast<off_t>(out.size());
    if (!PwriteAll(a.fd, out, a.end) || (stop < a.size && Retried([&] { return ftruncate(a.fd, stop); }) != 0) ||
        Retried([&] { return fsync(a.fd); }) != 0) {
      rc = LastError();
      RestoreText(a);
    }
  }
  close(a.fd);
  a.fd = -1;
  if (a.created && (rc != 0 || bytes.empty())) unlink(a.path.c_str());
  return rc;
}

int PlanTextAppend(TextAppend& a, std::string_view bytes, int64_t& offset, std::string& out) {
  if (a.fd < 0) return ErrBadFileNumber;
  out = AppendedBytes(a, bytes);
  offset = a.end;
  return FinishTextAppend(a, "");
}

namespace {

std::string AbsoluteDir(const std::string& dir) {
  if (!dir.empty() && dir[0] == '/') return dir;
  char here[PATH_MAX];
  if (!getcwd(here, sizeof here)) return dir;
  return dir == "." ? std::string(here) : std::string(here) + "/" + dir;
}

std::string OctalMode(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Another user who may write the directory could plant a file or a link
// under a data file's name, or take the lock for ever: so the directory is
// the user's own and only the user's to write, as ssh wants a key file's.
int CheckOwnDirectory(const std::string& dir, std::string& why) {
  struct stat st {};
  if (Retried([&] { return stat(dir.c_str(), &st); }) != 0) {
    why = dir;
    return LastError();
  }
  if (st.st_uid != geteuid()) {
    why = "Arbeitsverzeichnis " + AbsoluteDir(dir) + " gehört nicht dir (Besitzer " + std::to_string(st.st_uid) + ")";
    return ErrPermissionDenied;
  }
  if (st.st_mode & (S_IWGRP | S_IWOTH)) {
    why = "Arbeitsverzeichnis " + AbsoluteDir(dir) + " ist für andere beschreibbar (Modus " + OctalMode(st.st_mode) +
          "; chmod go-w)";
    return ErrPermissionDenied;
  }
  return 0;
}

// The lock file: only the owner may open it, so that no other user can hold
// the lock (a lock on the directory itself needs only read access to it).
int OpenLockFile(const std::string& dir, int& fd, std::string& why) {
  const std::string path = dir + "/" + LockFileName;
  why = LockFileName;
  fd = Retried([&] { return open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600); });
  if (fd < 0) return errno == ELOOP ? ErrTypeMismatch : LastError();
  struct stat st {};
  int rc = 0;
  if (fstat(fd, &st) != 0) rc = LastError();
  else if (!S_ISREG(st.st_mode)) rc = ErrPathFileAccess;
  else if (st.st_uid != geteuid()) rc = ErrPermissionDenied;
  else if ((st.st_mode & 077) != 0 && fchmod(fd, 0600) != 0) rc = LastError();
  if (rc != 0) {
    close(fd);
    fd = -1;
  }
  return rc;
}

}  // namespace

int LockDirectory(DirLock& lock, const std::string& dir) {
  lock.file.clear();
  if (const int rc = CheckOwnDirectory(dir, lock.file)) return rc;
  int fd = -1;
  if (const int rc = OpenLockFile(dir, fd, lock.file)) return rc;
  while (flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    const int rc = LastError();
    close(fd);
    return rc;
  }
  lock.fd = fd;
  lock.file.clear();
  return 0;
}

void UnlockDirectory(DirLock& lock) {
  if (lock.fd < 0) return;
  close(lock.fd);
  lock.fd = -1;
}
