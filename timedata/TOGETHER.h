#pragma once
// Several data files changed as one change. Each file alone is changed in
// one step (a replace renames a whole new file into place; an append writes
// whole bytes, fsynced), but a kill between two files would leave new
// figures in one beside old ones in another. So the change of all of them
// is first written to the file "VKKORR.NEU" (itself in one step, with a
// check sum over all of it: once it is there the change counts as made),
// then each file is changed, then "VKKORR.NEU" goes. Whoever next takes the
// lock of the working directory (LockWorkDir) finishes a change a killed or
// failed program left there, before it reads any of the files; a reader
// without the lock finds the change pending and does the same.
//
// A change holds, per file, the whole new file (a replace), an append at a
// known offset (the file's size before the append, where its text ends, and
// the bytes), or the file's removal. Finishing an append cuts the file back
// to its offset and writes the bytes again, so it may run any number of
// times; a file shorter than the offset is not the file the change was made
// for.
// Only the files below may be named; a stored change that fails its check
// sum, names another file or does not fit its file is damaged: it is kept
// as it is, nothing of it is applied, and every program reports it (13).
//
//   std::vector<FileBytes> change{StateFile(record)};     // a replace
//   FileBytes line;
//   if (PlanAppend("VKSITZ.DAX", bytes, line) == 0) change.push_back(line);
//   const TogetherOutcome done = ReplaceTogether(change);
//   // done.code == 0: all written; !done.stored: nothing changed;
//   // done.stored: made, the next program finishes it (exit status 0)
//
// Works on the current directory; errors are codes of timedata/ERRCODES.h.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "timedata/DOSFILE.h"

constexpr const char* PendingFileName = "VKKORR.NEU";
/// A correction's change that another program finished (its own was killed
/// or failed after storing it): a retry of the same correction sees it.
constexpr const char* FinishedFileName = "VKKORR.ERL";

/// The files a change may name (any spelling): the state file, the day
/// list, the journal, the active-time day file, the corrections' log and
/// the session log.
bool MayChange(std::string_view name);

struct FileBytes {
  std::string name;   // as the data file is spelled; resolved when written
  std::string bytes;  // the whole new file, or what an append adds
  bool append = false;
  int64_t offset = 0;  // an append: where its bytes go (the file's size before)
  bool remove = false;  // the file goes (nothing when it is not there)
};

/// An append of bytes to a text file as AppendFile would write it, planned
/// for a change: where the text ends (before trailing end-of-file marks) and
/// the bytes (after a line end that finishes an unfinished last line). The
/// file is left as it is.
int PlanAppend(const std::string& name, std::string_view bytes, FileBytes& change);

/// The change as it is stored, and back: 13 for bytes that are none (the
/// check sum, the form or a name).
std::string PendingBytes(const std::vector<FileBytes>& files);
int ParsePending(std::string_view bytes, std::vector<FileBytes>& files);

struct TogetherOutcome {
  int code = 0;         // 0: every file written
  std::string file;     // the file that could not be written
  bool stored = false;  // the change was stored: made, the next program finishes it
};
/// Pre: the lock is held. Changes the files in the order given. A file that
/// cannot be replaced is found before anything is written (nothing stored).
/// Once the change is stored it is made: a failure after that leaves it
/// for the next program to finish, and says so with stored. keepFinished:
/// the stored change stays as FinishedFileName once it is finished.
TogetherOutcome ReplaceTogether(const std::vector<FileBytes>& files, bool keepFinished = false);
/// The line a program says when its change was stored but not finished.
std::string StoredNotice(const TogetherOutcome& outcome);

/// Pre: the lock is held. Finishes a pending change, if any: 0 when none is
/// left, 13 when it is damaged (kept as it is), else the code of the file
/// that could not be written (named in failed). A correction's change (it
/// names the log) is kept as FinishedFileName once finished.
int FinishPending(std::string* failed = nullptr);
/// Whether a change is pending (no lock needed to ask).
bool ChangePending();
/// A data file's bytes as they will be once a pending change is finished,
/// read without the lock and without writing anything (for a reader that
/// must not change the directory, such as one synced from elsewhere): the
/// file as it is when no change is pending or the change leaves it alone.
/// 53 when there is (or will be) no such file, 13 for a damaged change.
int ReadAsFinished(const std::string& name, std::string& bytes);
/// Takes the lock when a change is pending and finishes it: for programs
/// that only read the files. The lock's file names what failed.
int FinishPendingLocked(std::string* file = nullptr);

/// The lock for a program that writes the data files: LockDirectory, then a
/// data file that is a link is followed only when the link and its target
/// are the user's own (13 naming it otherwise: a planted link would write
/// the user's lines into another's file, or read another's as the log),
/// the temporaries a killed program left of any data file are removed, and
/// a pending change is finished. On a failure nothing is held and
/// lock.file names what failed.
int LockWorkDir(DirLock& lock);
