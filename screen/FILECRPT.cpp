/*
 * Opens a file by name, XORs it in place block by block with a repeating key, and reports through
 * a shared error number. Each public block operation clears that number first, so LastError speaks
 * only of the latest one and must be asked before the next. FILECRPT chains them: open, size, then
 * read, cipher, seek back and write per block, with a rollback on failure. FileCryptBytes does the
 * same to a string and leaves the error state alone.
 */
#include "screen/FILECRPT.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "screen/DOSERR.h"
#include "timedata/DOSFILE.h"
#include "timedata/RESET.h"

#ifndef VK_INNER_KEY
#error "VK_INNER_KEY (the cipher's inner key) comes from the build settings"
#endif

namespace {

constexpr std::string_view InnerKey = VK_INNER_KEY;
static_assert(InnerKey.size() == 6, "the inner key has 6 characters");

constexpr size_t MaxNameLength = 78;
constexpr int32_t MaxBlock = 4096;
// The old system's handles 0-4 were its standard devices; ours start above.
constexpr int FirstFileHandle = 5;

int gErrorNumber = 0;
// Bytes moved by the last BlockRead/BlockWrite, also when it failed.
size_t gLastTransferred = 0;

void Begin() { gErrorNumber = 0; }
void Fail(int err) { gErrorNumber = DosErrorFromErrno(err); }

// The existing file whose name matches without regard to case; a name
// with a folder is matched in that folder.
std::string MatchName(std::string_view name) {
  std::string path(name);
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ResolveName(path);
  // The folder goes back in front as it was given; only the last part is replaced by the name
  // found.
  return path.substr(0, slash + 1) + ResolveName(path.substr(slash + 1), path.substr(0, slash + 1));
}

bool NameUsable(std::string_view name) {
  // A NUL inside the name would cut it short at c_str() and could open a different file.
  return !name.empty() && name.size() <= MaxNameLength && name.find('\0') == std::string_view::npos;
}

// Moves bytes until all are done or one call fails; returns the count moved.
template <typename Call>
size_t TransferAll(size_t length, Call call) {
  size_t done = 0;
  while (done < length) {
    ssize_t n = call(done);
    // An interrupted call has moved nothing, so it is repeated at the same offset.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

}  // namespace

void XorCipher(std::string& data, std::string_view key) {
  if (data.empty() || key.empty()) return;
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(data[i] ^ key[i % key.size()]);
}

void BlockOpen(std::string_view name, int& handle) {
  Begin();
  // Set before the checks, so that every early return leaves -1 behind.
  handle = -1;
  if (!NameUsable(name)) {
    Fail(EINVAL);
    return;
  }
  std::string path = MatchName(name);
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    Fail(errno);
    return;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Fail(EISDIR);
    ::close(fd);
    return;
  }
  // BlockClose refuses handles 0 to 4, so a low descriptor is moved to 5 or above; kept as it is,
  // it could not be closed again. The errno is saved first because close may change it.
  if (fd < FirstFileHandle) {
    int high = ::fcntl(fd, F_DUPFD_CLOEXEC, FirstFileHandle);
    int err = errno;
    ::close(fd);
    if (high < 0) {
      Fail(err);
      return;
    }
    fd = high;
  }
  handle = fd;
}

int32_t BlockSize(int handle) {
  Begin();
  off_t here = ::lseek(handle, 0, SEEK_CUR);
  if (here < 0) {
    Fail(errno);
    return -1;
  }
  off_t end = ::lseek(handle, 0, SEEK_END);
  // Kept because the seek that restores the position may overwrite errno.
  int err = errno;
  if (::lseek(handle, here, SEEK_SET) < 0 && end >= 0) {
    Fail(errno);
    return -1;
  }
  if (end < 0) {
    Fail(err);
    return -1;
  }
  // Sizes and positions are 32-bit here, so a file above 2147483647 bytes is refused.
  if (end > INT32_MAX) {
    Fail(EFBIG);
    return -1;
  }
  return static_cast<int32_t>(end);
}

void BlockRead(int handle, std::string& buffer) {
  Begin();
  gLastTransferred = 0;
  if (buffer.empty()) {
    Fail(EINVAL);
    return;
  }
  // At the end of the file read leaves errno alone, and a stale value would pass for the cause.
  errno = 0;
  gLastTransferred = TransferAll(buffer.size(), [&](size_t done) {
    return ::read(handle, buffer.data() + done, buffer.size() - done);
  });
  // a short count without errno is the end of the file
  if (gLastTransferred < buffer.size()) Fail(errno != 0 ? errno : EIO);
}

void BlockWrite(int handle, std::string_view text) {
  Begin();
  gLastTransferred = 0;
  if (text.empty()) {
    Fail(EINVAL);
    return;
  }
  errno = 0;
  gLastTransferred = TransferAll(text.size(), [&](size_t done) {
    return ::write(handle, text.data() + done, text.size() - done);
  });
  if (gLastTransferred < text.size()) Fail(errno != 0 ? errno : ENOSPC);
}

void BlockSeek(int handle, int32_t position) {
  Begin();
  if (handle == 0) {
    Fail(EBADF);
    return;
  }
  if (::lseek(handle, position, SEEK_SET) < 0) Fail(errno);
}

void BlockClose(int handle) {
  Begin();
  if (handle >= 0 && handle < FirstFileHandle) {
    Fail(EBADF);
    return;
  }
  if (::close(handle) != 0) Fail(errno);
}

int FileExists(std::string_view name) {
  Begin();
  if (!NameUsable(name)) return 0;
  struct stat st;
  if (::stat(MatchName(name).c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) Fail(errno);
    return 0;
  }
  return S_ISDIR(st.st_mode) ? 0 : -1;
}

int LastError() { return gErrorNumber != 0 ? -1 : 0; }

namespace {

// The block is shortened by the remainder of the file size, not of the block: with a 4-byte key,
// 10001 % 4 = 1 gives blocks of 4095, while 10000 keeps 4096. Three bytes would give 3 - 3 = 0, so
// the whole size is taken instead. Both passes must see the same size and key length, or the
// boundaries shift and the file is not restored.
int32_t BlockLength(int32_t size, int32_t keyLength) {
  int32_t length = size < MaxBlock ? size : MaxBlock;
  length -= size % keyLength;
  return length == 0 ? size : length;
}

// One block: read at the current position, transform, write back at from.
// Returns the bytes written back (all of the block on success).
size_t TransformAt(int handle, int32_t from, std::string& buffer, std::string_view key) {
  BlockRead(handle, buffer);
  if (LastError()) return 0;
  XorCipher(buffer, key);
  // The read has moved the position past the block, so it must go back before the write.
  BlockSeek(handle, from);
  if (LastError()) return 0;
  BlockWrite(handle, buffer);
  return gLastTransferred;
}

// Undoes the first `done` bytes after a failure; the blocks lie as before,
// and a partly written block is its own prefix with the key from index 0.
void TransformBack(int handle, int32_t done, int32_t block, std::string_view key) {
  for (int32_t p = 0; p < done; p += block) {
    // If 905 bytes of the second 4095-byte block were written, done is 5000 and the pieces undone
    // are 4095 and 905 bytes.
    std::string buffer(static_cast<size_t>(done - p < block ? done - p : block), ' ');
    BlockSeek(handle, p);
    if (LastError()) return;
    if (TransformAt(handle, p, buffer, key) != buffer.size() || LastError()) return;
  }
}

}  // namespace

bool FILECRPT(std::string_view name, std::string_view fileKey) {
  std::string key(fileKey);
  // The inner key repeats over the file key, so the effective key keeps the file key's length.
  XorCipher(key, InnerKey);
  if (key.empty()) return false;
  const int32_t k = static_cast<int32_t>(key.size());

  int handle = -1;
  BlockOpen(name, handle);
  if (LastError()) return false;
  const int32_t size = BlockSize(handle);
  if (LastError()) {
    BlockClose(handle);
    return false;
  }
  const int32_t block = BlockLength(size, k);
  std::string buffer(static_cast<size_t>(block), ' ');
  int32_t p = 0;
  bool whole = true;
  while (!buffer.empty()) {
    size_t written = TransformAt(handle, p, buffer, key);
    if (LastError()) {
      whole = false;
      // After a failed read or seek, written is 0 and just the finished blocks are undone.
      TransformBack(handle, p + static_cast<int32_t>(written), block, key);
      break;
    }
    p += static_cast<int32_t>(buffer.size());
    // With 10001 bytes and blocks of 4095, 1811 remain after two rounds; after the third, 0 remain
    // and the empty buffer ends the loop.
    if (size - p < static_cast<int32_t>(buffer.size())) buffer.assign(static_cast<size_t>(size - p), ' ');
  }
  // Closing clears the error number, as the rollback does, so the verdict travels in whole.
  BlockClose(handle);
  return whole;
}

std::string FileCryptBytes(std::string bytes, std::string_view fileKey) {
  std::string key(fileKey);
  XorCipher(key, InnerKey);
  if (key.empty()) return bytes;
  const int32_t size = static_cast<int32_t>(bytes.size());
  const int32_t block = BlockLength(size, static_cast<int32_t>(key.size()));
  // An empty input has a block length of 0 but never enters the loop.
  for (int32_t p = 0; p < size; p += block) {
    std::string part = bytes.substr(static_cast<size_t>(p), static_cast<size_t>(block));
    XorCipher(part, key);
    bytes.replace(static_cast<size_t>(p), part.size(), part);
  }
  return bytes;
}

void FileCipherReset() {
  gErrorNumber = 0;
  gLastTransferred = 0;
}

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll(FileCipherReset);

}  // namespace
