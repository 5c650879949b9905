#pragma once
// The statistics chart: the twelve months of SelectedYear as bars of one
// cell per ten hours (at most 50), each with its exact total beside it, over
// the chart's screen image. Called by the dispatcher with the screen saved;
// returns after any key or mouse button.
#include <string>

#include "figures/MONTHSUM.h"

/// Draws the chart, waits for any key or button, and returns with the tick
/// clock stopped and the status line on. Failures end in the error handler.
void StatisticsChart();

/// The chart without its wait: the screen image, the captions and the
/// twelve passes over the day list, each drawing its month's bar.
void DrawChart();

/// Cells of a month's bar: whole hours / 10 rounded to the nearest, a half
/// to the even neighbour, at most 50.
int BarCells(int hours);
/// HHH:MM:SS with the last three digits of the hours.
std::string ChartHoursText(const MonthTotals& totals);
