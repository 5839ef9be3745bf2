// The printer trap and its file.
#include "devices/printer.h"
#include "core/cpu6803.h"
#include <string>

Printer printer;

void openPrinterFile() {
    if (printer.printerPath.empty()) return;
    printer.printerFile = std::fopen(printer.printerPath.c_str(), "ab");
}

void printerTrap() {
    if (!printer.printerFile) openPrinterFile();
    if (!printer.printerFile) return; // not recorded: the ROM's own routine runs
    std::fputc(cpu.b, printer.printerFile);
    cpu.pc = 0xF9EE;
    if (cpu.b == 13) closePrinterFile();
}

void closePrinterFile() {
    if (!printer.printerFile) return;
    std::fclose(printer.printerFile);
    printer.printerFile = nullptr;
}
