/*
 * Checks PlanCorrection with two tables of cases, building its input in memory so that the day
 * list, the state record and both logs are plain strings. The first table compares the refusal or
 * the new line of the correction log; the second compares the session log after the change, or the
 * message of a refusal. Both tests take the same path: set the zone, fill the input from the row,
 * put together a clock reading and a matching journal, plan, compare. The zone has to be set
 * before a local time is turned into an epoch, because that step depends on TZ. TZ is state of the
 * whole process, so it is put back when a case ends.
 */
#include "cli/CORRECT.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "booking/BOOKING.h"
#include "booking/JOURNAL.h"

namespace {

// Sets TZ for one case and puts the one before back.
struct Zone {
  // The old value is copied into a string because setenv may overwrite the storage getenv pointed
  // to. A null pointer must not reach std::string, so an unset TZ is stored as "" and told apart
  // by had.
  explicit Zone(const char* tz) : had(std::getenv("TZ") != nullptr), saved(had ? std::getenv("TZ") : "") {
    setenv("TZ", tz, 1);
    // localtime_r need not look at TZ again by itself, so the C library is told of the change at
    // once.
    tzset();
  }
  // Being a destructor, it also runs when an ASSERT leaves the test early, so one failed case does
  // not shift the zone of the next.
  ~Zone() {
    // An unset TZ must become unset again: an empty TZ is a value of its own and need not mean the
    // system's zone.
    if (had) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  // Must stay declared before saved: members are initialised in the order of their declaration,
  // and the initialiser of saved reads had.
  bool had;
  std::string saved;
};

// Takes the fields as they are, without a range check or a conversion, so the tables can be built
// before a case has chosen its zone.
LocalTime At(int y, int mo, int d, int h, int mi, int s) {
  LocalTime t;
  t.year = y, t.month = mo, t.day = d, t.hour = h, t.minute = mi, t.second = s;
  return t;
}

// Builds a state record from a date with the month first, the session's start in seconds after
// midnight, the day's booked seconds, the grand total as text and the day's sessions.
// State("12-26-2026", 28800, 3600, "123:04:05", 2) is 26.12.2026 with a start at 08:00:00 and
// 01:00:00/2 booked. The count takes in a running session whose time is not booked yet, so a first
// session still running is 0 seconds and count 1.
StateRecord State(const char* date, int32_t start, int32_t day, const char* total, int16_t count) {
  int64_t recordDay = 0;
  // EXPECT and not ASSERT, since ASSERT returns without a value and this function has to return a
  // record. The date is streamed because the tables call this before a test runs, when no case
  // name would point to the bad row.
  EXPECT_TRUE(ParseSystemDate(date, recordDay)) << date;
  return StateRecord{recordDay, start, day, total, count};
}

// Three lines per day, the oldest day first: 23.12. has 05:00:00/2 and 24.12. has 02:00:00/1.
// 25.12. is left out on purpose, so a case that books on it shows "-" as the old figure.
const char* const kList = "23.12.2026\r\n05:00:00\r\n 2 \r\n24.12.2026\r\n02:00:00\r\n 1 \r\n";

// The correction log after one add of 24.12. from 08:00 to 10:00. Rows that use it also need a day
// list with 02:00:00/1 for that day and a total of 2:00:00, so that the files agree with what the
// line says it left behind.
const char* const kAdded =
    "1 | 26.12.2026 11:00:00 | add 24.12.2026 08:00:00 10:00:00 | 24.12.2026 - -> 02:00:00/1 | gesamt 0:00:00 -> "
    "2:00:00\r\n";

// One row is the files as read, the clock, the request and the expected outcome. The fields are
// filled by position, so a new field in the middle shifts each row of the table.
struct Case {
  const char* what;
  const char* tz;
  StateRecord state;
  const char* list;
  const char* log;
  // When false, the input gets no journal, though the state record still carries a start time; the
  // start alone does not make a session run.
  bool running;  // a session runs since the record's start
  // Wall-clock time in the row's zone. It also bounds what the current day can hold: at 04:00:00 a
  // set to 04:00:01 is refused.
  LocalTime now;
  // Braces give command, words, then force; a row that leaves force out gets false.
  CorrectRequest request;
  int status;
  const char* message;  // the refusal, or the log line after "1 | when | "
};

// Worked row over midnight: 25.12. 22:00:00 to 26.12. 01:30:00 gives 02:00:00/1 to the first day
// and adds 01:30:00 and one session to the second, 01:00:00/2 to 02:30:00/3; the total grows by
// 3:30:00, from 123:04:05 to 126:34:05. With a running session its open share counts toward the
// day's length: begun at 01:00, now 23:00, it holds 22 hours, so a set to 01:00:01 makes 23:00:01
// and is refused. Pieces that only touch do not overlap: 10:00 to 11:00 fits after 08:00 to 10:00.
const Case kCases[] = {
    {"a listed day gets a morning", "UTC", State("12-26-2026", 28800, 3600, "123:04:05", 2), kList, "", false,
     At(2026, 12, 26, 12, 0, 0), {"add", {"24.12.2026", "08:00:00", "12:00:00"}}, CorrectOk,
     "add 24.12.2026 08:00:00 12:00:00 | 24.12.2026 02:00:00/1 -> 06:00:00/2 | gesamt 123:04:05 -> 127:04:05"},
    {"a session over midnight: the start day, then the state file's day", "UTC",
     State("12-26-2026", 28800, 3600, "123:04:05", 2), kList, "", false, At(2026, 12, 26, 12, 0, 0),
     {"add", {"25.12.2026", "22:00:00", "26.12.2026", "01:30:00"}}, CorrectOk,
     "add 25.12.2026 22:00:00 26.12.2026 01:30:00 | 25.12.2026 - -> 02:00:00/1 | 26.12.2026 01:00:00/2 -> "
     "02:30:00/3 | gesamt 123:04:05 -> 126:34:05"},
    {"the autumn day has 25 hours", "Europe/Berlin", State("10-26-2026", 0, 0, "10:00:00", 0), "", "", false,
     At(2026, 10, 26, 12, 0, 0), {"set", {"25.10.2026", "25:00:00", "1"}}, CorrectOk,
     "set 25.10.2026 25:00:00 1 | 25.10.2026 - -> 25:00:00/1 | gesamt 10:00:00 -> 35:00:00"},
    {"a whole autumn day booked from midnight to midnight", "Europe/Berlin", State("10-26-2026", 0, 0, "0", 0), "",
     "", false, At(2026, 10, 26, 12, 0, 0), {"add", {"25.10.2026", "00:00:00", "24:00:00"}}, CorrectOk,
     "add 25.10.2026 00:00:00 24:00:00 | 25.10.2026 - -> 25:00:00/1 | gesamt 0:00:00 -> 25:00:00"},
    {"more than the spring day's 23 hours", "Europe/Berlin", State("03-30-2026", 0, 0, "0", 0), "", "", false,
     At(2026, 3, 30, 12, 0, 0), {"set", {"29.03.2026", "23:00:01", "1"}}, CorrectRefused,
     "29.03.2026 hätte 23:00:01, der Tag hat nur 23:00:00"},
    {"a time the spring night skips", "Europe/Berlin", State("03-30-2026", 0, 0, "0", 0), "", "", false,
     At(2026, 3, 30, 12, 0, 0), {"add", {"29.03.2026", "02:30:00", "04:00:00"}}, CorrectRefused,
     "02:30:00 gibt es am 29.03.2026 nicht (Zeitumstellung)"},
    {"a date in the future", "UTC", State("12-26-2026", 0, 0, "0", 0), "", "", false, At(2026, 12, 26, 12, 0, 0),
     {"set", {"27.12.2026", "01:00:00", "1"}}, CorrectRefused, "Datum 27.12.2026 liegt in der Zukunft"},
    {"an end later than now", "UTC", State("12-26-2026", 0, 0, "0", 0), "", "", false, At(2026, 12, 26, 12, 0, 0),
     {"add", {"26.12.2026", "11:00:00", "12:00:01"}}, CorrectRefused, "das Ende 12:00:01 liegt in der Zukunft"},
    {"an end before the start", "UTC", State("12-26-2026", 0, 0, "0", 0), "", "", false, At(2026, 12, 26, 12, 0, 0),
     {"add", {"24.12.2026", "10:00:00", "09:00:00"}}, CorrectRefused, "das Ende liegt nicht nach dem Beginn"},
    {"a day after the state file's", "UTC", State("12-20-2026", 0, 0, "0", 0), "", "", false,
     At(2026, 12, 26, 12, 0, 0), {"add", {"24.12.2026", "08:00:00", "09:00:00"}}, CorrectRefused,
     "24.12.2026 liegt nach dem zuletzt erfassten Tag 20.12.2026; erst eine Sitzung beginnen"},
    {"over the running session", "UTC", State("12-26-2026", 36000, 0, "0", 1), "", "", true,
     At(2026, 12, 26, 12, 0, 0), {"add", {"26.12.2026", "09:00:00", "10:30:00"}}, CorrectRefused,
     "überschneidet die laufende Sitzung seit 26.12.2026 10:00:00; mit --force trotzdem buchen"},
    {"over the running session with --force", "UTC", State("12-26-2026", 36000, 0, "0", 1), "", "", true,
     At(2026, 12, 26, 12, 0, 0), {"add", {"26.12.2026", "09:00:00", "10:30:00"}, true}, CorrectOk,
     "add 26.12.2026 09:00:00 10:30:00 --force | 26.12.2026 00:00:00/1 -> 01:30:00/2 | gesamt 0:00:00 -> 1:30:00"},
    {"the running session's share counts for the day's length", "UTC", State("12-26-2026", 3600, 0, "0", 1), "", "",
     true, At(2026, 12, 26, 23, 0, 0), {"set", {"26.12.2026", "01:00:01", "1"}}, CorrectRefused,
     "26.12.2026 hätte 23:00:01, der Tag hat bisher nur 23:00:00"},
    {"today holds no more than the time since its midnight", "UTC", State("12-26-2026", 0, 3600, "1:00:00", 1), "",
     "", false, At(2026, 12, 26, 4, 0, 0), {"set", {"26.12.2026", "04:00:01", "2"}}, CorrectRefused,
     "26.12.2026 hätte 04:00:01, der Tag hat bisher nur 04:00:00"},
    {"the state file's day taken out while a session runs", "UTC", State("12-26-2026", 36000, 7200, "9:00:00", 3),
     "", "", true, At(2026, 12, 26, 12, 0, 0), {"remove", {"26.12.2026"}}, CorrectOk,
     "remove 26.12.2026 | 26.12.2026 02:00:00/3 -> 00:00:00/1 | gesamt 9:00:00 -> 7:00:00"},
    {"a grand total past 99999:59:59", "UTC", State("12-26-2026", 0, 0, "99999:00:00", 0), kList, "", false,
     At(2026, 12, 26, 12, 0, 0), {"set", {"24.12.2026", "03:00:00", "1"}}, CorrectRefused,
     "die Gesamtzeit hätte 100000:00:00, höchstens 99999:59:59"},
    {"a grand total below zero (a total set by hand)", "UTC", State("12-26-2026", 0, 0, "1:00:00", 0), kList, "",
     false, At(2026, 12, 26, 12, 0, 0), {"remove", {"23.12.2026"}}, CorrectRefused,
     "die Gesamtzeit würde kleiner als null"},
    {"a day that is not listed", "UTC", State("12-26-2026", 0, 0, "0", 0), kList, "", false,
     At(2026, 12, 26, 12, 0, 0), {"remove", {"22.12.2026"}}, CorrectRefused, "für 22.12.2026 ist nichts gebucht"},
    {"the state file's day listed by a session end that was killed", "UTC", State("12-26-2026", 0, 3600, "0", 1),
     "26.12.2026\r\n01:00:00\r\n 1 \r\n", "", false, At(2026, 12, 26, 12, 0, 0), {"remove", {"26.12.2026"}},
     CorrectRefused,
     "26.12.2026 steht schon in der Tagesliste (ein Sitzungsende wurde abgebrochen); erst eine Sitzung beginnen"},
    {"no date", "UTC", State("12-26-2026", 0, 0, "0", 0), "", "", false, At(2026, 12, 26, 12, 0, 0),
     {"remove", {"31.02.2026"}}, CorrectRefused, "ungültiges Datum „31.02.2026“ (erwartet: TT.MM.JJJJ oder JJJJ-MM-TT)"},
    {"no date either way", "UTC", State("12-26-2026", 0, 0, "0", 0), "", "", false, At(2026, 12, 26, 12, 0, 0),
     {"remove", {"2026-02-31"}}, CorrectRefused, "ungültiges Datum „2026-02-31“ (erwartet: TT.MM.JJJJ oder JJJJ-MM-TT)"},
    {"a date before a DOS clock's first day", "UTC", State("12-26-2026", 0, 0, "0", 0), "", "", false,
     At(2026, 12, 26, 12, 0, 0), {"remove", {"1979-12-31"}}, CorrectRefused,
     "ungültiges Datum „1979-12-31“ (erwartet: TT.MM.JJJJ oder JJJJ-MM-TT)"},
    // dates as the reports write them: the same days, the messages in the form typed
    {"a session over midnight in ISO dates", "UTC", State("12-26-2026", 28800, 3600, "123:04:05", 2), kList, "",
     false, At(2026, 12, 26, 12, 0, 0), {"add", {"2026-12-25", "22:00:00", "2026-12-26", "01:30:00"}}, CorrectOk,
     "add 2026-12-25 22:00:00 2026-12-26 01:30:00 | 25.12.2026 - -> 02:00:00/1 | 26.12.2026 01:00:00/2 -> "
     "02:30:00/3 | gesamt 123:04:05 -> 126:34:05"},
    {"a day after the state file's in ISO dates", "UTC", State("12-20-2026", 0, 0, "0", 0), "", "", false,
     At(2026, 12, 26, 12, 0, 0), {"remove", {"2026-12-24"}}, CorrectRefused,
     "2026-12-24 liegt nach dem zuletzt erfassten Tag 2026-12-20; erst eine Sitzung beginnen"},
    {"a time the spring night skips in ISO dates", "Europe/Berlin", State("03-30-2026", 0, 0, "0", 0), "", "", false,
     At(2026, 3, 30, 12, 0, 0), {"add", {"2026-03-29", "02:30:00", "04:00:00"}}, CorrectRefused,
     "02:30:00 gibt es am 2026-03-29 nicht (Zeitumstellung)"},
    {"the same session added twice, once in ISO dates", "UTC", State("12-26-2026", 0, 0, "2:00:00", 0),
     "24.12.2026\r\n02:00:00\r\n 1 \r\n",
     "1 | 26.12.2026 11:00:00 | add 2026-12-24 08:00:00 10:00:00 | 24.12.2026 - -> 02:00:00/1 | gesamt 0:00:00 -> "
     "2:00:00\r\n",
     false, At(2026, 12, 26, 12, 0, 0), {"add", {"24.12.2026", "09:30:00", "11:00:00"}}, CorrectRefused,
     "überschneidet die Sitzung der Korrektur 1 (add 2026-12-24 08:00:00 10:00:00); mit --force trotzdem buchen"},
    {"nothing to undo", "UTC", State("12-26-2026", 0, 0, "0", 0), "", "", false, At(2026, 12, 26, 12, 0, 0),
     {"undo", {}}, CorrectRefused, "keine Korrektur rückgängig zu machen"},
    {"undo after the day shrank below what was added", "UTC", State("12-26-2026", 0, 0, "0", 0),
     "24.12.2026\r\n01:00:00\r\n 1 \r\n", "1 | 26.12.2026 11:00:00 | add 24.12.2026 08:00:00 10:00:00 | "
     "24.12.2026 - -> 02:00:00/1 | gesamt 0:00:00 -> 2:00:00\r\n", false, At(2026, 12, 26, 12, 0, 0),
     {"undo", {}}, CorrectRefused, "24.12.2026 wurde seit Korrektur 1 geändert: nicht rückgängig zu machen"},
    {"a time without a session", "UTC", State("12-26-2026", 0, 0, "0", 0), kList, "", false,
     At(2026, 12, 26, 12, 0, 0), {"set", {"24.12.2026", "01:00:00", "0"}}, CorrectRefused,
     "eine Zeit ohne Sitzung: mindestens 1 Sitzung"},
    {"the same session added twice", "UTC", State("12-26-2026", 0, 0, "2:00:00", 0),
     "24.12.2026\r\n02:00:00\r\n 1 \r\n", kAdded, false, At(2026, 12, 26, 12, 0, 0),
     {"add", {"24.12.2026", "09:30:00", "11:00:00"}}, CorrectRefused,
     "überschneidet die Sitzung der Korrektur 1 (add 24.12.2026 08:00:00 10:00:00); mit --force trotzdem buchen"},
    {"an added session whose day was set since", "UTC", State("12-26-2026", 0, 0, "1:00:00", 0),
     "24.12.2026\r\n01:00:00\r\n 1 \r\n",
     "1 | 26.12.2026 11:00:00 | add 24.12.2026 08:00:00 10:00:00 | 24.12.2026 - -> 02:00:00/1 | gesamt 0:00:00 -> "
     "2:00:00\r\n2 | 26.12.2026 11:10:00 | set 24.12.2026 01:00:00 1 | 24.12.2026 02:00:00/1 -> 01:00:00/1 | "
     "gesamt 2:00:00 -> 1:00:00\r\n",
     false, At(2026, 12, 26, 12, 0, 0), {"add", {"24.12.2026", "09:00:00", "10:00:00"}}, CorrectOk,
     "add 24.12.2026 09:00:00 10:00:00 | 24.12.2026 01:00:00/1 -> 02:00:00/2 | gesamt 1:00:00 -> 2:00:00"},
    {"the same session added twice with --force", "UTC", State("12-26-2026", 0, 0, "2:00:00", 0),
     "24.12.2026\r\n02:00:00\r\n 1 \r\n", kAdded, false, At(2026, 12, 26, 12, 0, 0),
     {"add", {"24.12.2026", "09:00:00", "11:00:00"}, true}, CorrectOk,
     "add 24.12.2026 09:00:00 11:00:00 --force | 24.12.2026 02:00:00/1 -> 04:00:00/2 | gesamt 2:00:00 -> 4:00:00"},
    {"a session right after an added one", "UTC", State("12-26-2026", 0, 0, "2:00:00", 0),
     "24.12.2026\r\n02:00:00\r\n 1 \r\n", kAdded, false, At(2026, 12, 26, 12, 0, 0),
     {"add", {"24.12.2026", "10:00:00", "11:00:00"}}, CorrectOk,
     "add 24.12.2026 10:00:00 11:00:00 | 24.12.2026 02:00:00/1 -> 03:00:00/2 | gesamt 2:00:00 -> 3:00:00"},
};

// GoogleTest finds this by the namespace of its argument, so it has to stay beside Case. Without
// it a failure would show the row as raw bytes instead of its title.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class CorrectPlanTest : public ::testing::TestWithParam<Case> {};

TEST_P(CorrectPlanTest, RefusesOrLogs) {
  const Case& c = GetParam();
  // Must come before SessionStartOf and EpochOfReading below; the Berlin rows rely on the changes
  // of the clock in that zone.
  Zone zone(c.tz);
  CorrectInput in;
  in.state = c.state;
  in.listBytes = c.list;
  in.logBytes = c.log;
  in.now.local = c.now;
  const LocalTime begun = SessionStartOf(c.state);
  // Built for each row, but handed over only when a session runs. The input keeps its address, so
  // it has to live until the plan is made.
  const Journal journal = NewJournal(c.state, Reading{"boot", EpochOfReading(begun), 1000, 1000});
  const int64_t since = EpochOfReading(c.now) - EpochOfReading(begun);
  // Both counters move on by exactly the wall-clock span, on the base of 1000 the journal began
  // with, and the boot text is the same, so the clocks agree with each other. A start at 10:00 and
  // a clock at 12:00 give 7200 seconds and counters of 7201000.
  in.now.reading = Reading{"boot", EpochOfReading(c.now), 1000 + since * 1000, 1000 + since * 1000};
  // Both pointers name the same journal, so what runs and what was recorded do not differ in these
  // cases.
  if (c.running) in.now.journal = in.now.recorded = &journal;
  const CorrectPlan p = PlanCorrection(c.request, in);
  EXPECT_EQ(p.status, c.status);
  if (c.status == CorrectOk) {
    // Finds the second separator. In "1 | 26.12.2026 12:00:00 | add ..." the first is at 1, the
    // search goes on at 4, the second is at 23, and the text compared starts at 26. The number and
    // the time are thus left out of the comparison.
    const size_t words = p.message.find(" | ", p.message.find(" | ") + 3);
    EXPECT_EQ(p.message.substr(words + 3), c.message);
    // The log only grows: the earlier lines stay byte for byte, and the message is the new line
    // without its CR LF.
    EXPECT_EQ(p.logBytes, std::string(c.log) + p.message + "\r\n");
    // Holds even for a remove of the state file's day, which clears the booked time but keeps the
    // running session and its count of 1.
    EXPECT_EQ(p.state.sessionStart, c.state.sessionStart);  // the running session stays as it began
  } else {
    // A refusal has no number or time in front, so the whole text is compared.
    EXPECT_EQ(p.message, c.message);
  }
}

// The cases are named by their index in the table, so a row put in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Cases, CorrectPlanTest, ::testing::ValuesIn(kCases));

// What a correction writes into the session log, and what of it it reads:
// the log's lines after it, or the refusal.
struct LogCase {
  // These rows carry no zone and no clock: the test fixes both, UTC and 26.12.2026 12:00:00, so
  // "today" is the state record's day.
  const char* what;
  StateRecord state;
  const char* list;
  // Gives the new change its number: with "" it is 1, and that number ends the lines the change
  // writes into the session log.
  const char* audit;  // VKKORR.DAX
  const char* log;    // VKSITZ.DAX before
  bool running;
  CorrectRequest request;
  int status;
  const char* after;  // the log after, or the message of a refusal
};

// A piece line has the day, start and end with their offset, the seconds, the session's place in
// its day, the kind of entry and, for a correction, its number. Lines that set a day's figure have
// "-" for start and end, and the day's count instead of a place.
const char* const kRecorded = "2026-12-24 2026-12-24T08:00:00+00:00 2026-12-24T10:00:00+00:00 7200 - 1 recorded\r\n";

// The import row shows the cut: its second span runs from 23.12. 20:30 to 24.12. 01:00, but 24.12.
// is the first day already known, so only the 12600 seconds up to midnight are booked and the last
// hour is dropped. In the set row the recorded piece stays in the log; the later set line replaces
// its figure. In the remove row the state file counts 3 sessions and the log 2, since the running
// one enters the log only when it ends.
const LogCase kLogCases[] = {
    {"a day the log did not give gets its figures first", State("12-26-2026", 0, 0, "9:00:00", 0), kList, "", "",
     false, {"add", {"24.12.2026", "13:00:00", "14:00:00"}}, CorrectOk,
     "2026-12-24 - - 7200 - 1 set 1\r\n"
     "2026-12-24 2026-12-24T13:00:00+00:00 2026-12-24T14:00:00+00:00 3600 - 2 added 1\r\n"},
    {"over midnight a piece on each day, counted there", State("12-26-2026", 0, 3600, "9:00:00", 1), "", "", "",
     false, {"add", {"25.12.2026", "23:00:00", "26.12.2026", "01:00:00"}}, CorrectOk,
     "2026-12-25 2026-12-25T23:00:00+00:00 2026-12-26T00:00:00+00:00 3600 - 1 added 1\r\n"
     "2026-12-26 - - 3600 - 1 set 1\r\n"
     "2026-12-26 2026-12-26T00:00:00+00:00 2026-12-26T01:00:00+00:00 3600 - 2 added 1\r\n"},
    {"a piece the log holds is not booked twice", State("12-26-2026", 0, 0, "2:00:00", 0),
     "24.12.2026\r\n02:00:00\r\n 1 \r\n", "", kRecorded, false, {"add", {"24.12.2026", "09:59:00", "11:00:00"}},
     CorrectRefused,
     "überschneidet die Sitzung vom 24.12.2026 08:00:00 bis 24.12.2026 10:00:00 (erfasst); mit --force trotzdem buchen"},
    {"a set day's pieces no longer count", State("12-26-2026", 0, 0, "2:00:00", 0),
     "24.12.2026\r\n02:00:00\r\n 1 \r\n", "", kRecorded, false, {"set", {"24.12.2026", "01:00:00", "1"}}, CorrectOk,
     "2026-12-24 2026-12-24T08:00:00+00:00 2026-12-24T10:00:00+00:00 7200 - 1 recorded\r\n"
     "2026-12-24 - - 3600 - 1 set 1\r\n"},
    {"the state file's day taken out while a session runs: the log counts it once it ends",
     State("12-26-2026", 36000, 7200, "9:00:00", 3), "", "", "2026-12-26 - - 7200 - 2 set\r\n", true,
     {"remove", {"26.12.2026"}}, CorrectOk, "2026-12-26 - - 7200 - 2 set\r\n2026-12-26 - - 0 - 0 removed 1\r\n"},
    {"an undo takes out what the change wrote", State("12-26-2026", 0, 0, "4:00:00", 0),
     "24.12.2026\r\n04:00:00\r\n 2 \r\n",
     "1 | 26.12.2026 11:00:00 | add 24.12.2026 13:00:00 15:00:00 | 24.12.2026 02:00:00/1 -> 04:00:00/2 | gesamt 2:00:00 "
     "-> 4:00:00\r\n",
     "2026-12-24 2026-12-24T08:00:00+00:00 2026-12-24T10:00:00+00:00 7200 - 1 recorded\r\n"
     "2026-12-24 2026-12-24T13:00:00+00:00 2026-12-24T15:00:00+00:00 7200 - 2 added 1\r\n",
     false, {"undo", {}}, CorrectOk, kRecorded},
    {"the use of another record goes to the days before the first one known, cut at its midnight",
     State("12-26-2026", 0, 0, "2:00:00", 0), "24.12.2026\r\n02:00:00\r\n 1 \r\n", "", kRecorded, false,
     {"import", {"--wtmp", "w"}, false, {{1797973200, 1797973200 + 3600}, {1798057800, 1798074000}}},
     CorrectOk,
     "2026-12-22 2026-12-22T21:00:00+00:00 2026-12-22T22:00:00+00:00 3600 - 1 imported 1\r\n"
     "2026-12-23 2026-12-23T20:30:00+00:00 2026-12-24T00:00:00+00:00 12600 - 1 imported 1\r\n"
     "2026-12-24 2026-12-24T08:00:00+00:00 2026-12-24T10:00:00+00:00 7200 - 1 recorded\r\n"},
    {"a damaged log is not written over", State("12-26-2026", 0, 0, "0", 0), "", "", "2026-12-24 nonsense\r\n", false,
     {"set", {"26.12.2026", "00:00:00", "0"}}, CorrectFileError, "VKSITZ.DAX, Zeile 1"},
};

void PrintTo(const LogCase& c, std::ostream* os) { *os << c.what; }

class CorrectLogTest : public ::testing::TestWithParam<LogCase> {};

// The request goes through the same planning as in the first test, but what is compared is the
// whole session log, so a lost, doubled or reordered line shows up.
TEST_P(CorrectLogTest, WritesTheSessionLogInTheSameChange) {
  const LogCase& c = GetParam();
  // Has to be UTC, as the expected lines spell out the offset +00:00 and the imported spans are
  // cut at midnight of this zone.
  Zone zone("UTC");
  CorrectInput in;
  in.state = c.state;
  in.listBytes = c.list;
  in.logBytes = c.audit;
  in.sessionLogBytes = c.log;
  in.now.local = At(2026, 12, 26, 12, 0, 0);
  const LocalTime begun = SessionStartOf(c.state);
  const Journal journal = NewJournal(c.state, Reading{"boot", EpochOfReading(begun), 1000, 1000});
  const int64_t since = EpochOfReading(in.now.local) - EpochOfReading(begun);
  in.now.reading = Reading{"boot", EpochOfReading(in.now.local), 1000 + since * 1000, 1000 + since * 1000};
  if (c.running) in.now.journal = in.now.recorded = &journal;
  const CorrectPlan p = PlanCorrection(c.request, in);
  // Stops here on a wrong status, because the next line picks the text to compare by the expected
  // status. The message is printed to show why a plan was refused.
  ASSERT_EQ(p.status, c.status) << p.message;
  // The field after has two meanings: the full log when the change stands, otherwise the message,
  // also for the file error of a damaged log.
  EXPECT_EQ(c.status == CorrectOk ? p.sessionLogBytes : p.message, c.after);
}

// The prefix may be the same as above because the fixture differs, which keeps the full test names
// apart.
INSTANTIATE_TEST_SUITE_P(Cases, CorrectLogTest, ::testing::ValuesIn(kLogCases));

}  // namespace
