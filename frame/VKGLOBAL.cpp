/*
 * Defines the program-wide values with their initial contents. ResetGlobals repeats the same
 * contents, so a value added or changed here must be changed there too.
 */
#include "frame/VKGLOBAL.h"
#include "timedata/RESET.h"

int ErrorFileIndex = 0;
std::string PrinterKind;
int PrinterNumber = 1;
int StartMonth = 1;
std::string StartYear;
int SelectedMonth = 1;
std::string SelectedYear;
std::string TodayText;
int64_t RecordDay = 0;
int32_t SessionStart = 0;
int32_t DayTotal = 0;
std::string GrandTotal;
int16_t SessionCount = 0;
int TotalHours = 0;
int TotalMinutes = 0;
int TotalSeconds = 0;
int HelpScreenKind = 7;
int HelpScreenWidth = 80;
int WarningGiven = 0;

void ResetGlobals() {
  ErrorFileIndex = 0;
  PrinterKind.clear();
  PrinterNumber = 1;
  StartMonth = SelectedMonth = 1;
  StartYear.clear();
  SelectedYear.clear();
  TodayText.clear();
  RecordDay = 0;
  SessionStart = DayTotal = 0;
  GrandTotal.clear();
  SessionCount = 0;
  TotalHours = TotalMinutes = TotalSeconds = 0;
  HelpScreenKind = 7;
  HelpScreenWidth = 80;
  WarningGiven = 0;
}

namespace {

// Nothing reads the constant; its initializer is there to register ResetGlobals with ResetOnAll
// during static initialization.
[[maybe_unused]] const bool gResetAdded = ResetOnAll(ResetGlobals);

}  // namespace
