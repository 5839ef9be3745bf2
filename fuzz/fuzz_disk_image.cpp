// .fd disk images: any bytes as a disk file, mounted as the File menu does, then the disk
// orders of the input carried out through the drive-command trap. The image must be the
// file's first 737,280 bytes with zeros after; a longer file is mounted write-protected and
// is never cut; each order reads and writes only inside the image, exactly where its track,
// side and sector say; and the image written back is the one that mounts again.
//
// The input: a flags byte, a count byte, that many orders of 8 bytes, then the file's bytes.
//   flags bits 0-1  the file: 0 the bytes as they are, 1 padded to exactly 737,280 bytes,
//                   2 padded to 737,280 + 1 + (count byte) bytes, 3 padded to 737,279 bytes;
//                   when padded, the bytes are laid at the start and again at the end
//   bit 2           drive 1 (else drive 0);  bit 3  type 7 (else 6)
//   bit 4           the protection setting on before the mount
//   count bits 0-3  the number of orders
//   an order        command, drive, track, sector, buffer high, buffer low, and the two
//                   direct-page bytes of the format ($00C3 track, $00C4 side)
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "devices/disk_drive.h"
#include "emulator/disk_files.h"
#include "emulator/texts.h"
#include "fuzz/fuzz_check.h"
#include "recorder/host_recorder.h"
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

constexpr std::uint16_t blockAddress = 0xBDC0, statusAddress = 0xBDC6, commandReturn = 0x0960;
constexpr std::size_t orderSize = 8;

std::vector<std::uint8_t> buildFile(std::uint8_t flags, std::uint8_t count, const std::uint8_t* bytes,
                                    std::size_t size) {
    std::size_t length = size;
    switch (flags & 3) {
    case 1: length = diskImageSize; break;
    case 2: length = diskImageSize + 1 + count; break;
    case 3: length = diskImageSize - 1; break;
    default: return std::vector<std::uint8_t>(bytes, bytes + size);
    }
    std::vector<std::uint8_t> file(length, 0);
    const std::size_t laid = std::min(size, length);
    std::memcpy(file.data(), bytes, laid);
    std::memcpy(file.data() + length - laid, bytes, laid);
    return file;
}

// Whether a byte that the trap writes at `address` stays there to be read back: plain RAM,
// not the status byte that the trap writes after the transfer.
bool plainRam(std::uint16_t address) {
    return address >= memory.ramBase && address <= memory.ramTop && address != statusAddress &&
           address != videoLatchAddress;
}

// The whole image compared at once (the fuzzer's instrumentation makes a loop over it slow).
bool sameImage(const std::vector<std::uint8_t>& expected, const DiskDrive& disk) {
    return std::memcmp(expected.data(), disk.diskImage.data(), diskImageSize) == 0;
}

// Whether reading `address` is reading memory and nothing else.
bool plainRead(std::uint16_t address) {
    return address >= 0xC000 || (address >= memory.plainReadsFrom && address <= memory.ramTop);
}

