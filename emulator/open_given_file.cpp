// Opening a file named on the command line.
#include "emulator/open_given_file.h"
#include "devices/tape_deck.h"
#include "emulator/frontend.h"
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
    if (extension == ".k7") return GivenFileKind::tape;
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
    case GivenFileKind::disk:
        problem = "disk images need the disk drives, which this build does not have";
        return false;
    case GivenFileKind::unknown: break;
    }
    problem = "not a tape (.k7), snapshot (.mrx) or disk (.fd)";
    return false;
}
