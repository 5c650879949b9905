/*
 * Draws a panel of block characters, takes one snapshot of the machine facts and writes it over
 * the panel in two columns, then waits for a leaving key or button. Text passes through SayAt,
 * which sets the cursor, to Say, which prints in the text colour held in the video state.
 * SystemInfo therefore changes that colour around the two columns and puts the old one back. The
 * timer event is off and the clock overlay on while the screen is shown.
 */
#include "tools/SYSINFO.h"

#include <cstdint>
#include <string>

#include "frame/ERRHAND.h"
#include "screen/CP437.h"
#include "screen/HWFACTS.h"
#include "screen/MOUSE.h"
#include "screen/OVERLAY.h"
#include "screen/TIMER.h"
#include "screen/VIDEO.h"

namespace {

const char* const kFloppyTexts[5] = {"Nicht vorhanden", "5,25'  360K", "5,25' 1.2 MB", "3,5'   720K", "3,5'  1.44MB"};
const char* const kAdapterTexts[4] = {"EGA/VGA/XGA", "CGA 40-Modus", "CGA 80-Modus", "Monochrome Adapter"};

// A number as console text shows it: sign position, digits, one blank.
std::string Number(int64_t n) {
  // A blank takes the place of the minus sign: 47 becomes " 47 ", -5 becomes "-5 ".
  std::string text = n < 0 ? "" : " ";
  text += std::to_string(n);
  return text + " ";
}

// Console output: at the cursor in the text colour, the cursor moving on.
void Say(const std::string& text) {
  VideoMemory& v = Video();
  PrintAttr(text, v.textColor);
  // Cells count from 0, and each byte of the text is one cell, so the text must already be in code
  // page 437. With 80 columns, 10 characters from row 9, column 11 give 8 * 80 + 10 + 10 = 660,
  // which is row 9, column 21.
  int cell = (v.cursorRow - 1) * ScreenCols + (v.cursorCol - 1) + static_cast<int>(text.size());
  // Text that ends in the last cell would put the cursor below the screen.
  if (cell >= ScreenRows * ScreenCols) cell = ScreenRows * ScreenCols - 1;
  Locate(cell / ScreenCols + 1, cell % ScreenCols + 1);
}
void SayAt(int row, int column, const std::string& text) {
  Locate(row, column);
  Say(Cp437(text));
}

void DrawPanel() {
  PrintAttrAt(2, 1, RepeatCp437("█", 80), 2);
  for (int row = 9; row <= 16; ++row) PrintAttrAt(row, 10, RepeatCp437("█", 63), 7);
  PrintAttrAt(7, 34, RepeatCp437("░", 14), 127);
  PrintAttrAt(2, 31, Cp437("│    Systeminfo   │"), 32);
  PrintAttrAt(19, 20, RepeatCp437("░", 40), 127);
  PrintAttrAt(21, 20, RepeatCp437("░", 40), 127);
  PrintAttrAt(24, 1, RepeatCp437("░", 80), 127);
  PrintAttrAt(25, 1, RepeatCp437("█", 80), 1);
  PrintAttrAt(25, 22, Cp437(" ZURÜCK MIT DER [ESC] ODER MAUSTASTE "), 79);
}

// Only the upper bound is tested; callers pass half a byte, 0 to 15.
const char* FloppyText(int type) { return type < 5 ? kFloppyTexts[type] : "Invalid drive type!"; }

void FloppyLine(int row, const char* drive, int type) {
  SayAt(row, 11, std::string("Diskette ") + drive + " : " + FloppyText(type));
}

// A type of DiskTypeExtended only says that the real number is in extendedRegister.
void HardDiskLine(const MachineFacts& f, int row, const char* drive, int type, int extendedRegister, bool first) {
  std::string text = std::string("Harddisk ") + drive + " : ";
  if (type == 0) text += first ? "Nicht vorhanden or PS/2" : "Nicht vorhanden";
  else if (type == DiskTypeExtended) text += "Type" + Number(ReadCmos(f, extendedRegister));
  else text += "Type" + Number(type);
  SayAt(row, 11, text);
}

void LeftColumn(const MachineFacts& f) {
  // The high half of the byte is drive A, the low half B: 0x40 gives 4 and 0.
  const int floppies = ReadCmos(f, CmosFloppyTypes);
  FloppyLine(9, "A", floppies / 16);
  FloppyLine(10, "B", floppies & 15);
  const int disks = ReadCmos(f, CmosDiskTypes);
  HardDiskLine(f, 11, "C", disks / 16, CmosDiskCType, true);
  HardDiskLine(f, 12, "D", disks & 15, CmosDiskDType, false);
  SayAt(13, 11, "Prozessor  :" + Number(80000 + f.cpuType));
  SayAt(14, 11, std::string("Ext.Coproz.: ") + ((f.equipment & 2) ? "" : "Nicht ") + "vorhanden");
  SayAt(15, 11, std::string("Grafikkarte: ") + kAdapterTexts[(f.equipment >> 4) & 3]);
}

void RightColumn(const MachineFacts& f) {
  int floppies = 0, printers = 0, serial = 0;
  EquipmentCounts(f.equipment, floppies, printers, serial);
  SayAt(9, 46, "Parallel:" + Number(printers) + "  Seriell:" + Number(serial));
  // Short captions, as for the drive below: 11 digits of K (16 TB) end
  // inside the panel, at column 72.
  SayAt(10, 46, "Low Memory  :" + Number(f.baseKb) + "K");
  SayAt(11, 46, "High Memory :" + Number(f.extendedKb) + "K");
  SayAt(12, 46, "Total Memory:" + Number(f.baseKb + f.extendedKb) + "K");
  // Short captions, so that 14 digits (up to 99 TB) end inside the panel.
  SayAt(13, 46, "Aktuelles Laufwerk (Bytes):");
  SayAt(14, 46, "Frei      :" + Number(f.diskFree));
  SayAt(15, 46, "Gesamt    :" + Number(f.diskTotal));
}

void WaitToLeave() {
  for (;;) {
    int row = 0, column = 0;
    const int code = WaitInput(row, column);
    if (code == 27 || code == 1000 || code == 1001 || code == 1002) return;
  }
}

}  // namespace

void SystemInfo() {
  TimerEventOff();
  ClockOverlay(1, 72, 23, 1);
  DrawPanel();
  const MachineFacts facts = ProbeMachine();
  // Say prints where DrawPanel left the cursor, at the start of its last text in row 25, so the
  // order of calls there decides the place of this message.
  if (facts.cpuType < 286) {
    Say(Cp437("Dieses Programm benötigt einen IBM-AT."));
    ClockOverlay(1, 72, 23, 0);
    EndProgram(1);
  }
  const int textColor = Video().textColor;
  SetTextColor(112);
  LeftColumn(facts);
  RightColumn(facts);
  SetTextColor(textColor);
  WaitToLeave();
  ClockOverlay(1, 72, 23, 0);
  TimerEventOn();
}
