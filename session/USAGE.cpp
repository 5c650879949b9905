/*
 * Builds the German --help texts of the four session programs and ties each to its program name in
 * a constant record. Every text is one string literal, joined by the compiler from adjacent
 * pieces; the shared file section has to be a macro for that, since a constexpr array could not be
 * spliced in between. The arrays stay private to this file and live as long as the program, so the
 * records can refer to them. Including USAGE.h also gives the const records external linkage,
 * which they would otherwise lack.
 */
#include "session/USAGE.h"

namespace {

// The same files for all four; the installed command changes into the
// working directory first.
#define VK_FILES                                                                  \
  "\n"                                                                            \
  "Dateien (im aktuellen Verzeichnis; der installierte Befehl wechselt vorher\n"  \
  "in $XDG_DATA_HOME/velkor, sonst ~/.local/share/velkor):\n"                     \
  "  VKDATEN.DAX  Zustand: Datum, Beginn der Sitzung, Zeit des Tages,\n"          \
  "               Gesamtzeit, Sitzungen des Tages\n"                              \
  "  VKLISTE.DAX  Tagesliste: ein Eintrag je abgeschlossenem Tag\n"               \
  "  VKLAUF.DAX   Journal der laufenden Sitzung, an ihrem Ende entfernt\n"        \
  "  VKAKTIV.DAX  aktive Zeit: eine Zeile je Tag und Sitzungsende\n"

// The keys and exit codes repeat what RunVkStart does and must change with it: W returns 0 without
// running a session step. The state file is read before the question, so code 1 can come before
// any key is pressed.
constexpr const char kVkStart[] =
    "Aufruf: vkstart [--help | --version]\n"
    "Beginnt eine Sitzung der Betriebszeitmessung oder nimmt die letzte wieder\n"
    "auf: B oder RETURN beginnt eine neue Sitzung, W nimmt die zuletzt\n"
    "begonnene wieder auf (nichts wird geschrieben). Braucht ein Terminal;\n"
    "ohne Frage und ohne Terminal: vkstartx.\n"
    "\n"
    "Optionen:\n"
    "  --help     diese Hilfe zeigen\n"
    "  --version  die Version zeigen\n"
    VK_FILES
    "\n"
    "Rückgabewert:\n"
    "  0  Sitzung begonnen oder wieder aufgenommen\n"
    "  1  Zustandsdatei fehlt oder ist beschädigt, oder eine Datei ließ sich\n"
    "     nicht schreiben; die Meldung nennt Fehler und Datei\n"
    "  2  kein Terminal oder ein unbekanntes Argument; nichts geändert\n";

// Code 2 leaves out the terminal here because RunVkStartX ignores whether the screen opened.
constexpr const char kVkStartX[] =
    "Aufruf: vkstartx [--help | --version]\n"
    "Beginnt eine Sitzung der Betriebszeitmessung ohne zu fragen; schließt\n"
    "vorher einen vergangenen Tag in der Tagesliste ab. Arbeitet auch ohne\n"
    "Terminal (Anmeldeskripte, systemd).\n"
    "\n"
    "Optionen:\n"
    "  --help     diese Hilfe zeigen\n"
    "  --version  die Version zeigen\n"
    VK_FILES
    "\n"
    "Rückgabewert:\n"
    "  0  Sitzung begonnen\n"
    "  1  Zustandsdatei fehlt oder ist beschädigt, oder eine Datei ließ sich\n"
    "     nicht schreiben; die Meldung nennt Fehler und Datei\n"
    "  2  ein unbekanntes Argument; nichts geändert\n";

// RunVkStop hands a typed end to the session step and a null pointer when none was typed.
constexpr const char kVkStop[] =
    "Aufruf: vkstop [--help | --version]\n"
    "Beendet die laufende Sitzung der Betriebszeitmessung: zeigt Datum und\n"
    "Uhrzeit; RETURN bestätigt sie, ein eingegebener Wert ist das Ende der\n"
    "Sitzung für die Buchung (die Systemuhr bleibt, wie sie ist). Bucht dann\n"
    "die Sitzung auf den Tag und die Gesamtzeit. Braucht ein Terminal; ohne\n"
    "Dialog und ohne Terminal: vkstopx.\n"
    "\n"
    "Optionen:\n"
    "  --help     diese Hilfe zeigen\n"
    "  --version  die Version zeigen\n"
    VK_FILES
    "\n"
    "Rückgabewert:\n"
    "  0  Sitzung gebucht\n"
    "  1  Zustandsdatei fehlt oder ist beschädigt, oder eine Datei ließ sich\n"
    "     nicht schreiben; die Meldung nennt Fehler und Datei\n"
    "  2  kein Terminal oder ein unbekanntes Argument; nichts geändert\n";

// RunVkStopX asks for no end time and reads no state itself, so code 1 comes from the session
// step.
constexpr const char kVkStopX[] =
    "Aufruf: vkstopx [--help | --version]\n"
    "Beendet die laufende Sitzung der Betriebszeitmessung ohne Dialog und\n"
    "bucht sie auf den Tag und die Gesamtzeit. Arbeitet auch ohne Terminal\n"
    "(Abmeldeskripte, systemd).\n"
    "\n"
    "Optionen:\n"
    "  --help     diese Hilfe zeigen\n"
    "  --version  die Version zeigen\n"
    VK_FILES
    "\n"
    "Rückgabewert:\n"
    "  0  Sitzung gebucht\n"
    "  1  Zustandsdatei fehlt oder ist beschädigt, oder eine Datei ließ sich\n"
    "     nicht schreiben; die Meldung nennt Fehler und Datei\n"
    "  2  ein unbekanntes Argument; nichts geändert\n";

#undef VK_FILES

}  // namespace

// A null takes goes with usage lines that list options only.
const ProgramUsage VkStartUsage{.name = "vkstart", .text = kVkStart, .takes = nullptr};
const ProgramUsage VkStartXUsage{.name = "vkstartx", .text = kVkStartX, .takes = nullptr};
const ProgramUsage VkStopUsage{.name = "vkstop", .text = kVkStop, .takes = nullptr};
const ProgramUsage VkStopXUsage{.name = "vkstopx", .text = kVkStopX, .takes = nullptr};
