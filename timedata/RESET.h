#pragma once
// One reset for all: every module that keeps state between calls puts it in
// one place with one reset function and adds that function here, so that
// one call brings every module linked into the program back to its state at
// start. The unit tests call it before each test.

/// Adds a module's reset to those ResetAll runs; true, so that a module can
/// add it with a namespace-scope initialiser.
bool ResetOnAll(void (*reset)());
/// Runs every added reset.
void ResetAll();