// One order through the trap, checked against the image as the order says it must change.
void carryOutOrder(const std::uint8_t* order, int drive, std::vector<std::uint8_t>& expected,
                   FuzzReport& report) {
    for (int n = 0; n < 6; ++n)
        writeByte(static_cast<std::uint16_t>(blockAddress + n), order[n]);
    writeByte(0x00C3, order[6]);
    writeByte(0x00C4, order[7]);
    // What the trap finds in memory (a byte that does not stick is read as the trap reads it).
    const std::uint8_t command = readByte(blockAddress);
    const int addressed = readByte(blockAddress + 1) & 1;
    const std::uint8_t track = readByte(blockAddress + 2);
    const int sector = readByte(blockAddress + 3);
    const auto buffer =
        static_cast<std::uint16_t>(readByte(blockAddress + 4) << 8 | readByte(blockAddress + 5));
    const int formatSide = readByte(0x00C3) * 2 + (readByte(0x00C4) == 0 ? 1 : 0);
    std::vector<std::uint8_t> source(sectorSize);
    for (int n = 0; n < sectorSize; ++n)
        source[n] = readByte(static_cast<std::uint16_t>(buffer + n));

    // A write order puts $40 in the status byte before it takes the buffer.
    const auto statusInBuffer = static_cast<std::uint16_t>(statusAddress - buffer);
    if (statusInBuffer < sectorSize && statusAddress >= memory.ramBase && statusAddress <= memory.ramTop)
        source[statusInBuffer] = 0x40;
    const DiskDrive& disk = diskDrives[drive];
    const bool inserted = addressed == drive; // only the mounted drive holds a disk
    const bool writing = command == 3 || command == 5 || command == 1;
    bool ok = inserted && command <= 5 && !(writing && disk.diskWriteProtected);
    std::uint8_t status = ok ? 0x00 : (inserted && command <= 5 ? 0x40 : 0x80);
    const long offset = ((track & 0x7F) * 18L + ((track & 0x80) ? 9 : 0) + sector - 1) * sectorSize;
    const bool sectorInside = offset >= 0 && offset + sectorSize <= static_cast<long>(diskImageSize);
    if (ok && command == 3 && sectorInside)
        std::copy(source.begin(), source.end(), expected.begin() + offset);
    if (ok && command == 5 && (formatSide + 1L) * trackSideSize <= static_cast<long>(diskImageSize))
        std::fill_n(expected.begin() + static_cast<long>(formatSide) * trackSideSize, trackSideSize, 0xE5);

    const std::array<std::uint8_t, memoryImageSize> memoryBefore = memory.memoryImage;
    cpu.pc = 0x08E6;
    diskCommandTrap();
    // A buffer byte whose read has a meaning of its own (the timer's flags, the ports) may read
    // otherwise for the trap than it did here: only its place in the image is known.
    if (ok && command == 3 && sectorInside)
        for (int n = 0; n < sectorSize; ++n) {
            const auto address = static_cast<std::uint16_t>(buffer + n);
            if (!plainRead(address)) expected[offset + n] = disk.diskImage[offset + n];
        }
    const std::string what = "order " + std::to_string(command) + " track byte " + std::to_string(track) +
                             " sector " + std::to_string(sector) + " buffer " + std::to_string(buffer) + ": ";
    report.expect(cpu.pc == commandReturn, what + "the trap does not return past the routine");
    report.expect(((cpu.cc & 1) == 0) == ok, what + "the carry does not tell the outcome");
    if (statusAddress >= memory.ramBase && statusAddress <= memory.ramTop)
        report.expect(readByte(statusAddress) == status, what + "the status is wrong");
    report.expect(sameImage(expected, disk), what + "the image changed other than the order says");
    // Memory changes only where a sector was read to, and at the status byte.
    bool memoryKept = true;
    for (int address = 0x100; address < memoryImageSize; ++address) {
        const bool transferred =
            ok && command == 2 && sectorInside && static_cast<std::uint16_t>(address - buffer) < sectorSize;
        if (!transferred && address != statusAddress)
            memoryKept = memoryKept && memory.memoryImage[address] == memoryBefore[address];
    }
    report.expect(memoryKept, what + "memory changed outside the sector read");
    static const std::array<std::uint8_t, diskImageSize> blank{};
    const DiskDrive& empty = diskDrives[1 - drive];
    report.expect(std::memcmp(empty.diskImage.data(), blank.data(), diskImageSize) == 0 &&
                      !empty.diskModified,
                  what + "the empty drive's image changed");
    if (ok && command == 2 && sectorInside) {
        bool readBack = true;
        for (int n = 0; n < sectorSize; ++n) {
            const auto address = static_cast<std::uint16_t>(buffer + n);
            if (plainRam(address)) readBack = readBack && readByte(address) == expected[offset + n];
        }
        report.expect(readBack, what + "the sector read differs from the image's");
    }
}

void checkDiskImage(const std::uint8_t* data, std::size_t size, FuzzReport& report) {
    if (size < 2) return;
    const std::uint8_t flags = data[0], count = data[1];
    const std::size_t orders = std::min<std::size_t>(count & 15, (size - 2) / orderSize);
    const std::uint8_t* bytes = data + 2 + orders * orderSize;
    const std::vector<std::uint8_t> file = buildFile(flags, count, bytes, size - 2 - orders * orderSize);
    const int drive = (flags & 4) ? 1 : 0;

    FuzzWorkFolder work;
    work.writeFile("disk.fd", file.data(), file.size());
    startFuzzMachine((flags & 8) ? 7 : 6);
    diskDrives[drive].diskWriteProtected = (flags & 16) != 0;
    hostRecorder.nextChosenPath = work.programFolder() + "disk.fd";
    mountDisk(drive, DiskMount::chooseFile);

    DiskDrive& disk = diskDrives[drive];
    report.expect(disk.diskInserted && !diskDrives[1 - drive].diskInserted, "the disk was not mounted");
    if (!disk.diskInserted) return;
    std::vector<std::uint8_t> expected(diskImageSize, 0);
    std::copy_n(file.begin(), std::min(file.size(), diskImageSize), expected.begin());
    report.expect(sameImage(expected, disk),
                  "the mounted image is not the file's first 737,280 bytes, then zeros");
    const bool tooLarge = file.size() > diskImageSize;
    if (tooLarge)
        report.expect(disk.diskWriteProtected &&
                          std::count(hostRecorder.warnings.begin(), hostRecorder.warnings.end(),
                                     textRow::diskTooLarge) == 1,
                      "a file longer than an image was not mounted write-protected with a warning");
    else
        report.expect(disk.diskWriteProtected == ((flags & 16) != 0), "the mount changed the protection");

    for (std::size_t n = 0; n < orders; ++n)
        carryOutOrder(data + 2 + n * orderSize, drive, expected, report);

    // The write-back: the changed image when the disk may be written, else the file as it was.
    report.expect(flushDisk(drive), "the image could not be written back");
    const std::vector<std::uint8_t> written = work.readFile("disk.fd");
    if (disk.diskWriteProtected)
        report.expect(written == file, "a protected disk's file changed");
    else if (written != file)
        report.expect(written == expected, "the file written back is not the image");
    // Mounted again, the file gives the image it was written from.
    unloadDisk(drive);
    report.expect(!disk.diskInserted, "the disk stays mounted after an unload");
    hostRecorder.nextChosenPath = work.programFolder() + "disk.fd";
    mountDisk(drive, DiskMount::chooseFile);
    report.expect(disk.diskInserted && sameImage(expected, disk), "the disk written back does not read back");
    work.expectConfined(report, heldPaths());
}

const bool registered = registerFuzzCheck("disk_image", checkDiskImage);

} // namespace
