// The disk drives' traps: the disk ROM's drive orders and whole-disk copy done on the images.
#include "devices/disk_drive.h"
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "cpu/state_stream.h"
#include "devices/device_host.h"
#include <algorithm>

std::array<DiskDrive, 2> diskDrives;
DiskCopy diskCopy;

namespace {

constexpr std::uint16_t commandAddress = 0xBDC0, driveAddress = 0xBDC1, trackAddress = 0xBDC2,
                        sectorAddress = 0xBDC3, bufferAddress = 0xBDC4, statusAddress = 0xBDC6;
constexpr std::uint16_t formatTrackAddress = 0x00C3, formatSideAddress = 0x00C4;
constexpr std::uint16_t copySourceAddress = 0x00FD, copyDestinationAddress = 0x00FE;
constexpr std::uint16_t commandReturn = 0x0960, copyReturn = 0x0D20, diskErrorExit = 0xE238;
constexpr std::uint8_t statusDone = 0x00, statusProtected = 0x40, statusNotReady = 0x80;
constexpr std::uint8_t carryFlag = 0x01;

// Moves the drive's mark when `value` differs from what it shows.
void indicate(int drive, int value) {
    if (diskDrives[drive].trackIndicator == value) return;
    diskDrives[drive].trackIndicator = value;
    showDriveActivity(drive);
}

bool insideImage(long offset, long size) {
    return offset >= 0 && offset + size <= static_cast<long>(diskImageSize);
}

// Carries out `command` on `drive`; false when it fails (the status is then in $BDC6).
bool carryOut(int drive, std::uint8_t command, std::uint16_t buffer) {
    DiskDrive& disk = diskDrives[drive];
    switch (command) {
    case 0: // restore: back to track 0, side 0 as the ROM counts sides
        writeByte(formatTrackAddress, 0x00);
        writeByte(formatSideAddress, 0x01);
        return true;
    case 1: writeByte(statusAddress, statusProtected); return !disk.diskWriteProtected;
    case 2: {
        const int offset = sectorOffset(drive);
        if (insideImage(offset, sectorSize))
            for (int n = 0; n < sectorSize; ++n)
                writeByte(static_cast<std::uint16_t>(buffer + n), disk.diskImage[offset + n]);
        return true;
    }
    case 3: {
        writeByte(statusAddress, statusProtected);
        if (disk.diskWriteProtected) return false;
        const int offset = sectorOffset(drive);
        if (insideImage(offset, sectorSize)) {
            for (int n = 0; n < sectorSize; ++n)
                disk.diskImage[offset + n] = readByte(static_cast<std::uint16_t>(buffer + n));
            disk.diskModified = true;
        }
        return true;
    }
    case 4: return true;
    case 5: {
        writeByte(statusAddress, statusProtected);
        if (disk.diskWriteProtected) return false;
        const int side = readByte(formatTrackAddress) * 2 + (readByte(formatSideAddress) == 0 ? 1 : 0);
        indicate(drive, side);
        const long offset = static_cast<long>(side) * trackSideSize;
        if (insideImage(offset, trackSideSize)) {
            std::fill_n(disk.diskImage.begin() + offset, trackSideSize, std::uint8_t{0xE5});
            disk.diskModified = true;
        }
        return true;
    }
    default: return false; // above 5: not a command ($80 stays)
    }
}

bool usableDrive(int number) {
    return number >= 0 && number <= 1 && diskDrives[number].diskInserted;
}

} // namespace

void initDiskDrives() {
    for (int drive = 0; drive < 2; ++drive) {
        clearDiskImage(drive);
        diskDrives[drive].diskWriteProtected = true;
    }
    diskCopy = DiskCopy{};
}

void streamDiskPositionState(StateStream& stream) {
    for (DiskDrive& disk : diskDrives)
        streamValue(stream, disk.trackIndicator);
}

void clearDiskImage(int drive) {
    DiskDrive& disk = diskDrives[drive];
    disk.diskImage.fill(0);
    disk.diskInserted = false;
    disk.diskModified = false;
    disk.trackIndicator = 0;
}

int sectorOffset(int drive) {
    const std::uint8_t trackByte = readByte(trackAddress);
    indicate(drive, trackByte & 0x7F);
    const int side = (trackByte & 0x80) ? 9 : 0;
    return ((trackByte & 0x7F) * 18 + side + readByte(sectorAddress) - 1) * sectorSize;
}

void diskCommandTrap() {
    // The ROM routine is skipped whatever happens: its return, with failure until done.
    cpu.pc = commandReturn;
    cpu.cc |= carryFlag;
    const int drive = readByte(driveAddress) & 1;
    writeByte(statusAddress, statusNotReady);
    if (!diskDrives[drive].diskInserted) return;
    const std::uint8_t command = readByte(commandAddress);
    const std::uint16_t buffer =
        static_cast<std::uint16_t>(readByte(bufferAddress) << 8 | readByte(bufferAddress + 1));
    if (!carryOut(drive, command, buffer)) return;
    writeByte(statusAddress, statusDone);
    cpu.cc &= static_cast<std::uint8_t>(~carryFlag);
}

void diskCopyTrap() {
    setPaused(true);
    const int source = readByte(copySourceAddress);
    const int destination = readByte(copyDestinationAddress);
    // Drive numbers other than 0 and 1 name no drive: as a drive without a disk.
    std::uint8_t error = 0;
    if (!usableDrive(destination))
        error = diskErrorNoDisk;
    else if (diskDrives[destination].diskWriteProtected)
        error = diskErrorWriteProtected;
    if (!usableDrive(source)) error = diskErrorNoDisk;
    if (error != 0) {
        cpu.b = error;
        cpu.pc = diskErrorExit;
        setPaused(false);
        return;
    }
    if (source != destination) diskDrives[destination].diskImage = diskDrives[source].diskImage;
    diskDrives[destination].diskModified = true;
    for (DiskDrive& disk : diskDrives)
        disk.trackIndicator = 0;
    cpu.pc = copyReturn;
    // The steps are shown from the emulation ticks; the last one resumes the machine.
    diskCopy = DiskCopy{.showing = true, .stepsShown = 0, .source = source, .destination = destination};
}

bool diskCopyStep() {
    if (!diskCopy.showing) return false;
    for (int drive : {diskCopy.source, diskCopy.destination}) {
        ++diskDrives[drive].trackIndicator;
        showDriveActivity(drive);
    }
    if (++diskCopy.stepsShown >= trackSideCount) {
        diskCopy.showing = false;
        setPaused(false);
    }
    return true;
}

void showDriveActivity(int) {
    // The status bar builds both drives' parts from their indicators.
    updateStatusBar();
}
