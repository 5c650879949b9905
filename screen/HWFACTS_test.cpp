/*
 * Checks how a /sys tree and a set of host facts become CMOS registers, memory sizes and an
 * equipment word. The tree tests build a small tree on disk, pass its root to FactsFromSys and
 * read the fields back; the tree is deleted when its SysTree goes out of scope.
 */
#include "screen/HWFACTS.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// A small /sys tree: the parts the probe reads, laid out as the kernel does.
class SysTree {
 public:
  // The process id keeps parallel test runs apart, but two SysTrees alive in one process would
  // share a directory, and the second would wipe the first.
  SysTree() : root_(fs::temp_directory_path() / ("hwfacts." + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_ / "block");
    fs::create_directories(root_ / "devices");
  }
  ~SysTree() { fs::remove_all(root_); }
  std::string Root() const { return root_.string(); }

  void Write(const std::string& rel, const std::string& text) {
    fs::path p = root_ / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text << "\n";
  }
  // /sys/block/NAME -> ../devices/WHERE/NAME, as the kernel links it.
  void Block(const std::string& name, const std::string& where, int removable = 0) {
    std::string dev = "devices/" + where + "/" + name;
    Write(dev + "/removable", std::to_string(removable));
    // The target is relative to the link's own directory, hence the leading "..": block/sda leads
    // to devices/.../sda under the same root.
    fs::create_directory_symlink("../" + dev, root_ / "block" / name);
  }
  // The end address is inclusive: 0x0 to 0x9fbff is 0x9fc00 bytes, or 639 KB.
  void Memmap(int n, const char* start, const char* end, const char* type) {
    std::string dir = "firmware/memmap/" + std::to_string(n);
    Write(dir + "/start", start);
    Write(dir + "/end", end);
    Write(dir + "/type", type);
  }

 private:
  fs::path root_;
};

}  // namespace

TEST(MachineFacts, CpuAndKernelVersion) {
  EXPECT_EQ(CpuType(), 486);
  EXPECT_GT(DosVersion(), 100);
}

TEST(MachineFacts, FromAFullSysTree) {
  SysTree sys;
  sys.Block("fd0", "platform/floppy.0");
  // 2880 sectors of 512 bytes are 1.44 MB, drive type 4, which goes into the high four bits for
  // the first drive.
  sys.Write("devices/platform/floppy.0/fd0/size", "2880");
  sys.Block("loop0", "virtual/block");
  sys.Block("sda", "pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0/block");
  sys.Block("sr0", "pci0000:00/0000:00:1f.2/ata2/host1/target1:0:0/1:0:0:0/block", 1);
  sys.Block("vdb", "pci0000:00/0000:00:03.0/virtio2/block");
  sys.Memmap(0, "0x0", "0x9fbff", "System RAM");
  sys.Memmap(1, "0x9fc00", "0x9ffff", "Reserved");
  sys.Memmap(2, "0x100000", "0xbfffffff", "System RAM");
  sys.Write("class/tty/ttyS0/type", "4");
  sys.Write("class/tty/ttyS1/type", "0");
  sys.Write("class/tty/ttyUSB0/dev", "188:0");
  sys.Write("class/tty/tty1/dev", "4:1");
  sys.Write("class/printer/lp0/dev", "6:0");
  sys.Write("class/usbmisc/lp1/dev", "180:1");
  sys.Write("class/usbmisc/hiddev0/dev", "180:96");

  HostFacts host;
  host.cpuType = 486;
  host.fpu = true;
  host.colour = true;
  host.totalRamBytes = 16ull << 30;
  host.diskFree = 4398046511104;
  host.diskTotal = 2 * host.diskFree;
  MachineFacts f = FactsFromSys(sys.Root(), host);

  EXPECT_EQ(f.cmos[CmosFloppyTypes], 0x40);  // A: 1.44 MB, no B:
  EXPECT_EQ(f.cmos[CmosDiskTypes], 0xFF);    // sda and vdb; loop0 and the CD-ROM are no hard disks
  EXPECT_EQ(f.cmos[CmosDiskCType], 47);
  EXPECT_EQ(f.cmos[CmosDiskDType], 47);
  EXPECT_EQ(f.baseKb, 639);
  // Extended memory is the host's total less the base, 16777216 - 639 KB, and not the map's range
  // from 0x100000, which ends at 3 GB.
  EXPECT_EQ(f.extendedKb, 16 * 1024 * 1024 - 639);
  EXPECT_EQ(CmosWord(f.cmos[CmosBaseLow], f.cmos[CmosBaseLow + 1]), 639);
  EXPECT_EQ(CmosWord(f.cmos[CmosExtLow], f.cmos[CmosExtLow + 1]), 0xFFFF);  // the CMOS word is full
  int floppies = 0, printers = 0, serial = 0;
  EquipmentCounts(f.equipment, floppies, printers, serial);
  EXPECT_EQ(floppies, 1);
  EXPECT_EQ(printers, 2);
  EXPECT_EQ(serial, 2);                      // ttyS0 and ttyUSB0; ttyS1 has no UART
  EXPECT_EQ(f.equipment & 0x01, 0x01);       // floppy drives present
  EXPECT_EQ(f.equipment & 0x02, 0x02);       // coprocessor
  EXPECT_EQ((f.equipment >> 4) & 3, 0);      // colour: EGA/VGA/XGA
  EXPECT_EQ(f.diskFree, 4398046511104);
}

TEST(MachineFacts, AnEmptySysTreeIsAMachineWithoutDrivesOrPorts) {
  SysTree sys;
  HostFacts host;
  host.fpu = false;
  host.colour = false;
  MachineFacts f = FactsFromSys(sys.Root(), host);
  EXPECT_EQ(f.cmos[CmosFloppyTypes], 0);
  EXPECT_EQ(f.cmos[CmosDiskTypes], 0);
  EXPECT_EQ(f.baseKb, 640);
  // Total memory is 0 here, so plainly subtracting the base would give -640; the result has to
  // stop at 0.
  EXPECT_EQ(f.extendedKb, 0);
  EXPECT_EQ(f.equipment & 0x03, 0);          // no floppy, no coprocessor
  EXPECT_EQ((f.equipment >> 4) & 3, 3);      // monochrome
  // Serial ports are counted in bits 9 to 11 and printers in bits 14 and 15, so this shift covers
  // both.
  EXPECT_EQ(f.equipment >> 9, 0);            // no serial or parallel ports
}

TEST(MachineFacts, FloppyTypeFollowsTheDriveSize) {
  struct Case { const char* sectors; int type; };
  const Case cases[] = {{"720", 1}, {"2400", 2}, {"1440", 3}, {"2880", 4}, {"0", 4}};
  for (const Case& c : cases) {
    SysTree sys;
    sys.Block("fd0", "platform/floppy.0");
    sys.Block("fd1", "platform/floppy.0");
    sys.Write("devices/platform/floppy.0/fd1/size", c.sectors);
    MachineFacts f = FactsFromSys(sys.Root(), HostFacts{});
    // fd0 has no size file and still reads as type 4, the same result as a size of 0. fd1 takes
    // the low four bits, so 2400 sectors (1.2 MB) give 0x42.
    EXPECT_EQ(f.cmos[CmosFloppyTypes], 0x40 | c.type) << c.sectors;
  }
}
