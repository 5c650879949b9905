/*
 * Draws a PeriodReport as the text of an SVG picture with German labels. A year becomes a calendar
 * of shaded days above twelve monthly bars; any other kind becomes one bar for each day that has a
 * row, split into active and idle time. The drawing helpers append elements to one growing body
 * string, which Document finally wraps with the size, the title and the background. SVG paints in
 * the order of the text, so what is appended later covers what came before.
 */
#include "figures/PICTURE.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>

#include "figures/MONTHSUM.h"
#include "figures/PERIOD.h"
#include "timedata/TIMEFORM.h"

namespace {

const char* const MonthShort[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
// Monday first, so the index is IsoWeekday less 1, or the row in the calendar.
const char* const WeekdayShort[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};

constexpr const char* Ground = "#ffffff";
constexpr const char* Ink = "#222222";
constexpr const char* Faint = "#666666";
constexpr const char* Weekend = "#b22222";
constexpr const char* GridLine = "#dddddd";
constexpr const char* Axis = "#888888";
constexpr const char* MonthBar = "#4292c6";
constexpr const char* ActivePart = "#08519c";
constexpr const char* IdlePart = "#9ecae1";
constexpr const char* UnknownPart = "#a8a8a8";
constexpr const char* TodayEdge = "#d62728";
constexpr const char* Font = "DejaVu Sans, Verdana, Arial, sans-serif";

// The calendar's shades: no time, then from the first hour up to ten and more.
struct Shade {
  double fromHours;
  const char* fill;
  const char* label;
};
// The order matters: the bounds must rise, and the first entry is kept for days without time. That
// is why two entries start at 0; one second of use already gives the second.
constexpr Shade Shades[] = {
    {0, "#ebedf0", "keine"},         {0, "#c6dbef", "unter 2:00"}, {2, "#9ecae1", "ab 2:00"},
    {4, "#6baed6", "ab 4:00"},       {6, "#4292c6", "ab 6:00"},    {8, "#2171b5", "ab 8:00"},
    {10, "#084594", "ab 10:00"},
};

// ---- writing SVG ----------------------------------------------------------

std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  // A tiny negative value rounds to -0.00, which the trimming turns into -0.
  return s == "-0" ? "0" : s;
}

// Needed for text placed between tags as well as in quoted attributes. It works byte by byte,
// which leaves UTF-8 letters whole, as their bytes never equal one of the four signs.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// H:MM, the seconds left out.
std::string HoursMinutes(int64_t seconds) {
  const int64_t minutes = std::max<int64_t>(0, seconds) / 60;
  const int64_t m = minutes % 60;
  return std::to_string(minutes / 60) + ":" + (m < 10 ? "0" : "") + std::to_string(m);
}

// An element's id: a letter, then a date or a month.
std::string Id(char letter, const std::string& date) {
  std::string id(1, letter);
  return id += date;
}

// x and y are the upper left corner, and y grows downwards, as usual in SVG.
struct Box {
  double x, y, w, h;
};

// An empty id or title and a null edge are left out of the element.
struct RectLook {
  const char* fill;
  std::string id;
  std::string title;
  const char* edge = nullptr;
};

void Rect(std::string& out, const Box& b, const RectLook& look) {
  out += "<rect x=\"" + Num(b.x) + "\" y=\"" + Num(b.y) + "\" width=\"" + Num(b.w) + "\" height=\"" + Num(b.h) +
         "\" fill=\"" + look.fill + "\"";
  if (!look.id.empty()) out += " id=\"" + look.id + "\"";
  if (look.edge) out += std::string(" stroke=\"") + look.edge + "\" stroke-width=\"1.5\"";
  // With a title the rectangle becomes an element with a child, which browsers show as a tooltip;
  // without one it closes itself.
  if (look.title.empty()) {
    out += "/>\n";
  } else {
    out.append("><title>").append(Escaped(look.title)).append("</title></rect>\n");
  }
}

struct TextLook {
  int size = 11;
  const char* anchor = "start";
  const char* fill = Ink;
  bool bold = false;
  bool upright = true;  // false: turned to read upwards
};

void Text(std::string& out, double x, double y, std::string_view text, const TextLook& look) {
  out += "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" font-size=\"" + std::to_string(look.size) +
         "\" text-anchor=\"" + look.anchor + "\" fill=\"" + look.fill + "\"";
  if (look.bold) out += " font-weight=\"bold\"";
  // Turning around the text's own point keeps x and y as its anchor.
  if (!look.upright) out += " transform=\"rotate(-90 " + Num(x) + " " + Num(y) + ")\"";
  out.append(">").append(Escaped(text)).append("</text>\n");
}

void Line(std::string& out, double x1, double y1, double x2, double y2, const char* stroke) {
  out += "<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" + Num(y2) +
         "\" stroke=\"" + stroke + "\" stroke-width=\"1\"/>\n";
}

// The body must be finished SVG, as it is inserted without escaping; the title is escaped here.
std::string Document(double width, double height, std::string_view title, const std::string& body) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + Num(width) + "\" height=\"" +
         Num(height) + "\" viewBox=\"0 0 " + Num(width) + " " + Num(height) + "\" font-family=\"" + Font + "\">\n";
  out.append("<title>").append(Escaped(title)).append("</title>\n");
  // Comes before the body, since it would otherwise cover the drawing.
  Rect(out, Box{0, 0, width, height}, RectLook{Ground, "", ""});
  return out + body + "</svg>\n";
}

