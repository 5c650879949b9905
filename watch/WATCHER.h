#pragma once
// `velkor watch`: follows whether the PC is in use while a session runs and
// notes the active spans in the session's journal, under the directory
// lock. The sources, the first that answers: systemd-logind's lock and idle
// hints (followed as they change; in between one wake-up only, when the
// idle minutes after an idle hint run out), the X server's
// idle time when DISPLAY is set, the terminal's last input (both read every
// 30 seconds). Input within the idle minutes of "vkruhe.dax" (5 without
// the file, read again at every reading) counts as use. Works on the
// current directory.
#include <cstdint>
#include <string>

#include "booking/ACTIVE.h"

constexpr const char* IdleMinutesFile = "vkruhe.dax";
constexpr int DefaultIdleMinutes = 5;
/// The longest wait between two readings of a source that cannot tell a change.
constexpr int PollSeconds = 30;

/// The idle minutes (1 to 1440); a missing file gives the default. A file
/// whose first line is no such number gives the default too, and why in warning.
int ReadIdleMinutes(std::string& warning);

/// What a source read at one moment tells.
struct SourceReading {
  bool locked = false;
  bool inputNow = false;      // in use now, the last input's time not told (logind, not idle)
  int64_t lastInput = 0;      // wall seconds, unless inputNow
};
/// The sample a reading makes at now with the idle minutes.
ActiveSample SampleOf(const SourceReading& r, int64_t now, int idleMinutes);
/// How long (ms) until the next reading is due after r at now: every
/// PollSeconds for a polled source, and no later than the moment the idle
/// minutes after its last input run out, so that a span waiting for them
/// ends then even when the source tells nothing more; -1 when none is due.
int64_t NextReadingMs(const SourceReading& r, int64_t now, int idleMinutes, bool polled);

/// What a note did.
enum class NoteResult { Written, Unchanged, NoSession, Taken, Failed };
/// Under the directory lock: the sample applied to the running session's
/// journal by the watcher pid (0: a single note). Taken when another
/// watcher that still runs keeps the journal; code is the error of Failed.
NoteResult NoteSample(const ActiveSample& sample, int64_t pid, int64_t now, int& code, std::string* file = nullptr);

struct WatchOptions {
  bool once = false;  // one reading, one note, a line on what the source tells
  std::string tty;    // the terminal to watch when neither logind nor X answers
};
/// The exit status: 0, or 1 when no source answers or the journal cannot be
/// written (why in err). out gets the line of --once.
int RunWatch(const WatchOptions& options, std::string& out, std::string& err);
