/*
 * Runs the time field as a loop of key, step and check. DATEIN draws the text with its colons and
 * calls Edit, which hands each key to HandleKey; the answer says whether to go on, check the
 * groups or start again. The Field carries the text, position and status between these steps, and
 * Finish passes the result out once the groups are valid.
 */
#include "tui/DATEIN.h"

#include <cstdint>

#include "screen/KEYBOARD.h"
#include "screen/SPEAKER.h"
#include "screen/VIDEO.h"
#include "tui/CAPNUM.h"

namespace {

constexpr int PastTheEnd = 9;
constexpr std::string_view FaultSignal = "L16O3EC";
constexpr std::string_view NothingTyped = "  :  :  ";

struct Field {
  std::string work;  // the eight shown characters, colons included
  int row = 1;
  int firstColumn = 1;
  int position = 1;  // 1-8, or 9 past the last one
  int status = DateInForward;
  int attr = 7;
};

enum class Next { Stay, Check, Restart };

bool IsColon(int position) { return position == 3 || position == 6; }

void PlaceCursor(const Field& f) { Locate(f.row, f.firstColumn + f.position - 1); }

// From position 2 the step lands on the colon at 3 and goes on to 4; from 8 it reaches 9, which
// ends the typing.
void StepRight(Field& f) {
  ++f.position;
  if (IsColon(f.position)) ++f.position;
  PlaceCursor(f);
}

void StepLeft(Field& f) {
  --f.position;
  if (IsColon(f.position)) --f.position;
  PlaceCursor(f);
}

// Left on the first position leaves the field backwards.
Next Left(Field& f) {
  if (f.position == 1) {
    f.status = DateInBackward;
    return Next::Check;
  }
  StepLeft(f);
  return Next::Stay;
}

Next ControlKey(Field& f, int code) {
  switch (code) {
    case 8: return Left(f);
    case 9:
    case 13: return Next::Check;
    case 27: f.status = DateInEscape; return Next::Check;
    default: return Next::Stay;
  }
}

Next Type(Field& f, char c) {
  PrintAttrPage(std::string(1, c), f.attr, -1);
  f.work[f.position - 1] = c;
  StepRight(f);
  return Next::Stay;
}

Next ExtendedKey(Field& f, int scan) {
  switch (scan) {
    case 15:
    case 72: f.status = DateInBackward; return Next::Check;
    case 46: return Next::Restart;
    case 75: return Left(f);
    case 77:
      // Leaves without moving to 9, so position 8 can be passed over without typing a digit.
      if (f.position == 8) return Next::Check;
      StepRight(f);
      return Next::Stay;
    case 80: return Next::Check;
    default: return Next::Stay;
  }
}

Next HandleKey(Field& f, const std::string& key) {
  // A two-character key is an extended one, with its scan code in the second character.
  if (key.size() == 2) return ExtendedKey(f, static_cast<uint8_t>(key[1]));
  const int code = static_cast<uint8_t>(key[0]);
  if (code < ' ') return ControlKey(f, code);
  if (code == ' ' || (code >= '0' && code <= '9')) return Type(f, key[0]);
  return Next::Stay;
}

// Groups compare as texts, so a blank sorts below every digit: "6 " passes.
int FaultPosition(const std::string& work) {
  if (work == NothingTyped) return 0;
  // "2 " sorts below "24" and passes, "25" does not and sends the cursor back to position 1.
  if (work.compare(0, 2, "24") >= 0) return 1;
  if (work.compare(3, 2, "60") >= 0) return 4;
  if (work.compare(6, 2, "60") >= 0) return 7;
  return 0;
}

// Edits until the field is left with valid groups (false) or cleared (true).
bool Edit(Field& f) {
  for (;;) {
    CAPNUM();
    Next next = Next::Check;
    // After the last digit no key is awaited: next is still Check, so the groups are tested at
    // once.
    if (f.position != PastTheEnd) {
      const std::string key = InKey();
      if (key.empty()) continue;
      next = HandleKey(f, key);
    }
    if (next == Next::Restart) return true;
    if (next == Next::Stay) continue;
    const int fault = FaultPosition(f.work);
    if (fault == 0) return false;
    f.position = fault;
    PlaceCursor(f);
    PlayToneString(FaultSignal);
    // Forgets an Esc or a backward exit that met a wrong group; the field stays open and needs a
    // new key to leave.
    f.status = DateInForward;
  }
}

void Finish(const Field& f, std::string& text) {
  const std::string hours = f.work.substr(0, 2);
  const std::string minutes = f.work.substr(3, 2);
  const std::string seconds = f.work.substr(6, 2);
  // Only a wholly blank group holds the text back: "12345 " is passed out, "1234  " is not.
  if (hours != "  " && minutes != "  " && seconds != "  ") text = hours + minutes + seconds;
  SetTextColor(7);
  ShowCursor(false);
}

}  // namespace

void DATEIN(std::string& text, int& status, int attr) {
  Field f;
  f.row = Video().cursorRow;
  f.firstColumn = Video().cursorCol;
  f.attr = attr;
  std::string work = text;
  for (;;) {
    f.status = DateInForward;
    f.position = 1;
    status = f.status;
    if (work.empty()) work = "      ";
    // The status was already set to 0 above, so a text of another length returns with it and
    // nothing drawn.
    if (work.size() != 6) return;
    f.work = work.substr(0, 2) + ":" + work.substr(2, 2) + ":" + work.substr(4, 2);
    PlaceCursor(f);
    PrintAttrPage(f.work, attr, -1);
    ShowCursor(true);
    if (!Edit(f)) break;
    work.clear();  // Alt+C: start again with an empty field
  }
  status = f.status;
  Finish(f, text);
}
