#pragma once
// Access to the data files in the current directory as the system expects
// it: names matched without regard to case, text files read one item per
// line, the state file replaced in one step, appends written whole, and the
// lock of the working directory (a file in it only its owner can open) that
// keeps two session programs from losing each other's work. Only regular files are data files: anything else (a
// FIFO, a device, a directory) is refused without blocking. Every operation
// returns 0 or an error code of timedata/ERRCODES.h; nothing here ends the
// program.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The name of the existing file in dir whose name matches without regard to
/// case; of several, the first in byte order ("VKLISTE.DAX" before
/// "vkliste.dax"), whichever spelling asks. The name itself when none matches.
std::string ResolveName(const std::string& name, const std::string& dir = ".");
/// The same, but an error code when the directory cannot be read (the name is
/// then unknown, and a file written under it could be a second spelling).
int ResolveExisting(const std::string& name, std::string& resolved, const std::string& dir = ".");

/// A file's bytes, read line by line: each line one item. Byte 26 ends the
/// file; lines end in CR LF (a lone LF is taken as well).
struct ItemReader {
  std::string bytes;
  size_t pos = 0;
};

/// Reads the whole file (name resolved in the current directory) into the reader.
int OpenItems(const std::string& name, ItemReader& reader);
ItemReader ItemsFromBytes(std::string_view bytes);
/// No item left.
bool ItemsAtEnd(const ItemReader& reader);
/// A text item: the line without its leading blanks, ended by a comma. 62 past the end.
int ReadTextItem(ItemReader& reader, std::string& text);
/// A number item: blanks around the digits ignored, an optional sign, ended
/// by a comma. 62 past the end, 13 when the line is no number in range.
int ReadIntItem(ItemReader& reader, int32_t& value);
int ReadIntItem(ItemReader& reader, int16_t& value);
/// A signed 64-bit number item (a sign position, the digits, a blank) and its reading.
std::string Int64Item(int64_t value);
int ReadInt64Item(ItemReader& reader, int64_t& value);
/// A count as the old programs read a number: blanks skipped, an optional
/// sign, the digits up to the first other character, 0 when there are none,
/// held within 16 bits. Only 62, past the end, is an error.
int ReadCountItem(ItemReader& reader, int16_t& value);

/// Reads a whole file; 53 when it is missing, 75 when it is no regular file.
int ReadWholeFile(const std::string& name, std::string& bytes);
/// Where the first byte b stands in the file, read piece by piece and never
/// held whole (at = size when there is none); errors as ReadWholeFile.
int FindByteInFile(const std::string& name, char b, size_t& at, size_t& size);
/// A data file open for reading at any place, with its size when opened.
struct FileToRead {
  int fd = -1;
  off_t size = 0;
};
/// 53 when it is missing, 75 when it is no regular file.
int OpenToRead(const std::string& name, FileToRead& file);
/// Up to count bytes from at (fewer at the end of the file): 0 or an error code.
int ReadFileAt(const FileToRead& file, off_t at, size_t count, std::string& bytes);
void CloseToRead(FileToRead& file);
/// Whether ReplaceFile may replace the file: 0 (also when it is missing),
/// 70 when it is read-only, not ours to write or in a directory we may not
/// write, 75 when it is no regular file.
int CheckReplaceable(const std::string& name);
/// Replaces the file in one step: a temporary file beside it (beside the
/// target of a symbolic link, which stays a link), fsync, rename over the old
/// one, fsync of the directory. Refused as CheckReplaceable says. The old
/// file is untouched on any failure; once renamed the file counts as written.
int ReplaceFile(const std::string& name, std::string_view bytes);
/// Removes the temporaries of ReplaceFile for this name that a killed
/// program left behind; one still being written (its writer alive) stays.
void RemoveStaleTemporaries(const std::string& name);
/// ReplaceFile for a file named by its path (an output such as the metrics
/// file): the name is taken as written, and only a regular file or nothing
/// there is replaced; anything else (a device, a FIFO, a directory, a
/// symbolic link) is refused with 75. The new file gets the mode of the
/// file it replaces, else 0666 & ~umask. A failed rename names the
/// temporary in failed.
int ReplaceOutput(const std::string& path, std::string_view bytes, std::string* failed = nullptr);
/// RemoveStaleTemporaries for such a path.
void RemoveStaleOutputTemporaries(const std::string& path);
/// RemoveStaleTemporaries for every one of the names in one look at the
/// current directory (any spelling; beside a linked file's target too);
/// found gets the names (as spelled) that are symbolic links.
void RemoveStaleTemporariesOf(const std::vector<std::string>& names, std::vector<std::string>* found = nullptr);
/// Writes the bytes at offset of the file (name resolved; created when
/// missing), fsynced, after cutting what stands beyond offset: so it may run
/// again and again with the same outcome. 13, nothing written, when the file
/// is shorter than offset (it is not the file the bytes were meant for).
int WriteAtOffset(const std::string& name, int64_t offset, std::string_view bytes);
/// fsync of a directory, so that a rename or a removal in it is on disk.
int SyncDirectory(const std::string& dir = ".");
/// Cuts the file (name resolved) to its first length bytes, fsynced.
int CutFile(const std::string& name, off_t length);
/// Appends the bytes with one write (created if missing); fsync when sync.
/// A failed write leaves the file as it was (a file it created is removed).
int AppendFile(const std::string& name, std::string_view bytes, bool sync);

/// An append to a text file that a reader of the whole file will see: the
/// new bytes go where a trailing end-of-file mark (byte 26) begins, after a
/// line end that finishes an unfinished last line. Begin opens the file
/// (creating it) and reads its tail; Finish writes and closes.
struct TextAppend {
  int fd = -1;
  std::string path;
  bool created = false;
  off_t size = 0;    // the file's size when opened
  off_t end = 0;     // where the text ends: before its trailing bytes 26
  bool fromStart = false;  // tail holds the whole text
  std::string tail;  // the last bytes of the text, up to end
};
int BeginTextAppend(const std::string& name, TextAppend& append);
/// Writes the bytes in one write (nothing when empty), fsynced; on a failure
/// the file is as it was. Closes the file in any case.
int FinishTextAppend(TextAppend& append, std::string_view bytes);
/// Instead of writing: the bytes that FinishTextAppend would write and the
/// offset where they would go (for WriteAtOffset, in a change of several
/// files); the file is closed and left as it was.
int PlanTextAppend(TextAppend& append, std::string_view bytes, int64_t& offset, std::string& out);

/// The lock of a working directory that every program writing its data
/// files takes: an exclusive flock on the file LockFileName in it, which
/// only its owner may open (mode 0600, never through a link), so that no
/// other user can hold it (a lock on the directory itself needs only read
/// access). Released by UnlockDirectory.
constexpr const char* LockFileName = ".vksperre";
struct DirLock {
  int fd = -1;
  /// After a failure: what could not be locked, or why the directory is
  /// refused, for the message (e.g. "Arbeitsverzeichnis /x ist für andere
  /// beschreibbar (Modus 0777; chmod go-w)").
  std::string file;
};
/// Waits until the lock is held. Refuses (70) a directory that is not the
/// user's own or that others may write, as ssh refuses such a key file
/// (root's own directory is root's); 13 for a link in the lock file's place.
int LockDirectory(DirLock& lock, const std::string& dir = ".");
void UnlockDirectory(DirLock& lock);
