/*
 * Feeds raw terminal byte strings to DecodeInput and compares the events that come out with tables
 * of expected keys, locks, Alt changes, replies and mouse data. Most tables go through Decode,
 * which gives each row a fresh decoder, so rows cannot influence each other. Where the outcome
 * depends on what came before, as with split sequences, lock toggles and Alt repeats, one decoder
 * is kept across several calls instead. ExpectSteps does this for whole series of kitty reports,
 * whose order therefore matters.
 */
#include "screen/KEYDEC.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// GoogleTest finds this by argument-dependent lookup, so it has to stay in KeyCode's own
// namespace, outside the unnamed one below. The int casts make the uint8_t members print as
// numbers rather than as raw characters.
void PrintTo(const KeyCode& k, std::ostream* os) { *os << "(" << int(k.ch) << "," << int(k.scan) << ")"; }

namespace {

struct Row {
  const char* name;
  std::string bytes;
  std::vector<KeyCode> keys;  // the key events, in order
};

// Drops every event that is no key, together with the alt flag. Kitty tables need this, since each
// key report there also yields a Locks event ahead of the key.
std::vector<KeyCode> Keys(const std::vector<InputEvent>& events) {
  std::vector<KeyCode> keys;
  for (const InputEvent& ev : events)
    if (ev.kind == InputKind::Key) keys.push_back(ev.key);
  return keys;
}

// With timedOut true by default, an unfinished tail is decided at once: a single ESC comes out as
// Esc instead of staying in the decoder's pending bytes.
std::vector<InputEvent> Decode(std::string_view bytes, bool kitty = false, bool timedOut = true) {
  KeyDecoder dec;
  dec.kitty = kitty;
  std::vector<InputEvent> out;
  DecodeInput(dec, bytes, timedOut, out);
  return out;
}

TEST(KeyDecoder, LegacyKeys) {
  // Literals such as "\x1b" "a" are split because a hex escape takes in every hex digit after it;
  // joined, the a would become part of the escape. The modifier field is one more than its bits:
  // in "\x1b[1;3A" 3 - 1 = 2 means Alt, which picks scan code 152 for the up arrow.
  const Row rows[] = {
      {"letter", "a", {{'a', 30}}},
      {"capital", "Q", {{'Q', 16}}},
      {"umlauts in UTF-8 come as code page 437", "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f", {{132, 0}, {148, 0}, {129, 0}, {225, 0}}},
      {"enter", "\r", {{13, 28}}},
      {"tab", "\t", {{9, 15}}},
      {"backspace", "\x7f", {{8, 14}}},
      {"shift tab", "\x1b[Z", {{0, 15}}},
      {"lone esc after the timeout", "\x1b", {{27, 1}}},
      {"arrows", "\x1b[A\x1b[B\x1b[D\x1b[C", {{0, 72}, {0, 80}, {0, 75}, {0, 77}}},
      {"arrows in application mode", "\x1bOA\x1bOB", {{0, 72}, {0, 80}}},
      {"home end", "\x1b[H\x1b[F\x1b[1~\x1b[4~", {{0, 71}, {0, 79}, {0, 71}, {0, 79}}},
      {"pgup pgdn ins del", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {{0, 73}, {0, 81}, {0, 82}, {0, 83}}},
      {"F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {{0, 59}, {0, 60}, {0, 61}, {0, 62}}},
      {"F5-F10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {{0, 63}, {0, 64}, {0, 65}, {0, 66}, {0, 67}, {0, 68}}},
      {"Linux console F1", "\x1b[[A", {{0, 59}}},
      {"alt letter", "\x1b" "a", {{0, 30}}},
      {"alt capital", "\x1bX", {{0, 45}}},
      {"alt digits", "\x1b" "1\x1b" "0", {{0, 120}, {0, 129}}},
      {"shift F1 and ctrl right", "\x1b[1;2P\x1b[1;5C", {{0, 84}, {0, 116}}},
      {"alt up via modifiers", "\x1b[1;3A", {{0, 152}}},
      {"esc esc is one esc and a pending one", "\x1b\x1b", {{27, 1}, {27, 1}}},
      {"ctrl letter", "\x01", {{1, 30}}},
      {"focus and unknown reports carry no key", "\x1b[I\x1b[O\x1b[?1;2c", {}},
  };
  for (const Row& r : rows) EXPECT_EQ(Keys(Decode(r.bytes)), r.keys) << r.name;
}

TEST(KeyDecoder, AltIsMarkedOnlyForAltKeys) {
  const auto plain = Decode("a");
  const auto alt = Decode("\x1b" "a");
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_EQ(alt.size(), 1u);
  EXPECT_FALSE(plain[0].alt);
  EXPECT_TRUE(alt[0].alt);
}

// The same decoder serves all the calls, as the bytes left over from one call are what the next
// one completes.
TEST(KeyDecoder, UnfinishedSequenceWaitsForMoreOrTheTimeout) {
  KeyDecoder dec;
  std::vector<InputEvent> out;
  // With the timeout passed, these two bytes would be taken for Alt+[ instead of waiting.
  DecodeInput(dec, "\x1b[", false, out);
  EXPECT_TRUE(out.empty());
  DecodeInput(dec, "A", false, out);
  EXPECT_EQ(Keys(out), (std::vector<KeyCode>{{0, 72}}));

  out.clear();
  DecodeInput(dec, "\x1b", false, out);
  EXPECT_TRUE(out.empty()) << "a lone ESC is not decided before the timeout";
  // No new bytes are needed: the timeout alone settles the ESC still pending.
  DecodeInput(dec, "", true, out);
  EXPECT_EQ(Keys(out), (std::vector<KeyCode>{{27, 1}}));

  out.clear();
  // 0xC3 announces a two-byte character, so nothing is emitted until 0xA4 completes code point
  // 228, which is 132 in code page 437.
  DecodeInput(dec, "\xc3", false, out);
  DecodeInput(dec, "\xa4", false, out);
  EXPECT_EQ(Keys(out), (std::vector<KeyCode>{{132, 0}})) << "UTF-8 split across reads";
}

TEST(KeyDecoder, KittyKeys) {
  // Lock bits must not act as modifiers: 131 - 1 = 130 is Num Lock (128) plus Alt (2), and with
  // the lock bit masked off it is plain Alt. Keypad code 57400 gives '1' when the report carries
  // text 49, and End (scan 79) when it carries none.
  const Row rows[] = {
      {"letter with text", "\x1b[97;;97u", {{'a', 30}}},
      {"shifted letter takes its text", "\x1b[97;2;65u", {{'A', 30}}},
      {"umlaut", "\x1b[228;;228u", {{132, 0}}},
      {"enter tab backspace esc", "\x1b[13u\x1b[9u\x1b[127u\x1b[27u", {{13, 28}, {9, 15}, {8, 14}, {27, 1}}},
      {"shift tab", "\x1b[9;2u", {{0, 15}}},
      {"alt letter", "\x1b[97;3u", {{0, 30}}},
      {"alt digit", "\x1b[49;3u", {{0, 120}}},
      {"caps lock does not change the key", "\x1b[97;65;97u", {{'a', 30}}},
      {"num lock keeps alt+letter", "\x1b[97;131u", {{0, 30}}},
      {"arrows with event types", "\x1b[1;1:1A\x1b[1;129:1B", {{0, 72}, {0, 80}}},
      {"repeat counts, release does not", "\x1b[97;1:2;97u\x1b[97;1:3u", {{'a', 30}}},
      {"F1 F3 F10", "\x1b[P\x1b[13~\x1b[21~", {{0, 59}, {0, 61}, {0, 68}}},
      {"keypad digit with text, keypad nav without", "\x1b[57400;129;49u\x1b[57400u", {{'1', 2}, {0, 79}}},
      {"modifier keys alone carry no key", "\x1b[57441u\x1b[57441;2:3u", {}},
  };
  for (const Row& r : rows) EXPECT_EQ(Keys(Decode(r.bytes, true)), r.keys) << r.name;
}

// The last report is a repeat while Alt is already down, so it adds no third AltDown.
TEST(KeyDecoder, KittyAltPressReleaseAndLocks) {
  const auto ev = Decode("\x1b[57443;3u\x1b[57443;1:3u\x1b[57449u\x1b[57449;1:2u", true);
  std::vector<InputKind> kinds;
  for (const auto& e : ev)
    if (e.kind != InputKind::Locks) kinds.push_back(e.kind);
  EXPECT_EQ(kinds, (std::vector<InputKind>{InputKind::AltDown, InputKind::AltUp, InputKind::AltDown}));

  const auto caps = Decode("\x1b[97;65;97u", true);
  ASSERT_FALSE(caps.empty());
  // Index 0 relies on the Locks event being emitted before the key of the same report.
  EXPECT_EQ(caps[0].kind, InputKind::Locks);
  EXPECT_EQ(caps[0].locks, 64);
  const auto num = Decode("\x1b[1;129A", true);
  EXPECT_EQ(num[0].locks, 32);
  EXPECT_EQ(Decode("\x1b[A", false)[0].kind, InputKind::Key) << "legacy reports leave the locks alone";
}

// Each report in turn to one decoder: the lock state (64 Caps, 32 Num) the
// last Locks event of that report gives, and the Alt events it gives.
struct LockStep {
  const char* bytes;
  // -1 stands for a report that gives no Locks event, as focus changes do.
  int locks;
  std::vector<InputKind> alt;
};

// One decoder runs through all the steps, because the lock state last known and whether Alt is
// down decide how the next report is read.
void ExpectSteps(const char* name, const std::vector<LockStep>& steps) {
  KeyDecoder dec;
  dec.kitty = true;
  for (const LockStep& step : steps) {
    std::vector<InputEvent> out;
    DecodeInput(dec, step.bytes, true, out);
    int locks = -1;
    std::vector<InputKind> alt;
    for (const InputEvent& ev : out) {
      if (ev.kind == InputKind::Locks) locks = ev.locks;
      if (ev.kind == InputKind::AltDown || ev.kind == InputKind::AltUp) alt.push_back(ev.kind);
    }
    // The + 1 skips the leading ESC, so that the failure message holds only printable text.
    EXPECT_EQ(locks, step.locks) << name << ": " << step.bytes + 1;
    EXPECT_EQ(alt, step.alt) << name << ": " << step.bytes + 1;
  }
}

constexpr auto kDown = InputKind::AltDown, kUp = InputKind::AltUp;

// A lock key's press toggles the state last known, whatever its own bit says: with 0 known, a Caps
// Lock press gives 64 whether it reports 0 or 64. Its release keeps that state, even with the old
// bit still set.
TEST(KeyDecoder, LockKeysShowTheirNewStateAtOnce) {
  // kitty 0.26.5 reports the modifiers as they were before the event
  ExpectSteps("state before", {
      {"\x1b[97;1;97u", 0, {}},
      {"\x1b[57358u", 64, {}},         // Caps Lock on: press
      {"\x1b[57358;65:3u", 64, {}},    // its release
      {"\x1b[97;65;65u", 64, {}},
      {"\x1b[57358;65u", 0, {}},       // Caps Lock off: press
      {"\x1b[57358;65:3u", 0, {}},     // its release, the lock bit still set
      {"\x1b[57360u", 32, {}},         // Num Lock on
      {"\x1b[57360;129:3u", 32, {}},
      {"\x1b[57360;129u", 0, {}},      // Num Lock off
      {"\x1b[57360;129:3u", 0, {}},
  });
  ExpectSteps("state after", {
      {"\x1b[97;1;97u", 0, {}},
      {"\x1b[57358;65u", 64, {}},
      {"\x1b[57358;65:3u", 64, {}},
      {"\x1b[57358u", 0, {}},
      {"\x1b[57358;1:3u", 0, {}},
  });
  // With no state known yet, the press is read as carrying the state before it: 64 reported,
  // toggled to 0.
  ExpectSteps("lock key first", {
      {"\x1b[57358;65u", 0, {}},       // kitty: it was on, so it goes off
      {"\x1b[57358;65:3u", 0, {}},
      {"\x1b[97;1;97u", 0, {}},
  });
}

// Focus-out and the release both mark Alt as up, which is why the later repeat counts as a press
// while the one before focus-out was swallowed.
TEST(KeyDecoder, AnAltRepeatWhileAltIsUpIsAPress) {
  // Alt held while the window loses focus, pressed again back in focus
  ExpectSteps("focus", {
      {"\x1b[57443;129u", 32, {kDown}},
      {"\x1b[57443;131:2u", 32, {}},   // held: repeats are no new press
      {"\x1b[O", -1, {}},
      {"\x1b[57443;131:3u", 32, {kUp}},  // the release kitty makes up
      {"\x1b[I", -1, {}},
      {"\x1b[57443;129:2u", 32, {kDown}},
      {"\x1b[57443;131:3u", 32, {kUp}},
  });
}

// Each answer must give exactly one event. A status answer whose body does not end in " q" still
// yields a StyleReply, with value -1.
TEST(KeyDecoder, Replies) {
  struct ReplyRow {
    const char* name;
    std::string bytes;
    InputKind kind;
    int value, setting;
  } rows[] = {
      {"kitty flags", "\x1b[?15u", InputKind::KittyReply, 15, 0},
      {"device attributes", "\x1b[?62;22c", InputKind::DeviceReply, 0, 0},
      {"autowrap reset", "\x1b[?7;2$y", InputKind::ModeReply, 7, 2},
      {"autowrap not known", "\x1b[?7;0$y", InputKind::ModeReply, 7, 0},
      {"cursor style", "\x1bP1$r4 q\x1b\\", InputKind::StyleReply, 4, 0},
      {"cursor style, the old way of saying valid", "\x1bP0$r2 q\x1b\\", InputKind::StyleReply, 2, 0},
      {"a request the terminal does not know", "\x1bP0$r\x1b\\", InputKind::StyleReply, -1, 0},
      {"another status", "\x1bP1$r0;1m\x1b\\", InputKind::StyleReply, -1, 0},
  };
  for (const ReplyRow& r : rows) {
    const auto ev = Decode(r.bytes);
    ASSERT_EQ(ev.size(), 1u) << r.name;
    EXPECT_EQ(ev[0].kind, r.kind) << r.name;
    EXPECT_EQ(ev[0].value, r.value) << r.name;
    EXPECT_EQ(ev[0].setting, r.setting) << r.name;
  }
}

// ESC P counts as an answer only when digits, '$' and 'r' follow. Otherwise just those two bytes
// become Alt+P, and the rest is decoded again as ordinary keys.
TEST(KeyDecoder, AStatusAnswerAndAltShiftP) {
  const Row rows[] = {
      {"alt shift p", "\x1bP", {{0, 25}}},
      {"alt shift p, then a digit", "\x1bP1", {{0, 25}, {'1', 2}}},
      {"alt shift p, then a letter", "\x1bPx", {{0, 25}, {'x', 45}}},
      {"alt shift p, then digit and dollar", "\x1bP1$x", {{0, 25}, {'1', 2}, {'$', 5}, {'x', 45}}},
      {"an answer between keys", "a\x1bP1$r2 q\x1b\\b", {{'a', 30}, {'b', 48}}},
  };
  for (const Row& r : rows) EXPECT_EQ(Keys(Decode(r.bytes)), r.keys) << r.name;

  KeyDecoder dec;
  std::vector<InputEvent> out;
  DecodeInput(dec, "\x1bP1$r", false, out);
  DecodeInput(dec, "6 q\x1b", false, out);
  EXPECT_TRUE(out.empty()) << "an answer split across reads waits for its end";
  DecodeInput(dec, "\\", false, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].kind, InputKind::StyleReply);
  EXPECT_EQ(out[0].value, 6);
}

// Reports give the column before the row: "10;5" is row 5, column 10. The low two bits number the
// buttons left, middle, right, which become masks 1, 4 and 2; bit 32 marks movement and bit 64 the
// wheel, which gives no event.
TEST(KeyDecoder, SgrMouse) {
  struct MouseRow {
    std::string bytes;
    InputKind kind;
    int button, row, column;
  } rows[] = {
      {"\x1b[<0;10;5M", InputKind::MouseDown, 1, 5, 10},
      {"\x1b[<0;10;5m", InputKind::MouseUp, 1, 5, 10},
      {"\x1b[<2;1;25M", InputKind::MouseDown, 2, 25, 1},
      {"\x1b[<1;80;1M", InputKind::MouseDown, 4, 1, 80},
      {"\x1b[<32;11;6M", InputKind::MouseMove, 1, 6, 11},
  };
  for (const auto& r : rows) {
    const auto ev = Decode(r.bytes);
    ASSERT_EQ(ev.size(), 1u) << r.bytes.substr(1);
    EXPECT_EQ(ev[0].kind, r.kind) << r.bytes.substr(1);
    EXPECT_EQ(ev[0].button, r.button) << r.bytes.substr(1);
    EXPECT_EQ(ev[0].row, r.row);
    EXPECT_EQ(ev[0].column, r.column);
  }
  EXPECT_TRUE(Decode("\x1b[<64;10;5M").empty()) << "wheel";
}

}  // namespace
