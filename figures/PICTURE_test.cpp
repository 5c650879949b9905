// The pictures' figures where the drawing could go wrong without a
// renderer noticing: a year without entries (no scale to divide by), and a
// date listed twice (one cell, one bar, the sum of both).
#include "figures/PICTURE.h"

#include <gtest/gtest.h>

#include <string>

namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

PeriodRow Day(const std::string& label, int64_t seconds) {
  PeriodRow row;
  row.label = label;
  row.seconds = seconds;
  row.sessions = 1;
  row.days = 1;
  return row;
}

TEST(Pictures, AYearWithoutEntries) {
  PeriodReport r;
  r.kind = PeriodKind::Year;
  r.label = "2027";
  for (int m = 1; m <= 12; ++m) r.rows.push_back(Day("2027-" + std::string(m < 10 ? "0" : "") + std::to_string(m), 0));
  const std::string svg = ReportPicture(r);
  EXPECT_EQ(Count(svg, "<rect x=\"") - Count(svg, " id=\""), 1u + 7u) << "the ground and the legend's shades";
  EXPECT_EQ(Count(svg, " id=\"t2027-"), 365u);
  EXPECT_EQ(Count(svg, "kein Eintrag</title>"), 365u);
  EXPECT_EQ(svg.find("nan"), std::string::npos);
  EXPECT_EQ(svg.find("inf"), std::string::npos);
}

TEST(Pictures, ADateListedTwiceAddsUp) {
  PeriodReport r;
  r.kind = PeriodKind::Month;
  r.label = "2027-03";
  r.rows = {Day("2027-03-02", 8 * 3600), Day("2027-03-02", 8 * 3600 + 59), Day("2027-03-03", 3600)};
  const std::string svg = ReportPicture(r);
  EXPECT_EQ(Count(svg, "id=\"b2027-03-02\""), 1u);
  EXPECT_NE(svg.find("Di 02.03.2027: 16:00, 2 Sitzungen"), std::string::npos) << svg;
  EXPECT_EQ(Count(svg, "id=\"b2027-03-"), 2u);
}

}  // namespace
