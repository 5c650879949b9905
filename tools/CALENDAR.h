#pragma once
// The calendar: a painter that draws one month into a framed 12 x 24 box at
// any place of page 0 and later puts back what the box covered, and the
// "Kalender" command that shows three months side by side and pages
// through them.
//
// Day numbers count every fourth year as a leap year, 1900 and 2100
// included; from 1901 to 2099 that is the calendar in use.

/// Days since an epoch, for month 1-12 of year.
int DayNumber(int month, int year);
/// Days of the month by the same rule.
int MonthLength(int month, int year);
/// "Januar" .. "Dezember" (UTF-8) for 1-12.
const char* MonthName(int month);

/// show != 0: save the area under the box at row, column and draw the month
/// (month 0 is December of year - 1, 13 January of year + 1), day highlighted
/// with frame and text colours swapped when it is one of the month's days.
/// show == 0: put the saved area back at row, column. Either way the cursor
/// is back where it was, hidden.
void Calendar(int month, int day, int year, int row, int column, int frameAttr, int textAttr, int show);

/// The "Kalender" command: previous, current and next month, paged with the
/// cursor keys and mouse buttons until Esc or the middle button, within
/// January 1901 to December 9999.
void CalendarCommand();
