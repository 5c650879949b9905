// The printer ports from the command line, for the printer tests and the
// benchmark: "ready N" prints -1 or 0, "raw N" 1 or 0, "print N" sends
// standard input and prints the status and the error code, "swap"
// exchanges the ports, "ports" prints both ports.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

#include "screen/PRINTER.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string what = argv[1];
  int printer = argc > 2 ? std::atoi(argv[2]) : 1;
  if (what == "ready") {
    std::printf("%d\n", PrinterReady(printer));
  } else if (what == "raw") {
    std::printf("%d\n", PrinterTakesControlCodes(printer) ? 1 : 0);
  } else if (what == "print") {
    std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    int status = PrintText(printer, text);
    std::printf("%d %d\n", status, PrinterLastError());
  } else if (what == "swap") {
    SwapPrinters();
  } else if (what == "ports") {
    PortTable t = PrinterPortsLoad();
    for (const PrinterPort& p : t.lpt) std::printf("%04X %s\n", p.address, p.destination.c_str());
  } else {
    return 2;
  }
  return 0;
}
