#pragma once
// The input decoder: terminal bytes in, keys as the old BIOS reported them
// and mouse events out. Pure: it knows nothing of the terminal, the clock or
// the keyboard buffer. Understands the legacy xterm sequences, the kitty
// keyboard protocol, SGR mouse reports and the terminal's answers to the
// start-up questions, and keeps an unfinished sequence
// until more bytes come or the caller says the lone-Esc timeout has passed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// A key as the old BIOS reported it.
struct KeyCode {
  uint8_t ch = 0;    // character code (code page 437), 0 for an extended key
  uint8_t scan = 0;  // scan code
  bool operator==(const KeyCode&) const = default;
};

enum class InputKind : uint8_t {
  Key,         // key (alt: Alt was held for it)
  AltDown,     // an Alt key went down (kitty)
  AltUp,       // an Alt key came up (kitty)
  Locks,       // lock state (kitty): locks holds flag bits 64 Caps, 32 Num
  MouseDown,   // button pressed at row, column
  MouseUp,     // button released
  MouseMove,   // pointer moved with buttons held
  FocusIn,
  FocusOut,
  KittyReply,  // answer to the keyboard protocol query; value = flags
  DeviceReply, // primary device attributes (ends the query)
  ModeReply,   // a private mode's report: value = mode, setting = its state (0 unknown, 1 set, 2 reset, 3, 4 for good)
  StyleReply,  // the cursor style reported: value = style, -1 when not told
};

struct InputEvent {
  InputKind kind = InputKind::Key;
  KeyCode key{};
  bool alt = false;
  uint8_t locks = 0;
  int button = 0;  // mask: 1 left, 2 right, 4 middle
  int row = 0;
  int column = 0;
  int value = 0;
  int setting = 0;
};

struct KeyDecoder {
  std::string pending;
  bool kitty = false;  // the kitty protocol is on: key reports carry lock state
  int locks = -1;      // lock modifier bits last reported (64 Caps, 128 Num); -1 none yet
  bool altDown = false;  // an Alt key is down as far as its reports tell
};

/// Appends bytes and decodes every complete sequence into out. With
/// timedOut, an unfinished sequence is decided now (a lone ESC is Esc).
void DecodeInput(KeyDecoder& dec, std::string_view bytes, bool timedOut, std::vector<InputEvent>& out);

/// The (character, scan) pair of a code page 437 character typed alone, and
/// with Alt (Alt+A = 0/30, Alt+1 = 0/120).
KeyCode PlainKey(uint8_t ch);
KeyCode AltKey(uint8_t ch);
