// Opening a file named on the command line.
#include "emulator/open_given_file.h"
#include "devices/disk_drive.h"
#include "devices/tape_deck.h"
#include "emulator/disk_files.h"
#include "emulator/frontend.h"
#include "emulator/media_slots.h"
#include "emulator/snapshot.h"
#include "emulator/tape_files.h"
#include "emulator/texts.h"
#include <algorithm>
#include <cctype>
#include <filesystem>

GivenFileKind givenFileKind(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".k7" || extension == ".c10" || extension == ".cas") return GivenFileKind::tape;
    if (extension == ".mrx") return GivenFileKind::snapshot;
    if (extension == ".fd") return GivenFileKind::disk;
    return GivenFileKind::unknown;
}

bool openGivenFile(const std::string& path, std::string& problem) {
    // Relative names are the user's, from the folder the program started in.
    std::error_code error;
    const std::string absolute = std::filesystem::absolute(path, error).string();
    switch (givenFileKind(path)) {
    case GivenFileKind::tape:
        mountTapeFile(error ? path : absolute);
        if (!tapeDeck.tapeLoaded || tapeFilePath() != (error ? path : absolute)) {
            problem = "the tape could not be mounted";
            return false;
        }
        return true;
    case GivenFileKind::snapshot:
        switch (restoreSnapshot(path)) {
        case SnapshotResult::restored: return true;
        case SnapshotResult::cancelled: problem = "the restore was cancelled"; return false;
        default:
            showNotice(uiText(textRow::snapshotError), uiTextWith(textRow::snapshotRefused, path));
            problem = "the snapshot was refused";
            return false;
        }
    case GivenFileKind::disk: {
        // Into drive 0, as File > Load disk 0 would (the drives work on the disk types).
        const std::string file = error ? path : absolute;
        if (!mediaSlots.diskFileName[0].empty()) unloadDisk(0);
        if (!mediaSlots.diskFileName[0].empty()) {
            problem = "the disk in drive 0 could not be written back";
            return false;
        }
        splitChosenPath(FileKind::disk0, file);
        mediaSlots.unconfirmed[slotIndex(FileKind::disk0)] = false; // the user named this file
        mountDisk(0, DiskMount::slotFile);
        if (!diskDrives[0].diskInserted || diskFilePath(0) != file) {
            problem = "the disk could not be mounted";
            return false;
        }
        return true;
    }
    case GivenFileKind::unknown: break;
    }
    problem = "not a tape (.k7, .c10, .cas), snapshot (.mrx) or disk (.fd)";
    return false;
}
