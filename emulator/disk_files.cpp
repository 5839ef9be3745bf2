// Mounting, unloading and writing back the disks of the two drives.
#include "emulator/disk_files.h"
#include "devices/disk_drive.h"
#include "emulator/frontend.h"
#include "emulator/media_slots.h"
#include "emulator/program_folder.h"
#include "emulator/regular_file.h"
#include "emulator/safe_file.h"
#include "machine/host.h"
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// When the copy's last step was shown.
std::optional<std::chrono::steady_clock::time_point> lastCopyStep;

FileKind kindOf(int drive) {
    return drive == 0 ? FileKind::disk0 : FileKind::disk1;
}

void refresh() {
    updateMediaMenu();
    updateStatusBar();
}

enum class DiskRead { read, readTooLarge, unreadable };

// The file's first diskImageSize bytes into `image`, the rest zeros.
DiskRead readDiskFile(const std::string& path, std::array<std::uint8_t, diskImageSize>& image) {
    std::vector<std::uint8_t> bytes;
    std::uintmax_t size = 0;
    if (readFileStart(path, diskImageSize, bytes, size) != FileRead::read) return DiskRead::unreadable;
    if (bytes.size() != std::min<std::uintmax_t>(size, diskImageSize)) return DiskRead::unreadable;
    image.fill(0);
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return size > diskImageSize ? DiskRead::readTooLarge : DiskRead::read;
}

void emptySlot(int drive) {
    mediaSlots.diskFolder[drive] = emulator.programFolder;
    mediaSlots.diskFileName[drive].clear();
}

} // namespace

std::string diskFilePath(int drive) {
    return mediaSlots.diskFolder[drive] + mediaSlots.diskFileName[drive];
}

bool flushDisk(int drive, bool reportFailure) {
    DiskDrive& disk = diskDrives[drive];
    if (mediaSlots.diskFileName[drive].empty() || !disk.diskModified) return true;
    if (!replaceFileSafely(diskFilePath(drive), disk.diskImage.data(), disk.diskImage.size())) {
        if (reportFailure) postWarning(MachineWarning::diskWriteError); // kept; tried again later
        return false;
    }
    disk.diskModified = false;
    return true;
}

void unloadDisk(int drive) {
    if (!flushDisk(drive)) return; // not written back: kept rather than lost
    mediaSlots.diskFileName[drive].clear();
    clearDiskImage(drive);
    refresh();
}

void mountDisk(int drive, int choose) {
    if (drive < 0 || drive > 1) return;
    if (!flushDisk(drive)) return; // the image in memory has not reached its file yet
    DiskDrive& disk = diskDrives[drive];
    if (choose == 0) {
        if (mediaSlots.diskFileName[drive].empty()) return;
    } else {
        if (!mediaSlots.diskFileName[drive].empty()) {
            unloadDisk(drive);
            if (!mediaSlots.diskFileName[drive].empty()) return; // could not be written back
        }
        const std::optional<std::string> chosen = chooseFile(kindOf(drive));
        if (!chosen) return;
        splitChosenPath(kindOf(drive), *chosen);
        if (mediaSlots.diskFileName[drive].empty()) {
            emptySlot(drive);
            postWarning(MachineWarning::diskOpenError);
            refresh();
            return;
        }
    }
    const std::string path = diskFilePath(drive);
    std::error_code error;
    const bool exists = fs::exists(path, error) || fs::is_symlink(path, error);
    if (!exists && choose == 1 && std::ofstream(path, std::ios::binary))
        disk.diskWriteProtected = false; // a new disk exists to be written on

    const DiskRead read = readDiskFile(path, disk.diskImage);
    if (read == DiskRead::unreadable) {
        clearDiskImage(drive);
        emptySlot(drive);
        // At a hard reset a file that is gone empties the slot quietly.
        if (choose == 1 || exists) postWarning(MachineWarning::diskOpenError);
        refresh();
        return;
    }
    disk.diskInserted = true;
    disk.diskModified = false;
    disk.trackIndicator = 0;
    if (read == DiskRead::readTooLarge) {
        // Readable, but a write-back would cut the file to the image's size.
        disk.diskWriteProtected = true;
        postWarning(MachineWarning::diskTooLarge);
    }
    refresh();
}

void paceDiskCopy() {
    if (!diskCopy.showing) {
        lastCopyStep.reset();
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!lastCopyStep) lastCopyStep = now; // the trap ran during this tick
    if (now - *lastCopyStep < std::chrono::milliseconds(copyStepMilliseconds)) return;
    *lastCopyStep += std::chrono::milliseconds(copyStepMilliseconds);
    if (now - *lastCopyStep > std::chrono::milliseconds(copyStepMilliseconds))
        lastCopyStep = now; // fell behind
    diskCopyStep();
}

void finishDiskCopy() {
    while (diskCopyStep()) {
    }
    lastCopyStep.reset();
}
