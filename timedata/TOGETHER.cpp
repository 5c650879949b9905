#include "timedata/TOGETHER.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

#include "timedata/CHECKSUM.h"
#include "timedata/ERRCODES.h"
#include "timedata/TIMEFORM.h"

namespace {

constexpr std::string_view kHeader = "VEL-KOR Aenderung 2\r\n";
constexpr int64_t kReplace = -1;  // the offset line of a whole new file
constexpr int64_t kRemove = -2;   // and of a file's removal
constexpr int64_t kSizeLimit = int64_t{1} << 40;

// Every data file a change may name; the session log belongs to the
// session programs' log of their sessions.
const char* const kChangeable[] = {"VKDATEN.DAX", "VKLISTE.DAX", "VKLAUF.DAX",
                                   "VKAKTIV.DAX", "VKKORR.DAX",  "VKSITZ.DAX"};

// The files of the working directory whose temporaries a killed program may leave.
const std::vector<std::string>& DataFiles() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all(std::begin(kChangeable), std::end(kChangeable));
    all.emplace_back(PendingFileName);
    return all;
  }();
  return names;
}

// One line of the stored change, up to its CR LF; false past the end.
bool TakeLine(std::string_view& rest, std::string_view& line) {
  const size_t end = rest.find("\r\n");
  if (end == std::string_view::npos) return false;
  line = rest.substr(0, end);
  rest.remove_prefix(end + 2);
  return true;
}

// A number line in the files' form (a sign position, the digits, a blank).
bool TakeNumber(std::string_view& rest, int64_t& value) {
  std::string_view line;
  if (!TakeLine(rest, line) || line.size() < 3 || line.size() > 15 || line.back() != ' ') return false;
  const bool negative = line.front() == '-';
  if (!negative && line.front() != ' ') return false;
  value = 0;
  for (char c : line.substr(1, line.size() - 2)) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  return true;
}

bool TakeEntry(std::string_view& rest, FileBytes& f) {
  std::string_view name;
  int64_t offset = 0, size = 0;
  if (!TakeLine(rest, name) || !MayChange(name) || !TakeNumber(rest, offset) || !TakeNumber(rest, size)) return false;
  if (offset < kRemove || offset > kSizeLimit || size < 0 || static_cast<uint64_t>(size) > rest.size()) return false;
  if (offset == kRemove && size != 0) return false;
  f.name = std::string(name);
  f.remove = offset == kRemove;
  f.append = offset >= 0;
  f.offset = f.append ? offset : 0;
  f.bytes = std::string(rest.substr(0, static_cast<size_t>(size)));
  rest.remove_prefix(static_cast<size_t>(size));
  return true;
}

}  // namespace

bool MayChange(std::string_view name) {
  for (const char* allowed : kChangeable)
    if (name.size() == std::string_view(allowed).size() && strncasecmp(name.data(), allowed, name.size()) == 0)
      return true;
  return false;
}

int PlanAppend(const std::string& name, std::string_view bytes, FileBytes& change) {
  TextAppend a;
  if (const int rc = BeginTextAppend(name, a)) return rc;
  change = FileBytes{name, "", true, 0};
  return PlanTextAppend(a, bytes, change.offset, change.bytes);
}

std::string PendingBytes(const std::vector<FileBytes>& files) {
  std::string out(kHeader);
  out += Int64Item(static_cast<int64_t>(files.size())) + "\r\n";
  for (const FileBytes& f : files) {
    out += f.name + "\r\n" + Int64Item(f.remove ? kRemove : f.append ? f.offset : kReplace) + "\r\n";
    out += Int64Item(static_cast<int64_t>(f.bytes.size())) + "\r\n" + f.bytes;
  }
  return out + ChecksumLine(out);
}

int ParsePending(std::string_view bytes, std::vector<FileBytes>& files) {
  std::string_view rest;
  if (!SplitChecked(bytes, rest) || !rest.starts_with(kHeader)) return ErrTypeMismatch;
  rest.remove_prefix(kHeader.size());
  int64_t count = 0;
  if (!TakeNumber(rest, count) || count < 0 || count > 64) return ErrTypeMismatch;
  std::vector<FileBytes> out(static_cast<size_t>(count));
  for (FileBytes& f : out)
    if (!TakeEntry(rest, f)) return ErrTypeMismatch;
  if (!rest.empty()) return ErrTypeMismatch;
  files = std::move(out);
  return 0;
}