// ---- figures of the days --------------------------------------------------

struct DaySum {
  int64_t seconds = 0;
  int sessions = 0;
  std::optional<int64_t> active;
  bool open = false;
};

// The rows by day; a date listed twice adds up, as the month rule adds it.
std::map<int64_t, DaySum> ByDay(const std::vector<PeriodRow>& rows) {
  std::map<int64_t, DaySum> days;
  for (const PeriodRow& row : rows) {
    int64_t day = 0;
    DateForm form = DateForm::Iso;
    // A row whose label is no date has no place in the picture and is passed over.
    if (!ParseDate(row.label, day, form)) continue;
    DaySum& d = days[day];
    d.seconds += row.seconds;
    d.sessions += row.sessions;
    // One row with a known active time makes the day's known; a row without one adds nothing to
    // it.
    if (row.activeSeconds) d.active = d.active.value_or(0) + *row.activeSeconds;
    d.open = d.open || row.open;
  }
  return days;
}

std::string Summary(const PeriodRow& total) {
  std::string s = "Summe " + HoursMinutes(total.seconds) + " an " + std::to_string(total.days) +
                  (total.days == 1 ? " Tag, " : " Tagen, ") + std::to_string(total.sessions) +
                  (total.sessions == 1 ? " Sitzung" : " Sitzungen");
  if (total.activeSeconds) s += ", aktiv " + HoursMinutes(*total.activeSeconds);
  return s;
}

// The tooltip of a day. A null d stands for a day without a row. For an open day, running decides
// between the words for a running session and for a day merely left open.
std::string DayTitle(int64_t day, const DaySum* d, bool running) {
  std::string t = std::string(WeekdayShort[IsoWeekday(day) - 1]) + " " + GermanDateOfDay(day) + ": ";
  if (!d) return t + "kein Eintrag";
  t += HoursMinutes(d->seconds) + ", " + std::to_string(d->sessions) + (d->sessions == 1 ? " Sitzung" : " Sitzungen");
  if (d->active) t += ", aktiv " + HoursMinutes(*d->active);
  if (d->open) t += running ? " (läuft)" : " (offen)";
  return t;
}

const Shade& ShadeOf(int64_t seconds) {
  if (seconds <= 0) return Shades[0];
  const double hours = static_cast<double>(seconds) / 3600;
  // Starts behind the entry for no time and moves up while the next bound is reached: 7199 seconds
  // stay at index 1, 7200 go to index 2, and from 36000 on the last shade is used.
  size_t i = 1;
  while (i + 1 < std::size(Shades) && hours >= Shades[i + 1].fromHours) ++i;
  return Shades[i];
}

// A scale of whole hours for bars up to maxSeconds: the step of its lines
// and its top, at most five steps.
struct Scale {
  int64_t stepHours = 1;
  int64_t topHours = 1;
};

