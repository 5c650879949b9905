/*
 * Checks the mending of a day list that holds a Ctrl-Z byte, comparing both the counts reported
 * and the exact bytes left on disk. A table drives one list after another through examination and
 * rewrite, then examines the result again. Further tests pin the German notice and the two cases
 * that return an error code.
 */
#include "timedata/LISTMEND.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "timedata/ERRCODES.h"
#include "timedata/TESTDIR.h"

namespace {

using namespace std::string_literals;

// Each entry is 27 bytes long (12 for the date line, 10 for the clock, 5 for the sessions). The
// byte offsets 54 and 27 in the expected notices rest on that.
const std::string d3 = "03.03.1994\r\n16:46:30\r\n 2 \r\n";
const std::string d4 = "04.03.1994\r\n00:30:00\r\n 1 \r\n";
const std::string d5 = "05.03.1994\r\n02:00:00\r\n 1 \r\n";
const std::string d5other = "05.03.1994\r\n09:00:00\r\n 3 \r\n";

class Mend : public ::testing::Test {
 protected:
  void SetUp() override { TestDirEnter(); }
  void TearDown() override { TestDirLeave(); }
};

// Each shape of a list with a mark, what is found and what the list holds
// after mending.
TEST_F(Mend, EachShapeIsMendedInPlace) {
  // The NUL case needs its s suffix, since a plain literal would end at the first NUL when made a
  // string. An entry cut by the mark counts as hidden, not visible.
  const struct {
    const char* name;
    std::string before;
    ListShape shape;
    size_t visible, hidden;
    std::string after;
  } cases[] = {
      {"no mark", d3 + d4, ListShape::Clean, 2, 0, d3 + d4},
      {"marks only at the end, left to the append", d3 + "\x1a\x1a", ListShape::Clean, 1, 0, d3 + "\x1a\x1a"},
      {"mark, CR LF", d3 + d4 + "\x1a\r\n", ListShape::Padding, 2, 0, d3 + d4},
      {"mark, NUL padding", d3 + "\x1a" + std::string(100, '\0'), ListShape::Padding, 1, 0, d3},
      {"mark, blanks and more marks", d3 + "\x1a \x1a\r\n\x1a", ListShape::Padding, 1, 0, d3},
      {"mark, entries", d3 + "\x1a\r\n" + d4 + d5, ListShape::Hidden, 1, 2, d3 + d4 + d5},
      {"entries out of order, one date twice", d4 + d5 + "\x1a\r\n" + d3 + d5other, ListShape::Hidden, 2, 2,
       d3 + d4 + d5},
      {"a mark cuts an entry", d3 + "04.03.1994\r\n00:30:00\x1a\r\n 1 \r\n", ListShape::Hidden, 1, 1, d3 + d4},
      {"a mark inside a line, NULs between", d3 + "04.03.19\x1a\0\0" "94\r\n00:30:00\r\n 1 \r\n"s, ListShape::Hidden, 1, 1,
       d3 + d4},
      {"no entries behind the mark", d3 + "\x1a\r\nDOS-Text\r\n", ListShape::Unreadable, 1, 0,
       d3 + "\x1a\r\nDOS-Text\r\n"},
  };
  for (const auto& c : cases) {
    TestFileWrite("vkliste.dax", c.before);
    ListMend m;
    // Written in lower case and mended by the upper-case name, so the file must be found in either
    // spelling and keep its own.
    ASSERT_EQ(MendDayList("VKLISTE.DAX", m), 0) << c.name;
    EXPECT_EQ(m.shape, c.shape) << c.name;
    EXPECT_EQ(m.visible, c.visible) << c.name;
    EXPECT_EQ(m.hidden, c.hidden) << c.name;
    EXPECT_EQ(TestFileRead("vkliste.dax"), c.after) << c.name;
    // A second look must find nothing more to mend, except where the list was left alone.
    EXPECT_EQ(ExamineDayList(c.after).shape, c.shape == ListShape::Unreadable ? c.shape : ListShape::Clean) << c.name;
  }
}

TEST_F(Mend, WhatIsSaid) {
  // d5other shares its date with d5, which stands first and is kept, so four entries become three.
  ListMend m = ExamineDayList(d4 + d5 + "\x1a\r\n" + d3 + d5other);
  EXPECT_EQ(MendNotice(m, "VKLISTE.DAX"),
            "VKLISTE.DAX: das Dateiende-Zeichen (Strg+Z) nach 54 Bytes verbarg 2 Einträge; die Liste ist neu "
            "geschrieben, 3 Einträge nach Datum; doppelt, entfernt: 05.03.1994 09:00:00 3");
  EXPECT_EQ(MendNotice(ExamineDayList(d3 + "\x1a\r\n"), "VKLISTE.DAX"), "");
  EXPECT_EQ(MendNotice(ExamineDayList(d3 + "\x1a" "x"), "VKLISTE.DAX"),
            "VKLISTE.DAX: hinter dem Dateiende-Zeichen (Strg+Z) nach 27 Bytes stehen Daten, die keine Einträge sind; "
            "die Liste bleibt, wie sie ist");
}

TEST_F(Mend, AMissingOrReadOnlyList) {
  ListMend m;
  EXPECT_EQ(MendDayList("VKLISTE.DAX", m), ErrFileNotFound);
  TestFileWrite("VKLISTE.DAX", d3 + "\x1a\r\n" + d4);
  // An entry is hidden here, so a rewrite is due; when it is refused, the bytes must stay
  // untouched.
  ASSERT_EQ(chmod("VKLISTE.DAX", 0444), 0);
  EXPECT_EQ(MendDayList("VKLISTE.DAX", m), ErrPermissionDenied);
  EXPECT_EQ(TestFileRead("VKLISTE.DAX"), d3 + "\x1a\r\n" + d4);
}

}  // namespace
