#include "screen/KEYDEC.h"

#include "screen/CP437.h"

namespace {

// Scan codes of the US layout the old keyboard tables are built on.
uint8_t ScanOf(uint8_t ch) {
  static const char* const kRows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  static const char* const kShifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  static const uint8_t kFirst[] = {2, 16, 30, 43};
  if (ch == ' ') return 57;
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; kRows[r][i]; ++i) {
      if (ch == static_cast<uint8_t>(kRows[r][i]) || ch == static_cast<uint8_t>(kShifted[r][i]))
        return static_cast<uint8_t>(kFirst[r] + i);
    }
  }
  return 0;
}

// A key without a character: its scan code alone, with Shift, Ctrl and Alt.
struct FnKey {
  uint8_t normal, shift, ctrl, alt;
};

enum Fn { FnF1, FnF10 = 9, FnF11, FnF12, FnHome, FnUp, FnPgUp, FnLeft, FnRight, FnEnd, FnDown, FnPgDn, FnIns, FnDel, FnCount };

const FnKey kFnKeys[FnCount] = {
    {59, 84, 94, 104}, {60, 85, 95, 105}, {61, 86, 96, 106}, {62, 87, 97, 107},
    {63, 88, 98, 108}, {64, 89, 99, 109}, {65, 90, 100, 110}, {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140},
    {71, 71, 119, 151}, {72, 72, 141, 152}, {73, 73, 132, 153}, {75, 75, 115, 155},
    {77, 77, 116, 157}, {79, 79, 117, 159}, {80, 80, 145, 160}, {81, 81, 118, 161},
    {82, 82, 146, 162}, {83, 83, 147, 163},
};

constexpr int ModShift = 1, ModAlt = 2, ModCtrl = 4;
constexpr int ModCaps = 64, ModNum = 128;

void Emit(std::vector<InputEvent>& out, KeyCode key, bool alt = false) {
  InputEvent ev;
  ev.key = key;
  ev.alt = alt;
  out.push_back(ev);
}

void EmitKind(std::vector<InputEvent>& out, InputKind kind, int value = 0) {
  InputEvent ev;
  ev.kind = kind;
  ev.value = value;
  out.push_back(ev);
}

void EmitFn(std::vector<InputEvent>& out, int fn, int mods) {
  const FnKey& k = kFnKeys[fn];
  const uint8_t scan = mods & ModAlt ? k.alt : mods & ModCtrl ? k.ctrl : mods & ModShift ? k.shift : k.normal;
  Emit(out, KeyCode{0, scan}, (mods & ModAlt) != 0);
}

// Enter, Tab, Backspace and Esc with their modifiers.
bool EmitControlKey(std::vector<InputEvent>& out, int code, int mods) {
  const bool alt = mods & ModAlt, ctrl = mods & ModCtrl, shift = mods & ModShift;
  KeyCode k;
  switch (code) {
    case 13: k = alt ? KeyCode{0, 28} : ctrl ? KeyCode{10, 28} : KeyCode{13, 28}; break;
    case 9: k = alt ? KeyCode{0, 165} : ctrl ? KeyCode{0, 148} : shift ? KeyCode{0, 15} : KeyCode{9, 15}; break;
    case 8:
    case 127: k = alt ? KeyCode{0, 14} : ctrl ? KeyCode{127, 14} : KeyCode{8, 14}; break;
    case 27: k = alt ? KeyCode{0, 1} : KeyCode{27, 1}; break;
    default: return false;
  }
  Emit(out, k, alt);
  return true;
}

// A control byte as the legacy terminal sends it.
void EmitControlByte(std::vector<InputEvent>& out, uint8_t b) {
  if (EmitControlKey(out, b == 0x0D ? 13 : b, 0)) return;
  if (b == 0x0A) return Emit(out, KeyCode{10, 28});
  if (b == 0) return Emit(out, KeyCode{0, 3});
  if (b <= 26) return Emit(out, KeyCode{b, ScanOf(static_cast<uint8_t>('a' + b - 1))});
  static const uint8_t kScan[] = {43, 27, 7, 12};  // ^\ ^] ^^ ^_
  if (b >= 28 && b <= 31) Emit(out, KeyCode{b, kScan[b - 28]});
}

