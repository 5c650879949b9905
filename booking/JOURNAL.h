#pragma once
// The journal "VKLAUF.DAX" of the running session: the boot it runs in,
// readings of the wall clock, the boot-time clock and the monotonic clock at
// its start and at its last checkpoint, and the spans the machine slept or
// was down so far. It belongs to the state record the session began with;
// against any other record it is stale and ignored, and without it the
// session is counted as the state record alone says. Works on the current
// directory; written like the state file, in one step.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "booking/BOOKING.h"
#include "timedata/CLOCK.h"
#include "timedata/DOSFILE.h"
#include "timedata/VKFILES.h"

constexpr const char* JournalFileName = "VKLAUF.DAX";

/// The machine's clocks at one moment.
struct Reading {
  std::string bootId;  // /proc/sys/kernel/random/boot_id
  int64_t wall = 0;    // seconds since the epoch
  int64_t bootMs = 0;  // since boot, suspended time included
  int64_t monoMs = 0;  // since boot, suspended time left out
};

struct Journal {
  StateRecord record;  // as the session's start wrote it
  std::string bootId;  // the boot of the last reading
  int checkpoints = 0;
  Reading start, last;
  std::vector<Span> slept;  // in time order, within the session
  /// What follows the slept spans (the active-time section of the watcher),
  /// kept byte for byte by every rewrite.
  std::string tail;
};

/// This boot's id (read once).
const std::string& CurrentBootId();

/// The clocks now, the wall clock read as local.
Reading TakeReading(const LocalTime& local);

/// The journal of a session that begins now with this record.
Journal NewJournal(const StateRecord& record, const Reading& now);
/// Whether the journal belongs to this record (the session it began runs).
bool JournalOf(const Journal& journal, const StateRecord& record);
/// The journal moved on to now. Within one boot the boot clock tells how
/// much time passed: when the wall clock was set between the two readings
/// (the difference of wall and boot clock moved), every instant of this boot
/// in the journal moves with it. A sleep since the last reading is placed in
/// the middle of the awake time between the two readings, so its place errs
/// by at most half the time between them. After a reboot the time from the
/// last reading to the boot counts as down.
Journal AdvanceJournal(const Journal& journal, const Reading& now);
/// How far the wall clock was set since the journal's last reading, in
/// whole seconds; 0 when it was not, or now is another boot's. An instant
/// read now less this is one of the clock the journal's instants are in.
int64_t WallStepSince(const Journal& journal, const Reading& now);

std::string JournalBytes(const Journal& journal);
/// 62 when it is cut short, 13 when an item is none.
int ParseJournal(std::string_view bytes, Journal& journal);
/// 53 when there is none, a read error's code when it cannot be read, else
/// as ParseJournal.
int ReadJournal(Journal& journal);
/// Whether a code of ReadJournal says the journal is there but cannot be read
/// (no permission, an I/O error, no regular file), rather than missing or
/// damaged: a session's figures are then not known and it must stay as it is.
bool JournalUnreadable(int code);
/// Whether it says the journal is there and damaged (empty, cut, garbage,
/// a check sum that does not match: a changed start would book wrong time).
bool JournalDamaged(int code);
/// Where a journal that cannot be used is kept: byte for byte, so that the
/// running session counts as the state file says and the next session has
/// a journal of its own (and a repaired permission does not bring the old
/// session's back). The first free name of VKLAUF.DEF, VKLAUF.DE1 to
/// VKLAUF.DE9, so that every one set aside stays; with all ten taken the
/// newest replaces the one in VKLAUF.DE9, the earliest nine stay.
constexpr const char* JournalAsideName = "VKLAUF.DEF";
constexpr int JournalAsideNames = 10;
/// The name of place n (0 to JournalAsideNames - 1).
std::string JournalAsidePlace(int n);
/// What setting the journal aside did.
struct JournalAside {
  std::string name;       // where it went; "" when it was not moved
  bool replaced = false;  // every place was taken: it replaced the last one's
};
/// Renames a regular file VKLAUF.DAX to the first free place; name "" when
/// there is none or it cannot be moved. Pre: the directory lock is held.
JournalAside SetJournalAside();
/// The line said once for a journal that is damaged or cannot be read,
/// naming where it went.
std::string JournalAsideNotice(int code, const JournalAside& aside);
/// The journal of a session the record holds, begun as the record says (not
/// before this boot), now: for a session whose journal was lost. No
/// checkpoint counts yet, so that a crash books nothing it cannot know.
Journal JournalSince(const StateRecord& record, const Reading& now);

/// The error code of reading the boot id (0: read), and the line said when
/// a session's journal cannot be used for want of it.
int BootIdCode();
std::string BootIdNotice();
/// Where the boot id is read.
constexpr const char* BootIdPath = "/proc/sys/kernel/random/boot_id";
int WriteJournal(const Journal& journal);
/// Removes the journal; nothing when there is none.
void RemoveJournal();

/// Whether the machine slept between two readings of one boot.
bool SleptBetween(const Reading& before, const Reading& now);
/// Under the directory lock: notes in the running session's journal a sleep
/// a program saw as it happened, between its readings before and now, so
/// that the sleep lies where it was, not in the middle of the time since the
/// last checkpoint. Nothing when no session runs; an error code.
int NoteSleep(const Reading& before, const Reading& now);
/// Under the directory lock: notes the running session's progress in the
/// journal; writes nothing when no session runs. A journal that is damaged
/// is set aside (said once) and the record's session gets a new one. 0, or
/// the error code (the boot id that cannot be read: BootIdCode) with the
/// file it concerns.
int Checkpoint(std::string& file);
