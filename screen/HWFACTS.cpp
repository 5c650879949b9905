#include "screen/HWFACTS.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include "screen/DISKSPC.h"
#include "screen/TERMINAL.h"
#include "timedata/RESET.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kBaseMemoryTop = 0xA0000;  // video memory starts here

std::string ReadFirstLine(const fs::path& p) {
  std::ifstream in(p);
  std::string line;
  std::getline(in, line);
  return line;
}

// Gives -1 when the file is missing, empty or does not start with a number, so callers need no
// separate check for existence.
int64_t ReadNumber(const fs::path& p) {
  std::string text = ReadFirstLine(p);
  if (text.empty()) return -1;
  try {
    // Base 0 follows the prefix: 0x9fbff is read as hexadecimal and 1440 as decimal.
    return static_cast<int64_t>(std::stoull(text, nullptr, 0));
  } catch (...) {
    return -1;
  }
}

std::vector<std::string> EntryNames(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  // With ec, a folder that cannot be opened gives an empty range instead of an exception, so a
  // missing class counts as no devices. The order of a directory is unspecified, hence the sort.
  for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// CMOS floppy type from the drive's size in 512-byte sectors.
int FloppyType(int64_t sectors) {
  switch (sectors) {
    case 720: return 1;   // 5,25" 360K
    case 2400: return 2;  // 5,25" 1.2 MB
    case 1440: return 3;  // 3,5" 720K
    default: return 4;    // what a floppy controller of today drives
  }
}

int FloppyTypes(const fs::path& sys, int& count) {
  int types = 0;
  count = 0;
  for (int drive = 0; drive < 2; ++drive) {
    fs::path dev = sys / "block" / ("fd" + std::to_string(drive));
    std::error_code ec;
    if (!fs::exists(dev, ec)) continue;
    ++count;
    // Drive 0 goes into the upper four bits and drive 1 into the lower: types 2 and 4 give 0x24.
    // An unreadable size is -1 and falls to type 4.
    types |= FloppyType(ReadNumber(dev / "size")) << (drive == 0 ? 4 : 0);
  }
  return types;
}

// Fixed disks: block devices backed by hardware (not loop, ram, zram,
// device-mapper, which live under /devices/virtual), not removable media.
std::vector<std::string> HardDisks(const fs::path& sys) {
  std::vector<std::string> disks;
  for (const std::string& name : EntryNames(sys / "block")) {
    fs::path dev = sys / "block" / name;
    std::error_code ec;
    // The link's target tells real devices from virtual ones; an entry that is not a link gives an
    // error and is skipped.
    fs::path target = fs::read_symlink(dev, ec);
    if (ec || target.string().find("devices/virtual/") != std::string::npos) continue;
    if (StartsWith(name, "fd") || ReadNumber(dev / "removable") == 1) continue;
    disks.push_back(name);
  }
  return disks;
}

int64_t BaseMemoryKb(const fs::path& sys) {
  uint64_t bytes = 0;
  bool seen = false;
  for (const std::string& entry : EntryNames(sys / "firmware" / "memmap")) {
    fs::path e = sys / "firmware" / "memmap" / entry;
    if (ReadFirstLine(e / "type") != "System RAM") continue;
    int64_t start = ReadNumber(e / "start"), end = ReadNumber(e / "end");
    if (start < 0 || end < start) continue;
    seen = true;
    // End is the last byte of the range, hence the + 1. A range from 0 to 0x9fbff counts 0x9fc00
    // bytes, which is 639 K; whatever lies at or above the video memory is cut off.
    uint64_t top = std::min<uint64_t>(static_cast<uint64_t>(end) + 1, kBaseMemoryTop);
    if (static_cast<uint64_t>(start) < top) bytes += top - static_cast<uint64_t>(start);
  }
  // Without a firmware memory map (containers hide it) take the 640 K every
  // PC-compatible has below the video memory.
  return seen ? static_cast<int64_t>(bytes / 1024) : 640;
}

int ParallelPorts(const fs::path& sys) {
  // USB printers appear as lp entries under usbmisc, so they are added to those of the printer
  // class.
  int n = static_cast<int>(EntryNames(sys / "class" / "printer").size());
  for (const std::string& name : EntryNames(sys / "class" / "usbmisc"))
    if (StartsWith(name, "lp")) ++n;
  return n;
}

int SerialPorts(const fs::path& sys) {
  int n = 0;
  for (const std::string& name : EntryNames(sys / "class" / "tty")) {
    if (StartsWith(name, "ttyUSB") || StartsWith(name, "ttyACM")) ++n;
    // A ttyS whose UART type is 0 is a slot the kernel keeps with no port behind it.
    else if (StartsWith(name, "ttyS") && ReadNumber(sys / "class" / "tty" / name / "type") > 0) ++n;
  }
  return n;
}

void PutCmosWord(MachineFacts& f, int low, int64_t value) {
  // The pair holds 16 bits, low byte first. A larger value stays at 65535 instead of wrapping, so
  // 8 GB of extended memory reads as 65535 K here while extendedKb keeps the full figure.
  uint16_t w = static_cast<uint16_t>(std::min<int64_t>(std::max<int64_t>(value, 0), 0xFFFF));
  f.cmos[low] = static_cast<uint8_t>(w & 0xFF);
  f.cmos[low + 1] = static_cast<uint8_t>(w >> 8);
}

uint16_t EquipmentWord(int floppies, bool fpu, bool colour, int serial, int printers) {
  uint16_t w = 0;
  if (floppies > 0) w |= 1 | ((floppies - 1) & 3) << 6;
  if (fpu) w |= 1 << 1;
  if (!colour) w |= 3 << 4;
  w |= static_cast<uint16_t>(std::clamp(serial, 0, 7) << 9);
  w |= static_cast<uint16_t>(std::clamp(printers, 0, 3) << 14);
  return w;
}

bool HasFpu() {
#if defined(__i386__) || defined(__x86_64__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  // Bit 0 of EDX in cpuid leaf 1 reports the floating-point unit; the call returns 0 if the
  // processor lacks that leaf.
  if (__get_cpuid(1, &a, &b, &c, &d)) return (d & 1) != 0;
  return false;
#else
  return true;  // every other processor Linux runs on computes in floating point itself
#endif
}

MachineFacts RealMachine() {
  HostFacts host;
  host.cpuType = CpuType();
  host.fpu = HasFpu();
  host.colour = ScreenHasColour();
  struct sysinfo si{};
  // The kernel counts memory in units of mem_unit bytes; widening before the product avoids
  // overflow where long has 32 bits.
  if (sysinfo(&si) == 0) host.totalRamBytes = static_cast<uint64_t>(si.totalram) * si.mem_unit;
  host.diskFree = DiskFree("");
  host.diskTotal = DiskTotal("");
  return FactsFromSys("/sys", host);
}

// Never null, since MachineFactsSetSource replaces null with RealMachine, so ProbeMachine can call
// it without a check.
MachineFacts (*gSource)() = RealMachine;

}  // namespace

