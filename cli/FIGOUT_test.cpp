// The German month names of the text reports, found by their rows rather
// than by line numbers, so that headings may change around them; the
// pieces every form is written with.
#include "cli/FIGOUT.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The line of text that begins with prefix, or "" when there is none.
std::string LineStarting(const std::string& text, const std::string& prefix) {
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.starts_with(prefix)) return line;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return "";
}

}  // namespace

TEST(FigureForms, YearTextNamesEveryMonth) {
  const char* const names[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                               "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  PeriodReport r;
  r.kind = PeriodKind::Year;
  r.label = "1994";
  for (int m = 1; m <= 12; ++m) {
    // m minutes in month m tell the rows apart
    PeriodRow row;
    row.label = "1994-" + std::string(m < 10 ? "0" : "") + std::to_string(m);
    row.seconds = m * 60;
    r.rows.push_back(row);
  }
  const std::string text = FindReportForm("text")->write(r);
  for (int m = 1; m <= 12; ++m) {
    const std::string line = LineStarting(text, std::string(names[m - 1]) + " ");
    EXPECT_NE(line.find(" 0:" + std::string(m < 10 ? "0" : "") + std::to_string(m) + ":00 "), std::string::npos)
        << names[m - 1] << ": " << line;
  }
  PeriodReport month;
  month.label = "1994-03";
  EXPECT_TRUE(FindReportForm("text")->write(month).starts_with("März 1994\n"));
}

// With the "aktiv" column shown, a row whose active time is not known ends
// at its last figure (no blanks at the end of a line), month and year alike.
TEST(FigureForms, RowsWithoutActiveTimeEndWithoutBlanks) {
  for (const PeriodKind kind : {PeriodKind::Month, PeriodKind::Year}) {
    PeriodReport r;
    r.kind = kind;
    r.label = kind == PeriodKind::Year ? "1994" : "1994-03";
    PeriodRow known, unknown;
    known.label = kind == PeriodKind::Year ? "1994-02" : "1994-03-02";
    known.seconds = 3600;
    known.activeSeconds = 1800;
    unknown.label = kind == PeriodKind::Year ? "1994-03" : "1994-03-03";
    unknown.seconds = 60;
    r.rows = {known, unknown};
    r.total.seconds = 3660;
    r.total.activeSeconds = 1800;
    const std::string text = FindReportForm("text")->write(r);
    EXPECT_NE(text.find("0:30:00\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(" \n"), std::string::npos) << text;
  }
}

// Columns are counted in characters: "März" is five bytes but four columns.
TEST(FigureForms, PiecesCountCharactersAndEscape) {
  EXPECT_EQ(RightAligned("März", 6), "  März");
  EXPECT_EQ(LeftAligned("März", 6), "März  ");
  EXPECT_EQ(RightAligned("Dezember", 4), "Dezember");
  EXPECT_EQ(JsonString(R"(PC "a"\b)"), R"("PC \"a\"\\b")");
  const struct {
    const char* field;
    const char* written;
  } csv[] = {{"pc1", "pc1"}, {"a,b", "\"a,b\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""}, {"a\nb", "\"a\nb\""}};
  for (const auto& c : csv) EXPECT_EQ(CsvField(c.field), c.written) << c.field;
  EXPECT_EQ(HmsText(100 * 3600 + 61), "100:01:01");
}
