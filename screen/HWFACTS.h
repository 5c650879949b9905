#pragma once
// The machine facts that an AT kept in its real-time clock's CMOS memory and
// in the BIOS equipment word, gathered honestly from this Linux machine
// (/sys, sysinfo(2), cpuid, statvfs, the terminal) and put into the forms
// the system information screen reads. The facts come from one source: the
// real machine, or a fixed set that a test installs.
#include <cstdint>
#include <string>

// CMOS registers the screen reads.
constexpr int CmosFloppyTypes = 0x10;
constexpr int CmosDiskTypes = 0x12;
constexpr int CmosBaseLow = 0x15;
constexpr int CmosExtLow = 0x17;
constexpr int CmosDiskCType = 0x19;
constexpr int CmosDiskDType = 0x1A;

// The user-defined hard disk type that AT set-ups showed for any disk
// without a row in their table: type 15 in register 12h, 47 as extended type.
constexpr int DiskTypeExtended = 15;
constexpr int DiskTypeUserDefined = 47;

struct MachineFacts {
  uint8_t cmos[64] = {};
  uint16_t equipment = 0;   // BIOS equipment word layout
  int cpuType = 486;        // 86, 286, 386 or 486
  // Memory in KB: the CMOS words hold at most 65535, these hold it all.
  int64_t baseKb = 0;
  int64_t extendedKb = 0;
  int64_t diskFree = 0;     // current drive, bytes
  int64_t diskTotal = 0;
};

/// The facts of the source in force, read afresh.
MachineFacts ProbeMachine();
/// Replaces the source (tests); nullptr puts the real machine back.
void MachineFactsSetSource(MachineFacts (*source)());

/// What the real machine probe reads besides /sys.
struct HostFacts {
  int cpuType = 486;
  bool fpu = true;
  bool colour = true;
  uint64_t totalRamBytes = 0;
  int64_t diskFree = 0;
  int64_t diskTotal = 0;
};

/// The facts from a /sys tree at sysRoot ("/sys" for the machine) and the
/// host facts; tests pass a small tree of their own.
MachineFacts FactsFromSys(const std::string& sysRoot, const HostFacts& host);

/// Floppy drives (fd0, fd1) and serial ports (ttyS with a UART, ttyUSB,
/// ttyACM) of a /sys tree; the BIOS equipment word counts the same.
int FloppyDriveCount(const std::string& sysRoot);
int SerialPortCount(const std::string& sysRoot);

int ReadCmos(const MachineFacts& facts, int reg);
int CmosWord(int low, int high);
/// Counts from the equipment word, as the BIOS kept them.
void EquipmentCounts(uint16_t equipment, int& floppies, int& printers, int& serialPorts);

/// The kernel's version in the old DOS form: major * 100 + minor.
int DosVersion();
/// 86, 286, 386 or 486.
int CpuType();
