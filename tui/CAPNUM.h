#pragma once
// The Caps Lock indicator at row 25, column 69: " CAP " while Caps Lock is
// on, blanks when it goes off. Drawn only when a lock state changes, so a
// screen drawn meanwhile keeps what it shows there. Where the terminal does
// not tell the lock states, Caps Lock counts as off and nothing is shown.

/// Updates the indicator; the cursor stays where it was.
void CAPNUM();

/// Forgets the states seen so far, as at program start (tests).
void CapNumForget();
