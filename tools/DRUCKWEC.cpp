/*
 * Exchanges the ports, then paints the warning in layers, frame, filling and texts, and returns on
 * the first input, whose code and position are dropped.
 */
#include "tools/DRUCKWEC.h"

#include <string>

#include "screen/CP437.h"
#include "screen/FRAMES.h"
#include "screen/MOUSE.h"
#include "screen/PRINTER.h"
#include "screen/VIDEO.h"

void PrinterSwap() {
  SwapPrinters();  // before the warning, whatever ends it
  DrawBox(16, 16, 21, 66, 1, 79, 0);
  std::string interior;
  // 49 blocks fill columns 17 to 65, between the frame's sides at 16 and 66.
  for (int i = 0; i < 49; ++i) interior += "█";
  for (int row = 17; row <= 20; ++row) PrintAt(Cp437(interior), row, 17, 4);
  PrintAt(Cp437("ACHTUNG!!! BEI JEDEM AUFRUF WERDEN DIE"), 18, 21, 79);
  PrintAt(Cp437("DRUCKERKANÄLE LPT1 UND LPT2 VERTAUSCHT."), 19, 21, 79);
  PrintAt(Cp437(" (MAUS)TASTE DRÜCKEN "), 21, 30, 79);
  int row = 0, column = 0;
  WaitInput(row, column);
}
