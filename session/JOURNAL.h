#pragma once
// The journal "VKLAUF.DAX" of the running session: what the session
// programs need beyond the state file and the day list to tell a crashed or
// slept-through session from one that ran. Works on the current directory.
// Checkpoints come with the journal.

/// Notes the running session's progress in the journal; writes nothing when
/// no session runs. The exit status of `velkor checkpoint`.
int RunCheckpoint();
