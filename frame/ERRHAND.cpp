/*
 * Ends the program, on a failure by way of an error screen. FailOnError passes a non-zero code to
 * ErrorHandler, which runs the registered closers, stops clock and timer, writes the screen and
 * goes on to EndProgram. The closers and the exit hook are shared by the whole process until a
 * reset clears them. ErrorFileIndex must be set before the handler runs, since it picks the
 * message and is printed as the second number.
 */
#include "frame/ERRHAND.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "frame/VKGLOBAL.h"
#include "screen/CP437.h"
#include "screen/MOUSE.h"
#include "screen/OVERLAY.h"
#include "screen/TERMINAL.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"
#include "timedata/RESET.h"

namespace {

void (*gExitHook)(int) = nullptr;
std::vector<void (*)()> gClosers;

struct FileMessage {
  int fileIndex;
  const char* text;
};

// Tested in this order; at most one row matches.
constexpr FileMessage kMessages[] = {
    {1, " ACHTUNG! DIE DATEI 'VKPRINT.DAX' IST NICHT VORHANDEN... "},
    {3, " ACHTUNG! DIE DATEI 'VKTITEL.SCR' IST NICHT VORHANDEN... "},
    {2, " ACHTUNG! DAS PROGRAMM WURDE NOCH NICHT INSTALLIERT...   "},
    {4, " ACHTUNG! DIE DATEI 'VKLISTE.DAX' IST NICHT VORHANDEN... "},
    {5, " ACHTUNG! MIT DEN MONATLICHEN LISTEN STIMMT ETWAS NICHT. "},
    {6, " ACHTUNG! DIE DATEI 'VKZEICH.SCR' IST NICHT VORHANDEN... "},
    {9, " ACHTUNG! DIE DATEI 'VKREAD.TXT' IST NICHT VORHANDEN... "},
};

// A number with its sign position: " 53", "-1".
std::string Signed(int value) {
  std::string text = std::to_string(value);
  if (value >= 0) text.insert(0, 1, ' ');
  return text;
}

void CloseFiles() {
  // The list is emptied before a closer runs, so one that ends in ErrorHandler again or calls
  // ForgetErrorClose meets an empty list, and no closer runs twice.
  std::vector<void (*)()> closers;
  closers.swap(gClosers);
  for (auto* close : closers) close();
}

}  // namespace

const char* ErrorMessageFor(int fileIndex) {
  for (const auto& m : kMessages)
    if (m.fileIndex == fileIndex) return m.text;
  return "";
}

void AtErrorClose(void (*closer)()) {
  for (auto* c : gClosers)
    if (c == closer) return;
  gClosers.push_back(closer);
}

void ForgetErrorClose(void (*closer)()) {
  std::erase(gClosers, closer);
}

void SetProgramExitHook(void (*hook)(int status)) { gExitHook = hook; }

void EndProgram(int status) {
  // Called before ScreenClose, so that a hook that throws leaves the screen open for tests to
  // read.
  if (gExitHook) gExitHook(status);
  ScreenClose();
  std::exit(status);
}

void ErrorHandler(int code) {
  CloseFiles();
  ClockOverlay(1, 72, 23, 0);
  // The status line would otherwise be drawn over the error screen by the
  // last safe point before the program ends.
  TimerEventOff();
  MouseHide();
  SetTextColor(7);
  ClearScreen();
  if (code == 53 && *ErrorMessageFor(ErrorFileIndex)) {
    Locate(13, 10);
    PrintAttr(ErrorMessageFor(ErrorFileIndex), 207);
  }
  Locate(15, 10);
  // With a two-digit code this text fills columns 10 to 36, and the next one starts at 37.
  PrintAttr(Cp437("  ***  │ DOS-FEHLER: ") + Signed(code) + Cp437("  │"), 31);
  Locate(15, 37);
  PrintAttr(" INTERNER FEHLER: " + Signed(ErrorFileIndex) + Cp437("  │  ***  "), 31);
  // The shell's prompt comes below the messages, not over them.
  Locate(17, 1);
  ShowCursor(true);
  EndProgram(1);
}

void FailOnError(int code) {
  if (code != 0) ErrorHandler(code);
}

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll([] {
  gExitHook = nullptr;
  gClosers.clear();
});

}  // namespace