// Length of the UTF-8 sequence that starts with b; 1 for a stray byte.
size_t Utf8Length(uint8_t b) { return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1; }

// Decodes one UTF-8 character; 0 = need more bytes.
size_t DecodeChar(std::string_view s, bool timedOut, uint8_t& ch) {
  const uint8_t b = static_cast<uint8_t>(s[0]);
  if (b < 0x80) {
    ch = b;
    return 1;
  }
  const size_t n = Utf8Length(b);
  if (s.size() < n && !timedOut) return 0;
  char32_t cp = b & (0x3F >> (n - 1));
  for (size_t i = 1; i < n; ++i) {
    if (i >= s.size() || (static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) {
      ch = '?';
      return i;
    }
    cp = (cp << 6) | (static_cast<uint8_t>(s[i]) & 0x3F);
  }
  ch = n == 1 ? '?' : UnicodeToCp437(cp);
  return n;
}

struct Csi {
  char marker = 0;  // '<', '=', '>' or '?' before the parameters
  char intermediate = 0;
  char final = 0;
  // fields split at ';', subfields at ':'; -1 for an empty one
  std::vector<std::vector<int>> fields;

  int At(size_t field, size_t sub = 0, int otherwise = -1) const {
    if (field >= fields.size() || sub >= fields[field].size() || fields[field][sub] < 0) return otherwise;
    return fields[field][sub];
  }
};

void ParseParams(std::string_view p, Csi& csi) {
  csi.fields.assign(1, std::vector<int>{-1});
  for (char c : p) {
    if (c == ';') {
      csi.fields.push_back({-1});
    } else if (c == ':') {
      csi.fields.back().push_back(-1);
    } else if (c >= '0' && c <= '9') {
      int& v = csi.fields.back().back();
      if (v < 0) v = 0;
      if (v < 10000000) v = v * 10 + (c - '0');
    }
  }
}

void EmitMouse(std::vector<InputEvent>& out, const Csi& csi) {
  const int b = csi.At(0, 0, 0);
  if (b & 64) return;  // wheel
  InputEvent ev;
  ev.column = csi.At(1, 0, 1);
  ev.row = csi.At(2, 0, 1);
  static const int kMask[] = {1, 4, 2, 0};
  ev.button = kMask[b & 3];
  if (b & 32) ev.kind = InputKind::MouseMove;
  else ev.kind = csi.final == 'M' ? InputKind::MouseDown : InputKind::MouseUp;
  out.push_back(ev);
}

// Key codes of the kitty protocol's private-use area.
constexpr int KittyPrivateFirst = 57344;   // the first functional key (Esc's place)
constexpr int KittyKp0 = 57399;            // keypad 0-9 follow in order
constexpr int KittyKpDecimal = 57409;      // then . / * - + Enter = , in this order
constexpr int KittyKpSeparator = 57416;
constexpr int KittyKpLeft = 57417;         // then Right Up Down PgUp PgDn Home End Ins Del
constexpr int KittyKpDelete = 57426;
constexpr int KittyKpBegin = 57427;        // the keypad's 5 without Num Lock
constexpr int KittyLeftAlt = 57443, KittyRightAlt = 57449;
constexpr int KittyCapsLock = 57358, KittyNumLock = 57360;
// The event type field: 1 press, 2 repeat, 3 release.
constexpr int KittyPress = 1, KittyRepeat = 2, KittyRelease = 3;

void EmitLocks(std::vector<InputEvent>& out, int mods) {
  InputEvent ev;
  ev.kind = InputKind::Locks;
  ev.locks = static_cast<uint8_t>((mods & ModCaps ? 64 : 0) | (mods & ModNum ? 32 : 0));
  out.push_back(ev);
}

// The lock state after a report. A lock key's own report carries the state
// before it in some terminals (kitty 0.26) and after it in others, so a
// press toggles the state last known and its release and repeats keep it;
// every other key reports the state as it is.
int LockState(KeyDecoder& dec, int code, int event, int reported) {
  reported &= ModCaps | ModNum;
  const int bit = code == KittyCapsLock ? ModCaps : code == KittyNumLock ? ModNum : 0;
  int state = reported;
  if (bit && dec.locks < 0) state = event == KittyPress ? reported ^ bit : reported;
  else if (bit) state = (reported & ~bit) | ((event == KittyPress ? ~dec.locks : dec.locks) & bit);
  dec.locks = state;
  return state;
}

// An Alt key's report. Back in focus, kitty reports an Alt press as a
// repeat after the release it made up on the way out: a repeat while Alt
// is up is a press.
void EmitAlt(KeyDecoder& dec, int event, std::vector<InputEvent>& out) {
  if (event == KittyRelease) {
    dec.altDown = false;
    return EmitKind(out, InputKind::AltUp);
  }
  if (event == KittyRepeat && dec.altDown) return;
  dec.altDown = true;
  EmitKind(out, InputKind::AltDown);
}

// Keypad keys reported without text: the navigation keys they stand for.
void EmitKeypad(std::vector<InputEvent>& out, int code, int mods) {
  static const int kDigitFn[] = {FnIns, FnEnd, FnDown, FnPgDn, FnLeft, -1, FnRight, FnHome, FnUp, FnPgUp};
  static const int kNavFn[] = {FnLeft, FnRight, FnUp, FnDown, FnPgUp, FnPgDn, FnHome, FnEnd, FnIns, FnDel};
  static const char kOps[] = "./*-+\r=,";
  int fn = -1;
  if (code < KittyKp0 + 10) fn = kDigitFn[code - KittyKp0];
  else if (code >= KittyKpLeft && code <= KittyKpDelete) fn = kNavFn[code - KittyKpLeft];
  else if (code == KittyKpDecimal) fn = FnDel;
  else if (code <= KittyKpSeparator) {
    const char c = kOps[code - KittyKpDecimal];
    if (!EmitControlKey(out, c == '\r' ? 13 : -1, mods)) Emit(out, PlainKey(static_cast<uint8_t>(c)));
    return;
  }
  if (fn >= 0) EmitFn(out, fn, mods);
}

// A key of the kitty protocol by its Unicode or private-use key code.
void EmitKittyKey(std::vector<InputEvent>& out, int code, int mods, const std::vector<int>& text) {
  if (!text.empty() && !(mods & (ModAlt | ModCtrl))) {
    for (int cp : text)
      if (cp >= 32) Emit(out, PlainKey(UnicodeToCp437(static_cast<char32_t>(cp))));
    return;
  }
  if (EmitControlKey(out, code, mods)) return;
  if (code >= KittyKp0 && code <= KittyKpBegin) return EmitKeypad(out, code, mods);
  if (code < 32 || (code >= 0xE000 && code <= 0xF8FF) || code >= KittyPrivateFirst) return;
  uint8_t ch = UnicodeToCp437(static_cast<char32_t>(code));
  if (mods & ModAlt) return Emit(out, AltKey(ch), true);
  if ((mods & ModCtrl) && ch >= 'a' && ch <= 'z') return Emit(out, KeyCode{static_cast<uint8_t>(ch & 31), ScanOf(ch)});
  if ((mods & ModShift) && ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 32);
  Emit(out, PlainKey(ch));
}

int TildeFn(int n) {
  switch (n) {
    case 1: case 7: return FnHome;
    case 4: case 8: return FnEnd;
    case 2: return FnIns;
    case 3: return FnDel;
    case 5: return FnPgUp;
    case 6: return FnPgDn;
    case 11: case 12: case 13: case 14: case 15: return FnF1 + n - 11;
    case 17: case 18: case 19: case 20: case 21: return FnF1 + 5 + n - 17;
    case 23: return FnF11;
    case 24: return FnF12;
    default: return -1;
  }
}

int LetterFn(char c) {
  switch (c) {
    case 'A': return FnUp;
    case 'B': return FnDown;
    case 'C': return FnRight;
    case 'D': return FnLeft;
    case 'H': return FnHome;
    case 'F': return FnEnd;
    case 'P': return FnF1;
    case 'Q': return FnF1 + 1;
    case 'R': return FnF1 + 2;
    case 'S': return FnF1 + 3;
    default: return -1;
  }
}

// CSI with a marker: SGR mouse reports, and the terminal's answers.
void DispatchMarked(const Csi& csi, std::vector<InputEvent>& out) {
  if (csi.marker == '<') {
    if (csi.final == 'M' || csi.final == 'm') EmitMouse(out, csi);
    return;
  }
  if (csi.marker == '?') {
    if (csi.intermediate == '$' && csi.final == 'y') {
      InputEvent ev;
      ev.kind = InputKind::ModeReply;
      ev.value = csi.At(0, 0, 0);
      ev.setting = csi.At(1, 0, 0);
      return out.push_back(ev);
    }
    if (csi.intermediate) return;
    if (csi.final == 'u') EmitKind(out, InputKind::KittyReply, csi.At(0, 0, 0));
    if (csi.final == 'c') EmitKind(out, InputKind::DeviceReply);
  }
}

// CSI code ; mods : event ; text u — a key of the kitty protocol.
void DispatchKittyKey(KeyDecoder& dec, const Csi& csi, int mods, int event, std::vector<InputEvent>& out) {
  const int code = csi.At(0, 0, 0);
  if (code == KittyLeftAlt || code == KittyRightAlt) return EmitAlt(dec, event, out);
  if (event == KittyRelease) return;
  std::vector<int> text;
  if (csi.fields.size() > 2)
    for (int cp : csi.fields[2])
      if (cp > 0) text.push_back(cp);
  EmitKittyKey(out, code, mods, text);
}

void DispatchCsi(KeyDecoder& dec, const Csi& csi, std::vector<InputEvent>& out) {
  if (csi.marker) return DispatchMarked(csi, out);
  if (csi.intermediate) return;
  if (csi.fields.size() == 1 && csi.At(0) < 0 && (csi.final == 'I' || csi.final == 'O')) {
    if (csi.final == 'O') dec.altDown = false;
    return EmitKind(out, csi.final == 'I' ? InputKind::FocusIn : InputKind::FocusOut);
  }
  if (csi.final == 'Z') return Emit(out, KeyCode{0, 15});
  const int rawMods = csi.At(1, 0, 1) - 1;
  const int event = csi.At(1, 1, 1);
  const int code = csi.final == 'u' ? csi.At(0, 0, 0) : -1;
  // kitty reports carry the lock states in every key's modifiers
  if (csi.final == 'u' || dec.kitty) EmitLocks(out, LockState(dec, code, event, rawMods < 0 ? 0 : rawMods));
  const int mods = rawMods < 0 ? 0 : rawMods & ~(ModCaps | ModNum);
  if (csi.final == 'u') return DispatchKittyKey(dec, csi, mods, event, out);
  if (event == KittyRelease) return;
  const int fn = csi.final == '~' ? TildeFn(csi.At(0, 0, 0)) : LetterFn(csi.final);
  if (fn >= 0) EmitFn(out, fn, mods);
}

// ESC [ ... : 0 = need more, else bytes used.
size_t DecodeCsi(KeyDecoder& dec, std::string_view s, bool timedOut, std::vector<InputEvent>& out) {
  if (s.size() >= 3 && s[2] == '[') {  // Linux console F1-F5: ESC [ [ A-E
    if (s.size() < 4) return timedOut ? 3 : 0;
    if (s[3] >= 'A' && s[3] <= 'E') EmitFn(out, FnF1 + (s[3] - 'A'), 0);
    return 4;
  }
  Csi csi;
  size_t i = 2;
  if (i < s.size() && s[i] >= '<' && s[i] <= '?') csi.marker = s[i++];
  const size_t paramStart = i;
  while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) ++i;
  const size_t paramEnd = i;
  while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) csi.intermediate = s[i++];
  if (i >= s.size()) {
    if (!timedOut && s.size() < 256) return 0;
    if (s.size() == 2) Emit(out, AltKey('['), true);
    return s.size();
  }
  const uint8_t f = static_cast<uint8_t>(s[i]);
  if (f < 0x40 || f > 0x7E) return i;  // broken sequence: drop it, keep the byte
  csi.final = static_cast<char>(f);
  ParseParams(s.substr(paramStart, paramEnd - paramStart), csi);
  DispatchCsi(dec, csi, out);
  return i + 1;
}

