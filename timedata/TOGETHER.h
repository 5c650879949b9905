#pragma once
// Several data files replaced as one change: the day list, the state file,
// the running session's journal and the corrections' log are each replaced
// in one step, but a kill between two of those steps would leave new
// figures in one file beside old ones in another. So the new bytes of all
// of them are first written to the file "VKKORR.NEU" (itself in one step:
// once it is there the change counts as made), then each file is replaced,
// then "VKKORR.NEU" goes. Whoever next takes the directory lock finishes a
// change a killed program left there, before it reads any of the files; a
// reader without the lock finds the change pending and does the same. Works
// on the current directory; errors are codes of timedata/ERRCODES.h.
#include <string>
#include <string_view>
#include <vector>

constexpr const char* PendingFileName = "VKKORR.NEU";

struct FileBytes {
  std::string name;   // as the data file is spelled; resolved when written
  std::string bytes;  // the whole new file
};

/// The pending change as it is stored, and back: 13 for bytes that are none.
std::string PendingBytes(const std::vector<FileBytes>& files);
int ParsePending(std::string_view bytes, std::vector<FileBytes>& files);

/// Pre: the directory lock is held. Replaces the files in the order given.
/// When the first one cannot be written nothing has changed and the change
/// is dropped; a failure after that leaves it pending for the next program.
/// failed, when given, names the file that could not be written.
int ReplaceTogether(const std::vector<FileBytes>& files, std::string* failed = nullptr);
/// Pre: the directory lock is held. Finishes a pending change, if any: 0
/// when none is left. A pending file that is no change (made by hand) is
/// removed unread.
int FinishPending();
/// Whether a change is pending (no lock needed to ask).
bool ChangePending();
/// Takes the directory lock when a change is pending and finishes it: for
/// programs that only read the files.
int FinishPendingLocked();
