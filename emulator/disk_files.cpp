// Mounting, unloading and writing back the disks of the two drives.
#include "emulator/disk_files.h"
#include "devices/disk_drive.h"
#include "emulator/frontend.h"
#include "emulator/media_slots.h"
#include "emulator/program_folder.h"
#include "emulator/regular_file.h"
#include "emulator/safe_file.h"
#include "emulator/texts.h"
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

bool writeImageTo(int drive, const std::string& path) {
    const DiskDrive& disk = diskDrives[drive];
    return replaceFileSafely(path, disk.diskImage.data(), disk.diskImage.size());
}

void dropChanges(int drive) {
    diskDrives[drive].diskModified = false;
}

// The drive gets back the protection the user set, when the disk leaving it had its own.
void restoreUserProtection(int drive) {
    if (const std::optional<bool> set = mediaSlots.diskProtectionSet[drive]) {
        diskDrives[drive].diskWriteProtected = *set;
        mediaSlots.diskProtectionSet[drive].reset();
    }
}

// The disk in the drive gets a protection of its own; the user's comes back when it leaves.
void protectThisDisk(int drive, bool writeProtected) {
    if (!mediaSlots.diskProtectionSet[drive])
        mediaSlots.diskProtectionSet[drive] = diskDrives[drive].diskWriteProtected;
    diskDrives[drive].diskWriteProtected = writeProtected;
}

// Empties the drive whose image has reached its file (or was let go).
void takeOut(int drive) {
    mediaSlots.diskFileName[drive].clear();
    clearDiskImage(drive);
    restoreUserProtection(drive);
    refresh();
}

} // namespace

std::string diskFilePath(int drive) {
    return mediaSlots.diskFolder[drive] + mediaSlots.diskFileName[drive];
}

WriteBack writeBackDisk(int drive, bool reportFailure) {
    DiskDrive& disk = diskDrives[drive];
    if (mediaSlots.diskFileName[drive].empty() || !disk.diskModified) return WriteBack::nothingToWrite;
    const WriteBack result = writeBackSlot(
        kindOf(drive), [drive](const std::string& path) { return writeImageTo(drive, path); },
        [drive] { dropChanges(drive); });
    if (result == WriteBack::written) disk.diskModified = false;
    if (result == WriteBack::failed && reportFailure)
        postWarning(MachineWarning::diskWriteError); // kept; tried again later
    return result;
}

bool flushDisk(int drive, bool reportFailure) {
    return settled(writeBackDisk(drive, reportFailure));
}

bool releaseDisk(int drive) {
    const bool settledNow = settleUnwrittenImage(
        kindOf(drive), [drive] { return writeBackDisk(drive, false); },
        [drive](const std::string& path) { return writeImageTo(drive, path); },
        [drive] { dropChanges(drive); });
    if (settledNow) diskDrives[drive].diskModified = false;
    return settledNow;
}

void unloadDisk(int drive) {
    if (mediaSlots.diskFileName[drive].empty()) return;
    if (!releaseDisk(drive)) return; // the user kept it rather than lose it
    takeOut(drive);
}

void mountDisk(int drive, DiskMount mount) {
    if (drive < 0 || drive > 1) return;
    DiskDrive& disk = diskDrives[drive];
    const FileKind kind = kindOf(drive);
    if (mount == DiskMount::slotFile) {
        if (!flushDisk(drive)) return; // the image in memory has not reached its file yet
        if (mediaSlots.diskFileName[drive].empty()) return;
    } else {
        if (!mediaSlots.diskFileName[drive].empty()) {
            unloadDisk(drive);
            if (!mediaSlots.diskFileName[drive].empty()) return; // could not be written back
        }
        restoreUserProtection(drive);
        const std::optional<std::string> chosen = chooseFile(kind);
        if (!chosen) return;
        splitChosenPath(kind, *chosen);
        mediaSlots.unconfirmed[slotIndex(kind)] = false; // the user chose this file
        if (mediaSlots.diskFileName[drive].empty()) {
            emptySlot(drive);
            postWarning(MachineWarning::diskOpenError);
            refresh();
            return;
        }
    }
    const std::string path = diskFilePath(drive);
    const int other = 1 - drive;
    if (!mediaSlots.diskFileName[other].empty() && sameFile(path, diskFilePath(other))) {
        // One file behind both drives: each write-back would undo the other's.
        showNotice(uiText(textRow::warningCaption), uiTextWith(textRow::fileInOtherDrive, path));
        clearDiskImage(drive);
        emptySlot(drive);
        restoreUserProtection(drive);
        refresh();
        return;
    }
    std::error_code error;
    const bool exists = fs::exists(path, error) || fs::is_symlink(path, error);
    const bool created = !exists && mount == DiskMount::chooseFile && std::ofstream(path, std::ios::binary);

    const DiskRead read = readDiskFile(path, disk.diskImage);
    if (read == DiskRead::unreadable) {
        clearDiskImage(drive);
        emptySlot(drive);
        restoreUserProtection(drive);
        // At a hard reset a file that is gone empties the slot quietly.
        if (mount == DiskMount::chooseFile || exists) postWarning(MachineWarning::diskOpenError);
        refresh();
        return;
    }
    noteSlotFile(kind);
    disk.diskInserted = true;
    disk.diskModified = false;
    disk.trackIndicator = 0;
    if (created) protectThisDisk(drive, false); // a new disk exists to be written on
    if (read == DiskRead::readTooLarge) {
        // Readable, but a write-back would cut the file to the image's size.
        protectThisDisk(drive, true);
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
