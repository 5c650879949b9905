#pragma once
// What a session start and a session end do to the state record and the
// day list, and the one locked read-change-write of the two files that all
// four session programs run, with the journal of the running session. The
// changes are pure functions of the record, the local time, the machine's
// clocks and the journal, so they are tested without files or a screen.
//
// Two files, one commit. A step appends the days it closes to the day list
// first (fsynced) and replaces the state file last; the state file's rename
// is the step's commit, and the journal follows it. The grand total counts
// every listed day plus the record's day total, and so it must stay through
// any failure or kill at any point: a step that stops between its append
// and its commit leaves its days listed beside the old record. The next step
// that closes the same days finds them at the list's end (a run of rising
// dates from the record's day on) and leaves them as they are: the list only
// grows, so its figures stand. The total then takes the listed figures in
// place of the step's own for those days:
//   total = old total + booked - own figures of the days found listed
//           + the figures of the listed run,
// the last term only when that run came from this very record (its first
// day is the record's, with the record's sessions and at least its day
// total); a run listed before the record was written (the clock set back
// onto a listed day) is in the total already. A failed step changes no
// record, so any number of failed retries reckon the same. A change of both
// files elsewhere follows the same order and rule: the list first, the state
// last, the state's total reckoned from what the list then holds. A session
// end that takes the list's last entry back rewrites the list, so it
// replaces both files together (TOGETHER) instead.
#include <optional>
#include <string>
#include <vector>

#include "booking/ACTIVE.h"
#include "booking/BOOKING.h"
#include "booking/JOURNAL.h"
#include "booking/SESSLOG.h"
#include "timedata/CLOCK.h"
#include "timedata/VKFILES.h"

/// The record to write and the days it closes, in date order.
struct SessionChange {
  StateRecord record;
  std::vector<DayListEntry> closedDays;
  /// false: the clock stands before the record (set back); nothing is written.
  bool writes = true;
  /// The real seconds the session counted.
  int64_t booked = 0;
  /// The stretch of real time it counted, from its start to its end, from
  /// the local day countedFirstDay on; whether the days between were listed.
  Span counted;
  int64_t countedFirstDay = 0;
  bool daysListed = true;
  /// The session's active time on the days it touched, when its watcher
  /// noted any (activeKnown); appended to the active-time day file.
  bool activeKnown = false;
  std::vector<ActiveDay> activeDays;
  /// What becomes of the journal once the record is written.
  enum class JournalUse { Keep, Write, Remove } journalUse = JournalUse::Keep;
  Journal journal;
  /// One line for the user and the system journal, or empty.
  std::string notice;
  /// The list's last entries (this many) went into the change's days (the
  /// record moved back onto a day listed already): the list is written
  /// without them.
  size_t takesListed = 0;
  /// The session's awake stretch on each day it gave time to (when the days
  /// were listed), and its lines for the session log: one for each day the
  /// change gives a figure, in date order.
  std::vector<DayPiece> pieces;
  std::vector<LogLine> logLines;
  /// The record's figures went with the session to the earlier day it truly
  /// began (its date was one a wrong clock showed): that record as it was.
  std::optional<StateRecord> figuresMoved;
};

/// What a step sees: the local time it books to, the machine's clocks now
/// and the journal of the recorded session (null when there is none, or it
/// belongs to another record).
struct SessionNow {
  LocalTime local;
  Reading reading;
  const Journal* journal = nullptr;
  /// The journal of the record even when the boot id cannot be read, which
  /// only the counting of the running session needs: a crash's booking up
  /// to its last checkpoint and a correction go by it.
  const Journal* recorded = nullptr;
  /// Only the figures: the days between the record's and today's are not
  /// listed (the status line asks every second).
  bool figuresOnly = false;
  /// Read only when the session truly began on an earlier day than its
  /// record's (AddListedDay): the day list's last entries (oldest first, a
  /// year of them at most; tailWhole when that is the whole list), the list's
  /// bytes and where each of those entries begins; and the session log's
  /// lines from loggedFrom on (loggedRead: they could be read).
  std::vector<DayListEntry> listedTail;
  std::vector<size_t> listedAt;
  std::string listBytes;
  bool tailWhole = false;
  std::vector<LogLine> logged;
  int64_t loggedFrom = 0;
  bool loggedRead = false;
  /// The error code when that list was there but could not be read: the
  /// session's figures are then not known. The same for the log (logCode).
  int listCode = 0;
  int logCode = 0;
};

