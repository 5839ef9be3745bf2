// The printer trap and its file.
#include "devices/printer.h"
#include "cpu/cpu6803.h"
#include "devices/device_host.h"
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

Printer printer;

void openPrinterFile() {
    if (printer.printerPath.empty()) return;
    // Opened without waiting and checked on the open file: a FIFO or a device in the file's
    // place would otherwise hold the machine at its first printed byte.
    const int fd =
        open(printer.printerPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    struct stat info {};
    const bool regular = fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // ENXIO: a FIFO that no program reads.
    if ((fd >= 0 && !regular) || (fd < 0 && errno == ENXIO)) {
        if (!printer.refusalPosted) postWarning(MachineWarning::printerNotRegular);
        printer.refusalPosted = true;
    }
    if (!regular) {
        if (fd >= 0) close(fd);
        return;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    printer.printerFile = fdopen(fd, "ab");
    if (!printer.printerFile) close(fd);
    printer.refusalPosted = false;
}

void printerTrap() {
    if (!printer.printerFile) openPrinterFile();
    if (!printer.printerFile) return; // not recorded: the ROM's own routine runs
    std::fputc(cpu.b == 13 && printer.lineFeeds ? 10 : cpu.b, printer.printerFile);
    cpu.pc = 0xF9EE;
    if (cpu.b == 13) closePrinterFile();
}

void closePrinterFile() {
    if (!printer.printerFile) return;
    std::fclose(printer.printerFile);
    printer.printerFile = nullptr;
}
