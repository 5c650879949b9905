#include "session/SESSPROG.h"

#include <cstdio>
#include <string>

#include "screen/CP437.h"
#include "screen/KEYBOARD.h"
#include "screen/TERMINAL.h"
#include "screen/VIDEO.h"
#include "session/DATETIME.h"
#include "timedata/ERRCODES.h"
#include "timedata/NOTICE.h"

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitNoTerminal = 2;

// The text cut or filled with blanks to width characters (code page 437).
std::string Fit(std::string_view utf8, size_t width) {
  std::string s = Cp437(utf8);
  s.resize(width, ' ');
  return s;
}

void DrawAt(int row, int column, std::string_view utf8, int attr) {
  Locate(row, column);
  PrintAttr(Cp437(utf8), attr);
}

// Ends the program the way every program ends: light grey on black, the
// terminal given back; the presenter puts the shell's next line below what
// stays on screen.
int Finish(int code) {
  SetTextColor(7);
  ScreenClose();
  return code;
}

int Fatal(std::string_view program, const SessionError& err) {
  const std::string text = FatalReportText(program, err);
  Locate(24, 1);
  PrintAttr(Fit(text, ScreenCols), 79);
  Finish(ExitFailure);
  std::fprintf(stderr, "%s\n", text.c_str());
  return ExitFailure;
}

int NoTerminal(std::string_view program) {
  std::fprintf(stderr, "%.*s: braucht ein Terminal (Standardeingabe und -ausgabe); nichts wurde geändert.\n",
               static_cast<int>(program.size()), program.data());
  return ExitNoTerminal;
}

void DrawStartPrompt() {
  Locate(24, 1);
  PrintAttr(std::string(ScreenCols, static_cast<char>(Cp437("█")[0])), 2);
  DrawAt(24, 1, "   B > BEGINN     W > WIEDERAUFNAHME ", 47);
  DrawAt(24, 4, "B", 175);
  DrawAt(24, 19, "W", 175);
  DrawAt(24, 50, " *** VEL-KOR Version 2.0 *** ", 47);
  Locate(24, 50);
}

void DrawStartBanner() {
  Locate(24, 1);
  PrintAttr(Fit("   < START >", 23) + Fit("*** VEL-KOR Version 2.0 ***", 33) + Fit("  Sitzung begonnen", 24), 47);
}

void DrawStopXBanner() {
  Locate(24, 1);
  PrintAttr(Fit("   < ENDE >", 20) + Fit("*** VEL-KOR Version 2.0 ***", 35) + Fit("  Sitzung beendet", 25), 79);
}

void DrawStopScreen() {
  DrawAt(12, 1, "           Datum und Uhrzeit mit RETURN bestätigen oder korrigieren!            ", 116);
  Locate(25, 1);
  PrintAttr(Fit("", 17) + Fit("*** VEL-KOR 2.0 ***", 21) + Fit("  Ende der Sitzung: Zeit wird gebucht", 42), 71);
}

enum class StartChoice { Begin, Resume };

StartChoice WaitForStartKey() {
  for (;;) {
    const KeyCode k = ReadKey();
    if (k.ch == 'b' || k.ch == 'B' || k.ch == 13) return StartChoice::Begin;
    if (k.ch == 'w' || k.ch == 'W') return StartChoice::Resume;
  }
}

int Record(std::string_view program, SessionStep step, const char* dayList, const LocalTime* end = nullptr,
           std::string* notice = nullptr) {
  const SessionError err = RunSessionStep(step, dayList, end, notice);
  return err.code ? Fatal(program, err) : 0;
}

// The normal end, then the notices of the session step, a line each (after the screen is given back).
int FinishNoticed(const std::string& notices) {
  Finish(0);
  SayNotice(notices);
  return 0;
}

}  // namespace

std::string FatalReportText(std::string_view program, const SessionError& err) {
  return std::string(program) + ": " + FileMessage(err.code, err.file);
}

int RunVkStart(bool screenOpen) {
  if (!screenOpen) return NoTerminal("vkstart");
  ClearScreen();
  StateRecord record;
  // read once before the question, so that a missing or short file is reported at once
  if (const int rc = ReadStateRecord(record)) return Fatal("vkstart", SessionError{rc, StateFileName});
  DrawStartPrompt();
  if (WaitForStartKey() == StartChoice::Resume) return Finish(0);
  std::string notice;
  if (const int rc = Record("vkstart", BeginStep, DayListUpper, nullptr, &notice)) return rc;
  return FinishNoticed(notice);
}

int RunVkStartX(bool) {
  // without a terminal the file work goes on unseen
  ClearScreen();
  StateRecord record;
  if (const int rc = ReadStateRecord(record)) return Fatal("vkstartx", SessionError{rc, StateFileName});
  DrawStartBanner();
  std::string notice;
  if (const int rc = Record("vkstartx", BeginStep, DayListUpper, nullptr, &notice)) return rc;
  return FinishNoticed(notice);
}

int RunVkStop(bool screenOpen) {
  if (!screenOpen) return NoTerminal("vkstop");
  ClearScreen();
  StateRecord record;
  // the typed end is checked against the session's start; a missing or short file is reported at once
  if (const int rc = ReadStateRecord(record)) return Fatal("vkstop", SessionError{rc, StateFileName});
  Journal journal;
  const LocalTime start = StartOfSession(record, SessionNowHere(record, journal));
  DrawStopScreen();
  Locate(16, 1);
  LocalTime end;
  const bool typed = AskSessionEnd(start, end);
  std::string notice;
  if (const int rc = Record("vkstop", EndStep, DayListLower, typed ? &end : nullptr, &notice)) return rc;
  SetTextColor(7);
  ClearScreen();
  return FinishNoticed(notice);
}

int RunVkStopX(bool) {
  ClearScreen();
  DrawStopXBanner();
  std::string notice;
  if (const int rc = Record("vkstopx", EndStep, DayListLower, nullptr, &notice)) return rc;
  return FinishNoticed(notice);
}
