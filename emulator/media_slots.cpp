// The tape and disk slots: splitting a chosen or stored path into folder and file name.
#include "emulator/media_slots.h"
#include "emulator/program_folder.h"

#include <utility>

#include "emulator/frontend.h"
#include "emulator/settings.h"

MediaSlots mediaSlots;

namespace {

// The folder and file name of slot `kind`, or null for a kind that is not a media slot.
std::pair<std::string*, std::string*> slotFields(FileKind kind) {
    switch (kind) {
    case FileKind::tape: return {&mediaSlots.tapeFolder, &mediaSlots.tapeFileName};
    case FileKind::disk0: return {&mediaSlots.diskFolder[0], &mediaSlots.diskFileName[0]};
    case FileKind::disk1: return {&mediaSlots.diskFolder[1], &mediaSlots.diskFileName[1]};
    default: return {nullptr, nullptr};
    }
}

} // namespace

void splitChosenPath(FileKind kind, const std::string& path) {
    auto [folder, fileName] = slotFields(kind);
    if (!folder) return;
    // Paths stored by the Windows program use '\', ours use '/'; the last of either splits.
    const auto separator = path.find_last_of("/\\");
    if (separator == std::string::npos) {
        // emulator.programFolder already ends with its separator.
        *folder = emulator.programFolder;
        fileName->clear();
    } else {
        *folder = path.substr(0, separator + 1);
        *fileName = path.substr(separator + 1);
    }
}

std::string slotPath(FileKind kind) {
    auto [folder, fileName] = slotFields(kind);
    return folder ? *folder + *fileName : std::string();
}
