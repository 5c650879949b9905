#include "screen/BIOSDATA.h"

#include <cstring>

#include "screen/HWFACTS.h"
#include "timedata/RESET.h"

namespace {

uint8_t gTable[256];
bool gReady = false;
// The equipment word asks /sys; only the programs that read it pay for that.
bool gEquipmentReady = false;

void PutWord(int offset, uint16_t value) {
  gTable[offset] = static_cast<uint8_t>(value & 0xFF);
  gTable[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// Equipment word: floppies present (bit 0) and count - 1 (bits 6-7), 80 x 25
// colour (bits 4-5 = 2), serial ports (bits 9-11), printers (bits 14-15).
uint16_t EquipmentWord() {
  const int floppies = FloppyDriveCount("/sys");
  const int serial = SerialPortCount("/sys");
  unsigned w = 0x0020;
  if (floppies > 0) w |= 1u | (static_cast<unsigned>((floppies > 4 ? 4 : floppies) - 1) << 6);
  w |= static_cast<unsigned>(serial > 7 ? 7 : serial) << 9;
  w |= 2u << 14;  // LPT1 and LPT2 of the port table
  return static_cast<uint16_t>(w);
}

// The values a colour PC in 80 x 25 text mode would hold; the layer keeps
// the changing ones (keyboard, ticks) up to date from here on.
void Fill() {
  std::memset(gTable, 0, sizeof gTable);
  PutWord(0x08, 0x378);  // LPT1
  PutWord(0x0A, 0x278);  // LPT2
  PutWord(0x1A, 0x1E);   // keyboard buffer head
  PutWord(0x1C, 0x1E);   // keyboard buffer tail
  PutWord(0x80, 0x1E);   // buffer start
  PutWord(0x82, 0x3E);   // buffer end
  gTable[0x49] = 3;      // video mode
  PutWord(0x4A, 80);     // columns
  PutWord(0x4C, 4096);   // page size
  PutWord(0x63, 0x3D4);  // colour CRT controller
  for (int i = 0; i < 4; ++i) gTable[0x78 + i] = 20;  // printer time-outs
  gTable[0x84] = 24;     // rows - 1
  PutWord(0x85, 16);     // character height
  gReady = true;
  gEquipmentReady = false;
}

// Pre: the table is filled.
void NeedEquipment(int index) {
  if (gEquipmentReady || (index != 0x10 && index != 0x11)) return;
  gEquipmentReady = true;
  PutWord(0x10, EquipmentWord());
}

}  // namespace

uint8_t* BiosData() {
  if (!gReady) Fill();
  return gTable;
}

uint16_t BiosWord(int offset) {
  const uint8_t* t = BiosData();
  offset &= 0xFF;
  NeedEquipment(offset);
  NeedEquipment((offset + 1) & 0xFF);
  return static_cast<uint16_t>(t[offset] | (t[(offset + 1) & 0xFF] << 8));
}

void SetBiosWord(int offset, uint16_t value) {
  BiosData();
  offset &= 0xFF;
  NeedEquipment(offset);
  NeedEquipment((offset + 1) & 0xFF);
  gTable[offset] = static_cast<uint8_t>(value & 0xFF);
  gTable[(offset + 1) & 0xFF] = static_cast<uint8_t>(value >> 8);
}

namespace {

// The table's index for segment:offset, or -1 outside it.
int TableIndex(int segment, int offset) {
  const long linear = static_cast<long>(segment & 0xFFFF) * 16 + (offset & 0xFFFF);
  const long index = linear - 0x400;
  return index >= 0 && index < 256 ? static_cast<int>(index) : -1;
}

}  // namespace

int PeekByte(int segment, int offset) {
  const int i = TableIndex(segment, offset);
  if (i < 0) return 0;
  const uint8_t* t = BiosData();
  NeedEquipment(i);
  return t[i];
}

void PokeByte(int segment, int offset, int value) {
  const int i = TableIndex(segment, offset);
  if (i < 0) return;
  uint8_t* t = BiosData();
  NeedEquipment(i);
  t[i] = static_cast<uint8_t>(value & 0xFF);
}

void BiosReset() {
  gReady = false;
  gEquipmentReady = false;
}

namespace {

[[maybe_unused]] const bool gResetAdded = ResetOnAll(BiosReset);

}  // namespace
