/*
 * Checks the tones made from macro strings and numbered sequences, without a sound device. String
 * cases compare the parser's result directly; the playing tests switch on the capture first and
 * read the tones from SpeakerCaptured. The sequence test also counts the ticks that pass while
 * PlayTones runs.
 */
#include "screen/SPEAKER.h"

#include <gtest/gtest.h>

#include "screen/TIMER.h"
#include "timedata/TESTCLK.h"
#include "screen/SPKCAPT.h"

namespace {

struct StringCase {
  const char* tones;
  std::vector<Tone> expected;
};

// A quarter note at tempo 120 lasts 500 ms; seven eighths of it sound.
const StringCase StringCases[] = {
    {"L16O3EC", {{659.26, 109.375}, {0, 15.625}, {523.25, 109.375}, {0, 15.625}}},
    {"L32O3EC", {{659.26, 54.6875}, {0, 7.8125}, {523.25, 54.6875}, {0, 7.8125}}},
    {"l16o3ec", {{659.26, 109.375}, {0, 15.625}, {523.25, 109.375}, {0, 15.625}}},
    {"O2A", {{440.0, 437.5}, {0, 62.5}}},
    {"C#8 E-8", {{554.37, 218.75}, {0, 31.25}, {622.25, 218.75}, {0, 31.25}}},
    {"T240L4C", {{523.25, 218.75}, {0, 31.25}}},
    {"MLL8CP4", {{523.25, 250}, {0, 500}}},
    {"C4.", {{523.25, 656.25}, {0, 93.75}}},
    {"O3>C<<C", {{1046.5, 437.5}, {0, 62.5}, {261.63, 437.5}, {0, 62.5}}},
    // out-of-range values keep what was in force; unknown letters are skipped
    {"L0O9XC", {{523.25, 437.5}, {0, 62.5}}},
    {"", {}},
};

TEST(Speaker, ToneStringsGiveTheirPitchesAndLengths) {
  for (const StringCase& c : StringCases) {
    SCOPED_TRACE(c.tones);
    std::vector<Tone> got = ToneStringTones(c.tones);
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      // The expected pitches are rounded to two decimals, hence the wide tolerance; the durations
      // are exact.
      EXPECT_NEAR(got[i].frequency, c.expected[i].frequency, 0.01) << "tone " << i;
      EXPECT_NEAR(got[i].durationMs, c.expected[i].durationMs, 1e-9) << "tone " << i;
    }
  }
}

TEST(Speaker, PlayedStringIsCapturedWhole) {
  // Must come before playing, or the tones go to the sound device instead.
  SpeakerCaptureOn();
  PlayToneString("L32O3EC");
  double total = 0;
  for (const Tone& t : SpeakerCaptured()) total += t.durationMs;
  EXPECT_EQ(SpeakerCaptured().size(), 4u);
  EXPECT_DOUBLE_EQ(total, 125.0);  // two thirty-second notes
  SpeakerCaptureOff();
}

struct SequenceCase {
  int sequence;
  std::vector<double> hertz;
  int ticksEach;
};

// Numbers 0 and 11 lie just outside the valid range and must give no tones.
const SequenceCase SequenceCases[] = {
    {0, {}, 0},
    {1, {100}, 5},
    {5, {1600}, 5},
    {6, {659, 523, 659, 523}, 1},
    {10, {220, 330, 440, 660, 880, 1319, 1760}, 1},
    {11, {}, 0},
};

TEST(Speaker, SequencesWaitATickThenTheirNotes) {
  TestClockSet(1994, 3, 1, 10, 0, 0);
  for (const SequenceCase& c : SequenceCases) {
    SCOPED_TRACE(c.sequence);
    // Switching on again for every case empties the capture, so tones from the case before are not
    // counted.
    SpeakerCaptureOn();
    uint32_t before = TickCount();
    PlayTones(c.sequence);
    // The 1 is the wait before the first note: sequence 1 takes 1 + 1 * 5 = 6 ticks, sequence 6
    // takes 1 + 4 * 1 = 5, and an invalid number just 1.
    EXPECT_EQ(TickCount() - before, 1 + c.hertz.size() * c.ticksEach);
    const std::vector<Tone>& got = SpeakerCaptured();
    ASSERT_EQ(got.size(), c.hertz.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].frequency, c.hertz[i]);
      EXPECT_NEAR(got[i].durationMs, c.ticksEach * 54.925, 0.01);
    }
  }
  SpeakerCaptureOff();
  TestClockRelease();
}

}  // namespace