// Tries steps of 1, 2, 5, 10, 20, 50 and so on until five of them cover the maximum. For 23 hours,
// step 1 needs 23 and step 2 needs 12, but step 5 needs five, so the top is 25. With no time at
// all there is still one step of one hour, so the top is never 0.
Scale ScaleFor(int64_t maxSeconds) {
  const double hours = static_cast<double>(maxSeconds) / 3600;
  for (int64_t unit = 1;; unit *= 10) {
    for (int64_t f : {1, 2, 5}) {
      const int64_t step = f * unit;
      const int64_t steps = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(hours / static_cast<double>(step))));
      if (steps <= 5) return Scale{step, steps * step};
    }
  }
}

// The plot of bars: its left edge, its width, its foot and height.
struct Plot {
  double x, w, base, h;
  Scale scale;
};

// Proportional to the scale's top: 5 hours under a top of 10 fill half of h. The top is at least
// one hour, so the division is sound.
double BarHeight(const Plot& p, int64_t seconds) {
  return static_cast<double>(std::max<int64_t>(0, seconds)) / static_cast<double>(p.scale.topHours * 3600) * p.h;
}

// Draws the grid lines and their hours. It is called before the bars so that they cover the lines.
void Scaled(std::string& out, const Plot& p) {
  for (int64_t h = 0; h <= p.scale.topHours; h += p.scale.stepHours) {
    const double y = p.base - BarHeight(p, h * 3600);
    Line(out, p.x, y, p.x + p.w, y, h == 0 ? Axis : GridLine);
    Text(out, p.x - 6, y + 4, std::to_string(h) + ":00", TextLook{.size = 10, .anchor = "end", .fill = Faint});
  }
}

// ---- the year ---------------------------------------------------------------

constexpr double Width = 820;
// Step exceeds Cell by 2, which leaves the gap between the squares.
constexpr double CalX = 50, CalY = 78, Cell = 12, Step = 14;

// The column and row of a day in the year's calendar.
struct Place {
  int column, row;
};
// Columns are weeks from Monday to Sunday, and first must be 1 January. 1994 began on a Saturday,
// so that day has index 5, column 0 and row 5, and Monday 3 January has index 7, column 1 and row
// 0. The highest index is 371, column 53, whose squares end at x 804, inside the width.
Place PlaceOf(int64_t day, int64_t first) {
  const int64_t index = day - first + IsoWeekday(first) - 1;
  return Place{static_cast<int>(index / 7), static_cast<int>(index % 7)};
}

void CalendarLabels(std::string& out, int year) {
  const int64_t first = DayNumber(year, 1, 1);
  for (int m = 1; m <= 12; ++m) {
    // A month's name stands over the column of its first Monday, where the first week that starts
    // in the month begins.
    int64_t monday = DayNumber(year, m, 1);
    while (IsoWeekday(monday) != 1) ++monday;
    Text(out, CalX + PlaceOf(monday, first).column * Step, CalY - 8, MonthShort[m - 1], TextLook{.size = 10});
  }
  for (int row = 0; row < 7; ++row) {
    Text(out, CalX - 6, CalY + row * Step + 10, WeekdayShort[row],
         TextLook{.size = 9, .anchor = "end", .fill = row >= 5 ? Weekend : Faint});
  }
}

// Draws a square for each day of the year, with or without a row, and returns the y below the last
// row so that the next part can follow.
double Calendar(std::string& out, int year, const std::map<int64_t, DaySum>& days, bool running) {
  CalendarLabels(out, year);
  const int64_t first = DayNumber(year, 1, 1), last = DayNumber(year, 12, 31);
  for (int64_t day = first; day <= last; ++day) {
    const Place at = PlaceOf(day, first);
    const auto found = days.find(day);
    const DaySum* d = found == days.end() ? nullptr : &found->second;
    Rect(out, Box{CalX + at.column * Step, CalY + at.row * Step, Cell, Cell},
         RectLook{ShadeOf(d ? d->seconds : 0).fill, Id('t', IsoDateOfDay(day)), DayTitle(day, d, running),
                  d && d->open ? TodayEdge : nullptr});
  }
  return CalY + 7 * Step;
}

