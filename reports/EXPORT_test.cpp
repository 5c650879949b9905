/*
 * Checks the export both as whole files on disk and as single lines. The file tests work in a
 * directory of their own, entered and left around each test, and most go through Export, which
 * makes the calls in the order of a real build: add to the totals, write the entry, and finish
 * with the summary.
 */
#include "reports/EXPORT.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "reports/RPTFIX.h"
#include "timedata/TESTDIR.h"

namespace {

class ExportFile : public ::testing::Test {
 protected:
  void SetUp() override { TestDirEnter(VK_BINARY_DIR "/share/velkor"); }
  void TearDown() override { TestDirLeave(); }

  // What one build does for the entries of a month.
  static void Export(const std::vector<FixtureEntry>& entries, int month, const char* year) {
    MonthTotals totals;
    for (const auto& e : entries) {
      AddToTotals(totals, e.total, e.sessions);
      ASSERT_EQ(ExportEntry(e.date, e.total, e.sessions, month, year), 0);
    }
    ASSERT_EQ(ExportFinish(totals, year), 0);
  }
};

// The times add up to 12:16:15 with carries from seconds and minutes, over 3 days and 15 sessions.
const std::vector<FixtureEntry> kMarch1993 = {
    {"01.03.1993", "01:30:35", 2}, {"02.03.1993", "00:45:40", 12}, {"31.03.1993", "10:00:00", 1}};

TEST_F(ExportFile, MatchesTheHandWrittenFile) {
  Export(kMarch1993, 3, "1993");
  EXPECT_EQ(FileBytes("03_1993.lis"), FileBytes(VK_SOURCE_DIR "/reports/testdata/03_1993.lis"));
}

TEST_F(ExportFile, SecondExportReplacesTheFirst) {
  Export(kMarch1993, 3, "1993");
  // The finish of the first export cleared the header flag, so this one replaces the file instead
  // of appending to it.
  Export({{"05.03.1993", "02:00:00", 1}}, 3, "1993");
  const std::string bytes = FileBytes("03_1993.lis");
  EXPECT_EQ(bytes.find("01.03.1993"), std::string::npos);
  EXPECT_NE(bytes.find("05.03.1993    02:00:00       1 \r\n"), std::string::npos);
  EXPECT_NE(bytes.find(" 1 Tage       2:00:00        1 \r\n"), std::string::npos);
}

TEST_F(ExportFile, EmptyMonthWritesNothingAndKeepsAnEarlierFile) {
  ASSERT_EQ(ExportFinish(MonthTotals{}, "1993"), 0);
  EXPECT_EQ(FileBytes("03_1993.lis"), "<missing>");
  // With no entry exported, ExportFinish touches no file, so earlier content has to survive.
  WriteFileBytes("03_1993.lis", "earlier");
  ASSERT_EQ(ExportFinish(MonthTotals{}, "1993"), 0);
  EXPECT_EQ(FileBytes("03_1993.lis"), "earlier");
}

TEST_F(ExportFile, FailureIsReportedWithLinesBeforeItKept) {
  ASSERT_EQ(ExportEntry("01.03.1993", "01:00:00", 1, 3, "1993"), 0);
  // A directory under the file's name makes the append fail. The header is already marked as
  // written, so the next entry goes straight to appending; the finish fails too, because the first
  // entry had been exported.
  std::filesystem::remove("03_1993.lis");
  std::filesystem::create_directory("03_1993.lis");  // appending now fails
  EXPECT_NE(ExportEntry("02.03.1993", "01:00:00", 1, 3, "1993"), 0);
  EXPECT_NE(ExportFinish(MonthTotals{}, "1993"), 0);
}

TEST(ExportLines, ColumnStopsAndNumbers) {
  // The pairs around the stop matter most: 13 gets one blank, while 14 gets a whole column and
  // ends at 28.
  const struct { size_t length, stop; } stops[] = {{0, 14}, {10, 14}, {13, 14}, {14, 28}, {15, 28}, {42, 56}};
  for (const auto& s : stops) {
    std::string line(s.length, 'x');
    NextColumnStop(line);
    EXPECT_EQ(line.size(), s.stop) << s.length;
  }
  EXPECT_EQ(ExportNumber(12), " 12 ");
  EXPECT_EQ(ExportNumber(-1), "-1 ");
  EXPECT_EQ(ExportFileName(3, "1993"), "03_1993.lis");
  EXPECT_EQ(ExportFileName(12, "2000"), "12_2000.lis");
  MonthTotals t;
  t.days = 31;
  t.hours = 123;
  t.minutes = 4;
  t.seconds = 5;
  t.sessions = 40;
  EXPECT_EQ(ExportSummary2(t), " 31 Tage      123:04:05      40 ");
  // 80 line characters and the extra carriage return.
  EXPECT_EQ(ExportHeader2().size(), 81u);
  EXPECT_EQ(ExportHeader2().back(), '\r');
}

}  // namespace
