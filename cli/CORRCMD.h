#pragma once
// The corrections on the command line: `velkor add`, `set`, `remove`,
// `undo` and `log`, each a row over the corrections of cli/CORRECT.
#include "cli/CLICMD.h"

extern const CliCommand AddCommand;
extern const CliCommand SetCommand;
extern const CliCommand RemoveCommand;
extern const CliCommand UndoCommand;
extern const CliCommand LogCommand;
