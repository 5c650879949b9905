/*
 * Loads a picture once, then writes 34 clock times over it on each pass of a loop until a leaving
 * input comes. Each time is the current time of day moved by the offset in WorldPlaces, which also
 * gives its cell on the screen. PollInput sets the pace, returning on input or at the next tick.
 */
#include "tools/WELTZEIT.h"

#include <string>

#include "frame/ERRHAND.h"
#include "frame/VKGLOBAL.h"
#include "screen/CP437.h"
#include "screen/MOUSE.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"
#include "timedata/TIMEFORM.h"

namespace {

constexpr int32_t kDay = 86400;
constexpr int32_t H(int hours) { return hours * 3600; }

// The rounded time of day reaches 86400 in the last half second; a place's
// clock shows that as midnight, never as 24:00:00.
int32_t Now() { return TimeOfDaySeconds() % kDay; }

void ShowTimes() {
  std::string texts[34];
  for (int i = 0; i < 34; ++i) texts[i] = SecondsToClock(PlaceTime(Now(), WorldPlaces[i].offsetSeconds));
  ShowCursor(false);
  for (int i = 0; i < 34; ++i) {
    const WorldPlace& p = WorldPlaces[i];
    PrintAttrAt(p.row, p.column, texts[i], 112);
    // The place at row 11, column 30 has offset 0, so its text also serves as the local clock in
    // the top line.
    if (p.row == 11 && p.column == 30) PrintAttrAt(1, 72, texts[i], 23);
  }
}

}  // namespace

const WorldPlace WorldPlaces[34] = {
    {5, 30, H(1)},   {6, 30, H(-4)},  {7, 30, H(9)},   {8, 30, H(0)},   {9, 30, H(-4)},  {10, 30, H(0)},
    {11, 30, H(0)},  {12, 30, H(-1)}, {13, 30, H(-1)}, {14, 30, H(0)},  {15, 30, H(7)},  {16, 30, H(5)},
    {17, 30, H(8)},  {18, 30, H(1)},  {19, 30, H(0)},  {20, 30, H(8)},  {21, 30, H(-6)},
    {5, 64, H(-9)},  {6, 64, H(-6)},  {7, 64, H(7)},   {8, 64, H(11)},  {9, 64, H(0)},   {10, 64, H(0)},
    {11, 64, H(7)},  {12, 64, H(-1)}, {13, 64, H(2)},  {14, 64, H(0)},  {15, 64, H(0)},  {16, 64, H(7)},
    {17, 64, H(0)},  {18, 64, H(1)},  {19, 64, H(6)},  {20, 64, H(-6)}, {21, 64, H(-9)},
};

// One correction is enough because the offsets are shorter than a day. 82800 (23:00) plus 7200 is
// 90000 and becomes 3600; 3600 less 32400 is -28800 and becomes 57600.
int32_t PlaceTime(int32_t now, int32_t offsetSeconds) {
  int32_t t = now + offsetSeconds;
  if (offsetSeconds > 0 && t >= kDay) t -= kDay;
  if (offsetSeconds < 0 && t < 0) t += kDay;
  return t;
}

void WorldTime() {
  TimerEventOff();
  // Set before the load, so that a failure is reported with this file index.
  ErrorFileIndex = 11;
  FailOnError(LoadScreenImage("vkwelt.scr", false));
  PrintAttrAt(1, 2, TodayText + Cp437(" │"), 23);
  PrintAttrAt(1, 70, Cp437("│"), 23);
  for (;;) {
    ShowTimes();
    int row = 0, column = 0;
    const int code = PollInput(row, column);
    if (code == 27 || code == 1000 || code == 1001 || code == 1002) break;
  }
  TimerEventOn();
}
