/*
 * Prepares the program and draws its main screen. StartUp loads the printer kind and the state
 * file into the globals, then takes month, year and today's text from the system date. It must
 * come before TitleScreen, whose top line shows that text and which runs again after every month
 * overview. ErrorFileIndex is set ahead of the file accesses, so that FailOnError reports the file
 * concerned.
 */
#include "main/TITLE.h"

#include <string>

#include "frame/ERRHAND.h"
#include "frame/STATLINE.h"
#include "frame/VKGLOBAL.h"
#include "screen/CP437.h"
#include "screen/MOUSE.h"
#include "screen/VIDEO.h"
#include "timedata/DOSFILE.h"
#include "timedata/TIMEFORM.h"
#include "timedata/TOGETHER.h"
#include "timedata/VKFILES.h"
#include "timedata/RESET.h"

MenuTable MainMenu;

namespace {

constexpr int kAttrCaption = 112;
constexpr int kAttrTop = 23;

void ReadPrinterKind() {
  ErrorFileIndex = 1;
  ItemReader reader;
  FailOnError(OpenItems("vkprint.dax", reader));
  FailOnError(ReadTextItem(reader, PrinterKind));
}

void ReadState() {
  ErrorFileIndex = 2;
  // a correction killed halfway is finished first, so the state and the list agree
  FailOnError(FinishPendingLocked());
  StateRecord record;
  FailOnError(ReadStateRecord(record));
  RecordDay = record.recordDay;
  SessionStart = record.sessionStart;
  DayTotal = record.dayTotal;
  GrandTotal = record.grandTotal;
  SessionCount = record.sessionCount;
  // The text is split once here, so that the status line can add to the fields: "123:04:05" gives
  // 123, 4 and 5.
  TotalTime total = ReadTotal(GrandTotal);
  TotalHours = total.hours;
  TotalMinutes = total.minutes;
  TotalSeconds = total.seconds;
}

void WriteCaptions() {
  PrintAttrAt(7, 34, " VERSION 2.0 ", kAttrCaption);
  PrintAttrAt(19, 25, Cp437(" BETRIEBSZEITMESSUNG FÜR DEN PC "), kAttrCaption);
  PrintAttrAt(21, 29, Cp437(" TAGE, MONATE UND JAHRE "), kAttrCaption);
  PrintAttrAt(24, 1, Cp437("    - Die ALT-Taste und den ersten Buchstaben des gewünschten Menüs drücken -   "), 32);
  PrintAttrAt(25, 1, RepeatCp437("█", 80), 1);
}

void WriteTopLine() {
  // The bar goes first, as the texts below overwrite parts of it.
  PrintAttrAt(1, 1, RepeatCp437("█", 80), 1);
  PrintAttrAt(1, 31, Cp437("│ *** VELKOR *** │"), kAttrTop);
  PrintAttrAt(1, 2, TodayText + Cp437(" │"), kAttrTop);
  // Bar and blank take columns 70 and 71, so the clock starts on 72, where StatusLineTick rewrites
  // it.
  PrintAttrAt(1, 70, Cp437("│ ") + TimeOfDayClock(), kAttrTop);
}

}  // namespace

void StartUp() {
  PrinterNumber = 1;
  HelpScreenKind = 7;
  HelpScreenWidth = 80;
  ReadPrinterKind();
  StatusLineStart();
  ReadState();
  std::string date = SystemDate();
  // The date has the month first: "03-05-1994" gives month 3 and year "1994".
  StartMonth = std::stoi(date.substr(0, 2));
  StartYear = date.substr(6, 4);
  SelectedYear = StartYear;
  SelectedMonth = StartMonth;
  ClearScreen();
  TodayText = ListDate(date);
  ShowCursor(false);
  int status = 0;
  MouseReset(status);
  MouseTextCursor(-2, 4);
  MouseSetPos(1, 1);
}

void TitleScreen() {
  ErrorFileIndex = 3;
  FailOnError(LoadScreenImage("vktitel.scr", true));
  MouseShow();
  WriteCaptions();
  Locate(13, 41);
  ShowCursor(true);
  // Emptied first, because TitleScreen runs repeatedly and refills the same table.
  MainMenu = MenuTable{};
  FillMainMenu(MainMenu);
  MenuInit(MainMenu);
  WriteTopLine();
  // The writers above placed the cursor; the first frame shows it where it rests.
  Locate(13, 41);
}

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll([] { MainMenu = MenuTable{}; });

}  // namespace