/// A new session begins at now; a recorded day before today is closed. A
/// record dated after today (the clock set back) is carried into today: its
/// time and sessions stay, nothing is listed.
SessionChange BeginSession(const StateRecord& old, const LocalTime& now);
/// The session that began at sessionStart on recordDay ends at now: its
/// real length goes to the days it touched, the start day's up to midnight,
/// each whole day between as an entry of its own, today's from midnight.
SessionChange EndSession(const StateRecord& old, const LocalTime& now);
/// The same, with the spans the machine slept during the session left out:
/// a day slept through gets no entry.
SessionChange EndSessionAwake(const StateRecord& old, const LocalTime& now, const std::vector<Span>& slept);

/// A session begins (vkstartx, vkstart "B"). When the journal holds the
/// recorded session with a checkpoint, that session never ended: it is first
/// booked up to its last checkpoint, awake time only, with a notice (taking
/// a listed day back as EndStep does); without a checkpoint it counts
/// nothing, which a notice says too. A new journal begins.
SessionChange BeginStep(const StateRecord& old, const SessionNow& now);
/// The session ends at now.local (vkstop, vkstopx), the slept and down time
/// the journal and the clocks tell left out; the journal goes. This is also
/// what a session end now would book (velkors' status line, `velkor status`).
/// A record that moves back onto the day the session truly began, when the
/// list ends with that day (closed at the start while the clock stood a day
/// ahead), takes that entry back: the day is listed once, with all its time.
/// A day that would then hold more than its real length (the day before
/// was booked in a zone to the east) is mended with the days before it: the
/// pieces the session log holds of them are cut anew at the midnights of the
/// zone in force; where the log does not hold them all, what exceeds a day
/// goes to the day before (taken back too). The sum stays as it was.
SessionChange EndStep(const StateRecord& old, const SessionNow& now);
/// Reads the day list's last entries and the session log's lines of those
/// days into now when the running session truly began on an earlier day
/// than the record's (EndStep may take them back); nothing otherwise, or
/// when the list does not end in whole entries. A list that cannot be read:
/// its error code in now.listCode.
void AddListedDay(SessionNow& now, const StateRecord& record);
/// Whether AddListedDay reads the list now: the running session truly began
/// on an earlier day than the record's.
bool ListedDayMatters(const SessionNow& now, const StateRecord& record);
/// The journal of the record in the current directory, if there is one; the
/// clocks read now. ReadJournal's code goes to journalCode. Without the boot
/// id the journal is not used for the running session (it counts as the
/// record says), only as recorded.
SessionNow SessionNowHere(const StateRecord& record, Journal& storage, int* journalCode = nullptr);

/// A failure: its error code and the file it concerns.
struct SessionError {
  int code = 0;
  std::string file;
};

using SessionStep = SessionChange (*)(const StateRecord&, const SessionNow&);

/// Under the lock of the current directory: reads "VKDATEN.DAX", reads the
/// clock, applies the step and commits it: the closed days (spelled
/// dayList), the state file (its total reckoned by the rule above), the
/// session's active time and the new journal, all or none. Where the step
/// writes only the list and the state file, or a start its new journal
/// over none of the record's, the order above commits it without the cost
/// of a change of several files (the journal first: it names a record that
/// is not there until the state file is); else they go as one change
/// (TOGETHER). A failure before the commit writes nothing; one after it (a
/// change stored but not finished) is a notice, and the step counts as done.
/// A journal that is damaged or cannot be read is set aside (the session
/// counts as the record says), with a notice; no journal is written without
/// the boot id.
/// A given end (a session end typed by the user) is used instead of the
/// clock unless it lies before the start of the session now recorded. The
/// step's notice, if any, goes to notice, after one on a day list that had
/// to be mended before the append (one line each).
SessionError RunSessionStep(SessionStep step, const std::string& dayList, const LocalTime* end = nullptr,
                            std::string* notice = nullptr);

/// The session log's lines of a booked change: for each day it gives a
/// figure (the days it closes and the record's day), the session's piece of
/// it (a line without a stretch where the day got none of its time), with
/// the day's sessions and active time. None for a change that writes nothing.
std::vector<LogLine> ChangeLogLines(const SessionChange& c, PieceKind kind);
/// The lines that open a log with the days a change books onto as they
/// stood before it: the record's day (its time, its sessions but the one now
/// booked) and a listed day taken back; none for a day without time.
std::vector<LogLine> LogBaseLines(const StateRecord& old, const SessionChange& c, const SessionNow& now);

/// When the session recorded began: recordDay at sessionStart.
LocalTime SessionStartOf(const StateRecord& record);
/// When the running session truly began, as a session end now counts it:
/// the journal's start, moved with the wall clock's steps; without a
/// journal, SessionStartOf.
LocalTime StartOfSession(const StateRecord& record, const SessionNow& now);
/// Whether a is before b.
bool LocalTimeBefore(const LocalTime& a, const LocalTime& b);
