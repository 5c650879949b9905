#pragma once
// The reports as pictures (`velkor report --format svg`). A year is drawn
// as a calendar of its days — a column per week, Monday to Sunday from the
// top, each day shaded by its hours, the month names above, a legend in
// hours — over its twelve monthly totals as bars (the month rule's sums,
// as velkors' yearly chart shows them). A month, a week or any stretch of
// days is drawn as a bar per day, its active share marked where it is
// known. Bars stand on one scale, so twice the hours is twice the height.
//
// Plain SVG 1.1: no scripts, no style sheets, no references outside the
// file, a white ground and solid colours, so that a browser and an image
// viewer show the same. Captions are German, times H:MM. Every day's cell
// and bar carries an id (t, b, a and the ISO date; m and the month for a
// month's bar) and a <title> with its figures. Pure text; no file is read.
#include <string>

#include "figures/FIGURES.h"

/// The picture of a report: a year (its rows the months, its days the
/// selected days), or the days of a month or of a stretch.
std::string ReportPicture(const PeriodReport& r);