namespace {

// The change is over only once its removal is on disk: a change found again
// after a power loss would undo what later programs wrote. A correction's
// change finished by another program is kept under another name, for a
// retry of that correction to see (FinishedFileName).
void DropPending(bool keepAsFinished) {
  if (!keepAsFinished || rename(PendingFileName, FinishedFileName) != 0) unlink(PendingFileName);
  SyncDirectory();
}

// A removal is made durable with the change's own removal (DropPending).
int ApplyOne(const FileBytes& f) {
  if (f.remove) {
    const std::string name = ResolveName(f.name);
    return unlink(name.c_str()) == 0 || errno == ENOENT ? 0 : DosErrorFromErrno(errno);
  }
  if (!f.append) return ReplaceFile(f.name, f.bytes);
  return WriteAtOffset(f.name, f.offset, f.bytes);
}

// Pre: the change is stored. Each one may run again: it writes whole bytes
// (a replace) or cuts back to its offset first (an append).
int ApplyEach(const std::vector<FileBytes>& files, std::string& failed) {
  for (const FileBytes& f : files) {
    if (const int rc = ApplyOne(f)) {
      failed = f.name;
      return rc;
    }
  }
  return 0;
}

// Every append finds its file at least as long as its offset (a file cut
// by hand, or a change stored for other files, is not finished in part).
bool FitsItsFiles(const std::vector<FileBytes>& files) {
  for (const FileBytes& f : files) {
    if (!f.append) continue;
    struct stat st {};
    const bool there = stat(ResolveName(f.name).c_str(), &st) == 0;
    if ((there ? st.st_size : 0) < f.offset) return false;
  }
  return true;
}

bool NamesTheLog(const std::vector<FileBytes>& files) {
  for (const FileBytes& f : files)
    if (strcasecmp(f.name.c_str(), "VKKORR.DAX") == 0) return true;
  return false;
}

}  // namespace

TogetherOutcome ReplaceTogether(const std::vector<FileBytes>& files, bool keepFinished) {
  TogetherOutcome out;
  // a file that cannot be replaced is found before anything is written
  for (const FileBytes& f : files) {
    if (f.append || f.remove) continue;  // planned on the open file: writable
    if ((out.code = CheckReplaceable(f.name)) != 0) {
      out.file = f.name;
      return out;
    }
  }
  if (files.empty()) return out;
  if ((out.code = ReplaceFile(PendingFileName, PendingBytes(files))) != 0) {
    out.file = PendingFileName;
    return out;
  }
  out.stored = true;
  if ((out.code = ApplyEach(files, out.file)) != 0) return out;
  DropPending(keepFinished);
  return out;
}

std::string StoredNotice(const TogetherOutcome& o) {
  return FileMessage(o.code, ResolveName(o.file)) + "; gespeichert, wird beim nächsten Aufruf abgeschlossen";
}

int FinishPending(std::string* failed) {
  if (!ChangePending()) return 0;
  std::string none;
  std::string& file = failed ? *failed : none;
  file = PendingFileName;
  std::string bytes;
  const int rc = ReadWholeFile(PendingFileName, bytes);
  if (rc == ErrFileNotFound) return 0;
  if (rc) return rc;
  std::vector<FileBytes> files;
  // kept as it is: damaged
  if (ParsePending(bytes, files) != 0 || !FitsItsFiles(files)) return ErrTypeMismatch;
  if (const int code = ApplyEach(files, file)) return code;
  DropPending(NamesTheLog(files));
  return 0;
}

bool ChangePending() {
  // only ever made in this spelling; asked by every session step, so no directory listing
  struct stat st {};
  return lstat(PendingFileName, &st) == 0;
}

int FinishPendingLocked(std::string* file) {
  if (!ChangePending()) return 0;
  DirLock lock;
  const int rc = LockWorkDir(lock);
  if (rc && file) *file = lock.file;
  UnlockDirectory(lock);
  return rc;
}

namespace {

// A data file that is a symbolic link is followed only when the link and
// what it points to are the user's own.
int CheckLinks(const std::vector<std::string>& links, std::string& file) {
  for (const std::string& name : links) {
    struct stat link {}, target {};
    if (lstat(name.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) continue;
    const bool own = link.st_uid == geteuid() && (stat(name.c_str(), &target) != 0 || target.st_uid == geteuid());
    if (!own) {
      file = name;
      return ErrTypeMismatch;
    }
  }
  return 0;
}

}  // namespace

int LockWorkDir(DirLock& lock) {
  if (const int rc = LockDirectory(lock)) return rc;
  std::vector<std::string> links;
  RemoveStaleTemporariesOf(DataFiles(), &links);
  int rc = CheckLinks(links, lock.file);
  if (rc == 0) rc = FinishPending(&lock.file);
  if (rc) UnlockDirectory(lock);
  return rc;
}

int ReadAsFinished(const std::string& name, std::string& bytes) {
  const int rc = ReadWholeFile(name, bytes);
  if (rc != 0 && rc != ErrFileNotFound) return rc;
  const bool exists = rc == 0;
  std::string pending;
  if (const int p = ReadWholeFile(PendingFileName, pending)) return p == ErrFileNotFound ? rc : p;
  std::vector<FileBytes> files;
  if (ParsePending(pending, files)) return ErrTypeMismatch;
  bool there = exists;
  for (const FileBytes& f : files) {
    if (strcasecmp(f.name.c_str(), name.c_str()) != 0) continue;
    if (f.remove) {
      bytes.clear();
      there = false;
    } else if (f.append) {
      if (static_cast<int64_t>(bytes.size()) < f.offset) return ErrTypeMismatch;
      bytes.resize(static_cast<size_t>(f.offset));
      bytes += f.bytes;
      there = true;
    } else {
      bytes = f.bytes;
      there = true;
    }
  }
  return there ? 0 : ErrFileNotFound;
}
