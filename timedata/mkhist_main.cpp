// Writes the sample history (timedata/SAMPLE.h) into the current directory,
// for a new working directory such as the demo's. Never overwrites a file.
#include <cstdio>

#include "timedata/CLOCK.h"
#include "timedata/ERRCODES.h"
#include "timedata/SAMPLE.h"

int main(int argc, char**) {
  if (argc > 1) {
    std::fprintf(stderr, "Aufruf: mkhist (schreibt Beispieldaten VKDATEN.DAX und VKLISTE.DAX ins aktuelle Verzeichnis)\n");
    return 2;
  }
  if (SampleFilesExist()) {
    std::fprintf(stderr, "mkhist: VKDATEN.DAX oder VKLISTE.DAX gibt es hier schon; nichts geändert.\n");
    return 1;
  }
  const LocalTime today = ClockNow();
  if (const int rc = WriteSampleHistory(MakeSampleHistory(today.year, today.month, today.day))) {
    std::fprintf(stderr, "mkhist: %s (Fehler %d)\n", ErrorName(rc), rc);
    return 1;
  }
  return 0;
}
