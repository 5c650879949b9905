#include "main/STATLINE.h"

#include "main/VKGLOBAL.h"
#include "screen/CP437.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"
#include "timedata/TIMEFORM.h"

namespace {

constexpr int kAttrLine = 23;

std::string Signed(int value) {
  std::string text = std::to_string(value);
  if (value >= 0) text.insert(0, 1, ' ');
  return text;
}

}  // namespace

std::string StatusLineText(const LocalTime& t) {
  int32_t now = TimeOfDaySeconds(t);
  int32_t session, today;
  if (SystemDate(t) != RecordDate) {
    // The session began the day before; today counts from midnight. Only
    // one midnight is assumed, however many days have passed.
    session = now + 86400 - SessionStart;
    today = now;
  } else {
    session = now - SessionStart;
    today = session + DayTotal;
  }
  TotalTime total = AddSessionToTotal({TotalHours, TotalMinutes, TotalSeconds}, session);
  return Cp437("  Aktuell: ") + SecondsToClock(session) + Cp437(" │") + "  " + "Heute: " +
         SecondsToClock(today) + Cp437(" │") + "  Sitzung:" + Signed(SessionCount) + Cp437("  │") +
         "  Gesamtzeit: " + FormatTotal(total);
}

void StatusLineTick() {
  LocalTime t = ClockNow();
  std::string line = StatusLineText(t);
  TodayText = ListDate(SystemDate(t));
  // The cursor goes back where it was, so that the frame that shows the new
  // figures does not also show it jumping to the last row and back.
  int row = Video().cursorRow, column = Video().cursorCol;
  Locate(1, 72);
  PrintAttr(SecondsToClock(TimeOfDaySeconds(t)), kAttrLine);
  Locate(25, 1);
  PrintAttr(line, kAttrLine);
  Locate(row, column);
}

void StatusLineStart() {
  TimerEventSet(1, StatusLineTick);
  TimerEventOn();
}
