#pragma once
// Giving the terminal back from wherever the program ends: the bytes that
// undo its modes, prepared in advance so that a signal handler only has to
// write them; the handlers of every signal whose default ends the program,
// of crashes (on a stack of their own), of a stop from outside; and the
// wake pipe through which a resize or a return from a stop reaches the
// input wait.

/// Prepares the bytes that undo the modes (and the kitty keys when pushed),
/// giving back autowrap and the cursor style as found where the terminal
/// told them, else their defaults.
void RestorePrepare();
/// Whether a signal has to give the terminal back (off once it was given back).
void RestoreArm(bool armed);
/// The prepared bytes.
const char* RestoreBytes(int& length);
/// Creates the wake pipe once; false when it cannot be made.
bool WakePipeOpen();
/// Read end of the wake pipe: 'W' after a resize, 'C' after a stop.
int WakeFd();
void SignalsInstall();
void SignalsRemove();
