/*
 * Pins the sum to a known value and the line to its exact bytes, then has a good file split and
 * its damaged variants refused.
 */
#include "timedata/CHECKSUM.h"

#include <gtest/gtest.h>

namespace {

TEST(Checksum, KnownValueAndLine) {
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);  // the standard check value of CRC-32
  EXPECT_EQ(ChecksumLine("123456789"), "PRUEFSUMME CBF43926\r\n");
}

TEST(Checksum, TellsAFileAsWrittenFromADamagedOne) {
  const std::string body = "boot\r\n 32400 \r\n";
  const std::string good = body + ChecksumLine(body);
  std::string_view back;
  ASSERT_TRUE(SplitChecked(good, back));
  EXPECT_EQ(back, body);
  std::string flipped = good;
  flipped[7] ^= 0x04;  // " 32400 " becomes " 36400 "
  // The empty file and the bare body (15 bytes) are shorter than the 21 of a check sum line, so
  // their length alone refuses them.
  const struct {
    const char* what;
    std::string bytes;
  } damaged[] = {{"empty", ""},
                 {"cut in the check sum line", good.substr(0, good.size() - 3)},
                 {"cut at a line end, no check sum line", body},
                 {"a bit flipped in the body", flipped},
                 {"bytes behind the check sum line", good + "x\r\n"},
                 {"lower-case digits", body + "PRUEFSUMME " + std::string("cbf43926") + "\r\n"}};
  for (const auto& d : damaged) EXPECT_FALSE(SplitChecked(d.bytes, back)) << d.what;
}

}  // namespace
