#pragma once
// The printer ports LPT1 and LPT2. Each port names a destination: a print
// queue of the machine's print service, or a device file such as
// /dev/usb/lp0 (a name starting with "/"). The port table lives in a
// per-boot place ($XDG_RUNTIME_DIR, else /dev/shm), so that a swap holds for
// every program until the next swap or the next start of the machine; while
// no swap has been made the ports follow the print service: LPT1 is its
// default destination, LPT2 the next destination by name. The port words at
// BIOS data 0x08/0x0A mirror the table (0 = no port).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PrinterPort {
  uint16_t address = 0;      // the port word shown at BIOS data 0x08 / 0x0A
  std::string destination;   // empty: no such port
};

struct PortTable {
  PrinterPort lpt[2];
};

/// Port words the default table gives the destinations it finds.
constexpr uint16_t Lpt1Address = 0x378;
constexpr uint16_t Lpt2Address = 0x278;

/// Where the table is kept; empty when there is no per-boot place.
std::string PortTablePath();
/// The kept table, or the default one while none has been kept.
PortTable LoadPortTable();
/// Keeps the table for the rest of the boot; 0 or an error code.
int SavePortTable(const PortTable& table);
/// LPT1 = the default destination, LPT2 = the next one by name (wrapping).
PortTable DefaultPortTable(const std::string& defaultName, std::vector<std::string> names);
std::string PortTableText(const PortTable& table);
/// Parses PortTableText; false for text that is not a table.
bool ParsePortTable(std::string_view text, PortTable& table);
/// Copies the port words into the BIOS data table.
void PortTableToBios(const PortTable& table);
/// Loads the table and puts its port words into the BIOS data table.
PortTable PrinterPortsLoad();

/// Exchanges LPT1 and LPT2, keeps the result and updates the BIOS words.
void SwapPrinters();

/// What the print service reports about a queue.
struct QueueState {
  bool exists = false;
  int state = 0;                 // 3 idle, 4 processing, 5 stopped
  bool accepting = false;
  std::vector<std::string> reasons;
  bool raw = false;              // no filter between job and printer
};
/// Ready: exists, not stopped, accepting, and no reason saying the paper
/// is out, the printer offline, or any error.
bool QueueReady(const QueueState& queue);

/// -1 when printer 1 or 2 is there and ready, else 0. The wait for the print
/// service is bounded by the port's BIOS time-out byte (0x78 + printer - 1).
int PrinterProbe(int printer);
/// PrinterProbe with the port's BIOS time-out byte set to 1 around it.
int PrinterReady(int printer);
/// Whether control codes reach the printer as they are (a raw queue or a
/// device file), so that a printer reset means something.
bool PrinterTakesControlCodes(int printer);

/// Sends the code page 437 text to the printer as one job (a queue gets it
/// as plain text in UTF-8). -1 when it was accepted, else the number of
/// characters accepted before the failure, modulo 256; PrinterLastError
/// then tells why. An empty text sends nothing and gives -1.
int PrintText(int printer, std::string_view text);
/// 0 after a PrintText that succeeded; 25 when the printer or the print
/// service refused the job, 57 when it could not be reached or failed (or
/// a device file failed), 24 when the port has no printer.
int PrinterLastError();
/// No error and no unsaved port table, as at start.
void PrinterReset();
