#pragma once
// The program-wide values of VELKORS: set once at start-up (or by the year
// menu and the commands named beside them) and read by the commands, the
// status line and the error handler. Nothing here does any work.
#include <cstdint>
#include <string>

/// Which file the next access concerns; the error screen shows it. Set just
/// before every open, read or load; never reset.
extern int ErrorFileIndex;

/// First text item of "vkprint.dax": "L" or "l" means a laser printer.
extern std::string PrinterKind;
/// The printer the printout goes to (1 = the first).
extern int PrinterNumber;

/// Month (1-12) and four-digit year of the system date at start-up; never
/// refreshed, so "Aktuell" keeps showing the start-up month.
extern int StartMonth;
extern std::string StartYear;
/// The month and year the reports show.
extern int SelectedMonth;
extern std::string SelectedYear;

/// Today as DD.MM.YYYY, rebuilt by every status line tick.
extern std::string TodayText;

/// The state file as read at start-up; changes made later by the session
/// programs are not seen.
extern int64_t RecordDay;       // a DayNumber
extern int32_t SessionStart;     // seconds since midnight
extern int32_t DayTotal;         // seconds of closed sessions on RecordDay
extern std::string GrandTotal;   // H:MM:SS
extern int16_t SessionCount;
/// GrandTotal split into its fields.
extern int TotalHours;
extern int TotalMinutes;
extern int TotalSeconds;

/// Help viewer layout: 7 selects 25 rows, 80 the 78-column text width.
extern int HelpScreenKind;
extern int HelpScreenWidth;

/// Countdown: the one-minute warning has been given (1) or not (0).
extern int WarningGiven;

/// Puts every value back to its state before start-up (one of ResetAll's resets).
void ResetGlobals();