size_t DecodeSs3(std::string_view s, bool timedOut, std::vector<InputEvent>& out) {
  if (s.size() < 3) {
    if (!timedOut) return 0;
    Emit(out, AltKey('O'), true);
    return 2;
  }
  const int fn = LetterFn(s[2]);
  if (fn >= 0) EmitFn(out, fn, 0);
  else if (s[2] == 'M') EmitControlKey(out, 13, 0);
  return 3;
}

// The cursor style setting of a status report: "2 q"; -1 for anything else.
int CursorStyleOf(std::string_view body) {
  if (body.size() < 3 || body.substr(body.size() - 2) != " q") return -1;
  int style = 0;
  for (char c : body.substr(0, body.size() - 2)) {
    if (c < '0' || c > '9' || style > 100) return -1;
    style = style * 10 + (c - '0');
  }
  return style;
}

// ESC P digits $ r ... ESC \ — the answer to a status request. Only that
// prefix is taken for one, so that Alt+Shift+P (ESC P) stays a key: 0 =
// need more, SIZE_MAX = no answer.
constexpr size_t kNoReply = static_cast<size_t>(-1);

size_t DecodeStatusReply(std::string_view s, bool timedOut, std::vector<InputEvent>& out) {
  size_t i = 2;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  if (i + 1 >= s.size()) return timedOut ? kNoReply : 0;
  if (s[i] != '$' || s[i + 1] != 'r') return kNoReply;
  const size_t end = s.find("\x1b\\", i + 2);
  if (end == std::string_view::npos) {
    if (!timedOut && s.size() < 256) return 0;
    return s.size();  // a broken answer: dropped
  }
  InputEvent ev;
  ev.kind = InputKind::StyleReply;
  ev.value = CursorStyleOf(s.substr(i + 2, end - i - 2));
  out.push_back(ev);
  return end + 2;
}

