/*
 * Supplies the help text and the argument check that main hands to ObeyCommandLine before the
 * screen is opened. When that call returns false the program ends with the status it set;
 * otherwise the arguments go on to the menu's own option parser.
 */
#include "main/VKUSAGE.h"

#include "tui/PULLDNMS.h"

namespace {

// The adjacent literals join into one string, so each line needs its own \n.
constexpr const char kVelkors[] =
    "Aufruf: velkors [/NOHI [/B]] | --help | --version\n"
    "Das Hauptprogramm der Betriebszeitmessung im Terminal (mindestens 80 x 25):\n"
    "Statuszeile der laufenden Sitzung, Monatslisten auf dem Bildschirm, auf\n"
    "Papier und als Datei, Jahresstatistik, Kalender, Systeminformation, Uhr,\n"
    "Zeitzähler, Weltzeit, Druckerwechsel und Hilfe. Beenden mit ENDE / Ja.\n"
    "\n"
    "Optionen (groß oder klein geschrieben, in beliebiger Reihenfolge):\n"
    "  /NOHI      Kennbuchstaben der Menüs rot auf grau statt hell hervorgehoben\n"
    "  /NOHI /B   Farben für einfarbige Bildschirme\n"
    "  --help     diese Hilfe zeigen\n"
    "  --version  die Version zeigen\n"
    "\n"
    "Dateien (im aktuellen Verzeichnis; der installierte Befehl wechselt vorher\n"
    "in $XDG_DATA_HOME/velkor, sonst ~/.local/share/velkor):\n"
    "  VKDATEN.DAX  Zustand (nur gelesen)\n"
    "  VKLISTE.DAX  Tagesliste (nur gelesen)\n"
    "  vkprint.dax  Druckerart: L für Laserdrucker\n"
    "  MM_JJJJ.lis  Monatsliste, mit F in der Monatsübersicht geschrieben\n"
    "  *.scr, VKZEICH.SCR, vkread.txt  Bildschirme, Ziffern, Hilfetext\n"
    "\n"
    "Rückgabewert:\n"
    "  0  mit ENDE / Ja beendet\n"
    "  1  eine Datei fehlt oder ist beschädigt (Fehlerbildschirm mit Fehlercode\n"
    "     und Dateinummer), oder kein Terminal\n"
    "  2  ein unbekanntes Argument; nichts geändert\n";

}  // namespace

// The header's extern declaration gives this const object external linkage; without it the name
// would be local to this source. Arguments are judged by IsMenuOption, so a change there calls for
// a change in the text above.
const ProgramUsage VelkorsUsage{.name = "velkors", .text = kVelkors, .takes = IsMenuOption};