int FloppyDriveCount(const std::string& sysRoot) {
  int count = 0;
  FloppyTypes(fs::path(sysRoot), count);
  return count;
}

int SerialPortCount(const std::string& sysRoot) { return SerialPorts(fs::path(sysRoot)); }

MachineFacts FactsFromSys(const std::string& sysRoot, const HostFacts& host) {
  fs::path sys(sysRoot);
  MachineFacts f;
  int floppies = 0;
  f.cmos[CmosFloppyTypes] = static_cast<uint8_t>(FloppyTypes(sys, floppies));
  std::vector<std::string> disks = HardDisks(sys);
  // The first disk uses the upper half of the type byte and the second the lower, each with a byte
  // of its own for the extended type. Further disks have no place and are not recorded.
  if (disks.size() > 0) {
    f.cmos[CmosDiskTypes] |= DiskTypeExtended << 4;
    f.cmos[CmosDiskCType] = DiskTypeUserDefined;
  }
  if (disks.size() > 1) {
    f.cmos[CmosDiskTypes] |= DiskTypeExtended;
    f.cmos[CmosDiskDType] = DiskTypeUserDefined;
  }
  f.baseKb = BaseMemoryKb(sys);
  int64_t totalKb = static_cast<int64_t>(host.totalRamBytes / 1024);
  // Held at 0 when the reported total is smaller than the base memory.
  f.extendedKb = std::max<int64_t>(totalKb - f.baseKb, 0);
  PutCmosWord(f, CmosBaseLow, f.baseKb);
  PutCmosWord(f, CmosExtLow, f.extendedKb);
  f.equipment = EquipmentWord(floppies, host.fpu, host.colour, SerialPorts(sys), ParallelPorts(sys));
  f.cpuType = host.cpuType;
  f.diskFree = host.diskFree;
  f.diskTotal = host.diskTotal;
  return f;
}

MachineFacts ProbeMachine() { return gSource(); }

void MachineFactsSetSource(MachineFacts (*source)()) { gSource = source ? source : RealMachine; }

int ReadCmos(const MachineFacts& facts, int reg) {
  if (reg < 0 || reg >= static_cast<int>(sizeof facts.cmos)) return 0;
  return facts.cmos[reg];
}

// The inverse of PutCmosWord: low 128 and high 2 give 640.
int CmosWord(int low, int high) { return high * 256 + low; }

void EquipmentCounts(uint16_t equipment, int& floppies, int& printers, int& serialPorts) {
  // The field holds the count less one, so the lowest answer is 1; whether there is a drive at all
  // is told by bit 0, which is not looked at here.
  floppies = ((equipment >> 6) & 3) + 1;
  printers = (equipment >> 14) & 3;
  serialPorts = (equipment >> 9) & 7;
}

int DosVersion() {
  utsname u{};
  if (uname(&u) != 0) return 0;
  int major = 0, minor = 0;
  std::sscanf(u.release, "%d.%d", &major, &minor);
  // Release 6.8 becomes 608; a minor number above 99 is held there so that it cannot carry into
  // the major one.
  return major * 100 + (minor > 99 ? 99 : minor);
}

int CpuType() {
#if defined(__x86_64__) || defined(__i386__)
  // cpuid came after the alignment-check flag the old test toggled: with it, 486 or later
  return __get_cpuid_max(0, nullptr) > 0 ? 486 : 386;
#else
  return 486;
#endif
}

namespace {

// A reset also drops a source set by a caller, because null brings back RealMachine.
[[maybe_unused]] const bool gResetAdded = ResetOnAll([] { MachineFactsSetSource(nullptr); });

}  // namespace