double ShadeLegend(std::string& out, double y) {
  Text(out, CalX, y + 10, "Stunden am Tag:", TextLook{.size = 10, .fill = Faint});
  double x = CalX + 100;
  for (const Shade& s : Shades) {
    Rect(out, Box{x, y, Cell, Cell}, RectLook{s.fill, "", ""});
    Text(out, x + Cell + 4, y + 10, s.label, TextLook{.size = 10, .fill = Faint});
    x += 88;
  }
  return y + Cell;
}

void MonthBars(std::string& out, const PeriodReport& r, double top) {
  Text(out, CalX, top, "Stunden im Monat", TextLook{.size = 12, .bold = true});
  int64_t most = 0;
  for (const PeriodRow& row : r.rows) most = std::max(most, row.seconds);
  // The plot starts 20 to the right of the calendar, which makes room for the hour labels. The
  // tallest month sets the scale.
  const Plot p{CalX + 20, Width - CalX - 40, top + 220, 190, ScaleFor(most)};
  Scaled(out, p);
  const double slot = p.w / 12, bar = slot * 0.6;
  // Stops at 12, the length of MonthShort. The index decides the month's name, so the rows must
  // run from January on.
  for (size_t i = 0; i < r.rows.size() && i < 12; ++i) {
    const PeriodRow& row = r.rows[i];
    // The bar takes 60 percent of its slot, and the rest is split evenly to both sides.
    const double x = p.x + static_cast<double>(i) * slot + (slot - bar) / 2, h = BarHeight(p, row.seconds);
    Rect(out, Box{x, p.base - h, bar, h},
         RectLook{MonthBar, Id('m', row.label),
                  GermanMonthName(static_cast<int>(i) + 1) + " " + r.label + ": " + HoursMinutes(row.seconds) + " an " +
                      std::to_string(row.days) + (row.days == 1 ? " Tag" : " Tagen")});
    Text(out, x + bar / 2, p.base - h - 4, HoursMinutes(row.seconds), TextLook{.size = 10, .anchor = "middle"});
    Text(out, x + bar / 2, p.base + 15, MonthShort[i], TextLook{.size = 11, .anchor = "middle"});
  }
}

std::string YearPicture(const PeriodReport& r) {
  const int year = static_cast<int>(std::strtol(r.label.c_str(), nullptr, 10));
  const std::string title = "Betriebszeit " + r.label;
  std::string body;
  Text(body, CalX, 32, title, TextLook{.size = 18, .bold = true});
  Text(body, Width - 20, 32, Summary(r.total), TextLook{.size = 11, .anchor = "end"});
  // Each part returns where it ends and the next is placed from there: the calendar ends at 176,
  // the legend at 200, and the bars' heading stands at 236.
  const double below = Calendar(body, year, ByDay(r.days), r.running);
  const double legend = ShadeLegend(body, below + 12);
  MonthBars(body, r, legend + 36);
  // The foot line lies 220 below the bars' heading and the month names 15 further down, so 250
  // leaves a margin under them.
  return Document(Width, legend + 36 + 250, title, body);
}

// ---- the days of a month or a stretch ----------------------------------------

// The first and last day the picture shows.
void DaysShown(const PeriodReport& r, int64_t& from, int64_t& to) {
  // Kinds other than a month carry their own bounds; a month has them worked out from its label.
  if (r.kind != PeriodKind::Month) {
    from = r.fromDay, to = r.toDay;
    return;
  }
  DateForm form = DateForm::Iso;
  YearMonth m;
  ParseMonth(r.label, m, form);
  from = DayNumber(m.year, m.month, 1);
  // The last day is the one before the next month's first, which needs no table of month lengths
  // or leap years. December has to step into the next year.
  to = (m.month == 12 ? DayNumber(m.year + 1, 1, 1) : DayNumber(m.year, m.month + 1, 1)) - 1;
}

