#include "session/JOURNAL.h"

// Checkpoints come with the journal: until then there is nothing to note.
int RunCheckpoint() { return 0; }
