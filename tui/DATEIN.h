#pragma once
// The eight-character time entry field HH:MM:SS at the cursor: digits and
// blanks in three two-digit groups, fixed colons, cursor keys within the
// field, and on leaving it the groups are checked against 24 hours and 60
// minutes or seconds. A group that fails keeps the field open with a signal.
#include <string>

/// How the field was left.
constexpr int DateInForward = 0;   // Enter, Tab, cursor down/right, last position typed
constexpr int DateInBackward = 1;  // Shift+Tab, cursor up, cursor left or Backspace on position 1
constexpr int DateInEscape = 2;

/// text: empty or six characters HHMMSS in; out: the six characters of a
/// complete entry (no group left blank), else unchanged. Any other length
/// returns at once with status 0 and nothing drawn. The caller puts the
/// cursor on the field's first column; at the return the cursor is hidden
/// and the text colour is light grey on black.
void DATEIN(std::string& text, int& status, int attr);
