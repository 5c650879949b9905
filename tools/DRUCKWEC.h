#pragma once
// The command "Druckerwechsel": exchanges the printer ports LPT1 and LPT2
// for every program until the next exchange or the next start of the
// machine, then shows the red warning box and waits for a key or a click.
// The dispatcher saves and restores the screen around it; the pointer,
// the status line and the tick clock stay as they are.

void PrinterSwap();