// The whole bar is drawn first and the active part over it from the same foot, so what remains
// visible above is the idle time. Both carry the same tooltip.
void DayBar(std::string& out, const Plot& p, double x, double w, int64_t day, const DaySum& d, bool running) {
  const std::string iso = IsoDateOfDay(day), title = DayTitle(day, &d, running);
  const double h = BarHeight(p, d.seconds);
  Rect(out, Box{x, p.base - h, w, h}, RectLook{d.active ? IdlePart : UnknownPart, Id('b', iso), title});
  if (!d.active) return;
  // Capped at the day's total, so the active part cannot rise above its bar.
  const double a = BarHeight(p, std::min(*d.active, d.seconds));
  Rect(out, Box{x, p.base - a, w, a}, RectLook{ActivePart, Id('a', iso), title});
}

double DaysLegend(std::string& out, double x, double y) {
  const std::pair<const char*, const char*> parts[] = {
      {ActivePart, "aktiv"}, {IdlePart, "nicht aktiv"}, {UnknownPart, "aktive Zeit unbekannt"}};
  for (const auto& [fill, label] : parts) {
    Rect(out, Box{x, y, Cell, Cell}, RectLook{fill, "", ""});
    Text(out, x + Cell + 4, y + 10, label, TextLook{.size = 10, .fill = Faint});
    x += 110;
  }
  return y + Cell;
}

std::string DaysPicture(const PeriodReport& r) {
  int64_t from = 0, to = 0;
  DaysShown(r, from, to);
  // At least 1, because the next step divides by it.
  const int64_t n = std::max<int64_t>(1, to - from + 1);
  // a week's bars as wide as a month's plot allows, a long stretch's down to two points
  const double slot = std::clamp(806.0 / static_cast<double>(n), 2.0, 60.0);
  // 70 on the left holds the hour labels, and 20 is the right margin. A week needs only 510 and is
  // widened to 640, so the heading has room.
  const double width = std::max(640.0, 70 + slot * static_cast<double>(n) + 20);
  const std::map<int64_t, DaySum> days = ByDay(r.rows);
  int64_t most = 0;
  for (const auto& [day, d] : days) most = std::max(most, d.seconds);
  const Plot p{70, slot * static_cast<double>(n), 330, 220, ScaleFor(most)};
  const std::string title = "Betriebszeit " + PeriodHeading(r);
  std::string body;
  Text(body, 20, 32, title, TextLook{.size = 18, .bold = true});
  Text(body, 20, 52, Summary(r.total), TextLook{.size = 11});
  Scaled(body, p);
  // Numbers and hours are written for stretches of up to 67 days, since 806 / 67 is just above 12.
  const bool labels = slot >= 12;
  for (int64_t day = from; day <= to; ++day) {
    const double x = p.x + static_cast<double>(day - from) * slot, w = std::max(1.0, slot * 0.7);
    const LocalTime date = DateOfDay(day);
    if (labels || date.day == 1) {
      const bool open = days.count(day) && days.at(day).open;
      // too narrow for every day's number: the months are named where they begin
      Text(body, labels ? x + slot / 2 : x, p.base + 15, labels ? std::to_string(date.day) : MonthShort[date.month - 1],
           TextLook{.size = 10,
                    .anchor = labels ? "middle" : "start",
                    .fill = labels && IsoWeekday(day) >= 6 ? Weekend : Ink,
                    .bold = open});
    }
    const auto found = days.find(day);
    // A day without a row keeps its place and number on the axis but gets no bar.
    if (found == days.end()) continue;
    DayBar(body, p, x + (slot - w) / 2, w, day, found->second, r.running);
    if (labels) {
      // Starts 4 above the bar and reads upwards, because H:MM would be too wide for a narrow
      // slot. The 3 to the right brings the turned letters nearer to the bar's middle.
      Text(body, x + slot / 2 + 3, p.base - BarHeight(p, found->second.seconds) - 4,
           HoursMinutes(found->second.seconds), TextLook{.size = 9, .upright = false});
    }
  }
  DaysLegend(body, p.x, p.base + 32);
  return Document(width, p.base + 60, title, body);
}

}  // namespace

std::string ReportPicture(const PeriodReport& r) {
  return r.kind == PeriodKind::Year ? YearPicture(r) : DaysPicture(r);
}