size_t DecodeEscape(KeyDecoder& dec, std::string_view s, bool timedOut, std::vector<InputEvent>& out) {
  if (s.size() == 1) {
    if (!timedOut) return 0;
    Emit(out, KeyCode{27, 1});
    return 1;
  }
  const uint8_t b = static_cast<uint8_t>(s[1]);
  if (b == '[') return DecodeCsi(dec, s, timedOut, out);
  if (b == 'O') return DecodeSs3(s, timedOut, out);
  if (b == 'P') {
    const size_t n = DecodeStatusReply(s, timedOut, out);
    if (n != kNoReply) return n;
  }
  if (b == 0x7F || b == 0x0D || b == 0x09 || b == 0x08) {
    EmitControlKey(out, b == 0x0D ? 13 : b, ModAlt);
    return 2;
  }
  if (b < 0x20) {  // ESC then another control: a lone Esc first
    Emit(out, KeyCode{27, 1});
    return 1;
  }
  uint8_t ch = 0;
  const size_t n = DecodeChar(s.substr(1), timedOut, ch);
  if (n == 0) return 0;
  Emit(out, AltKey(ch), true);
  return 1 + n;
}

size_t DecodeOne(KeyDecoder& dec, std::string_view s, bool timedOut, std::vector<InputEvent>& out) {
  const uint8_t b = static_cast<uint8_t>(s[0]);
  if (b == 0x1B) return DecodeEscape(dec, s, timedOut, out);
  if (b < 0x20 || b == 0x7F) {
    EmitControlByte(out, b);
    return 1;
  }
  uint8_t ch = 0;
  const size_t n = DecodeChar(s, timedOut, ch);
  if (n > 0) Emit(out, PlainKey(ch));
  return n;
}

}  // namespace

KeyCode PlainKey(uint8_t ch) { return KeyCode{ch, ch < 0x80 ? ScanOf(ch) : uint8_t{0}}; }

KeyCode AltKey(uint8_t ch) {
  if (ch >= '1' && ch <= '9') return KeyCode{0, static_cast<uint8_t>(120 + ch - '1')};
  if (ch == '0') return KeyCode{0, 129};
  if (ch == '-') return KeyCode{0, 130};
  if (ch == '=') return KeyCode{0, 131};
  if (ch == ' ') return KeyCode{' ', 57};
  const uint8_t scan = ch < 0x80 ? ScanOf(ch) : 0;
  return scan ? KeyCode{0, scan} : KeyCode{ch, 0};
}

void DecodeInput(KeyDecoder& dec, std::string_view bytes, bool timedOut, std::vector<InputEvent>& out) {
  dec.pending.append(bytes);
  size_t used = 0;
  while (used < dec.pending.size()) {
    const size_t n = DecodeOne(dec, std::string_view(dec.pending).substr(used), timedOut, out);
    if (n == 0) break;
    used += n;
  }
  dec.pending.erase(0, used);
}
