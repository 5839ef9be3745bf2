// The tape and disk slots: splitting a chosen or stored path into folder and file name.
#include "emulator/media_slots.h"

#include <utility>

#include "emulator/settings.h"

MediaSlots mediaSlots;
std::string chosenPath;

namespace {

// The folder and file name of slot `kind`, or null for a kind that is not a media slot.
std::pair<std::string *, std::string *> slotFields(int kind) {
    switch (kind) {
    case tapeFileKind: return {&mediaSlots.tapeFolder, &mediaSlots.tapeFileName};
    case disk0FileKind: return {&mediaSlots.diskFolder[0], &mediaSlots.diskFileName[0]};
    case disk1FileKind: return {&mediaSlots.diskFolder[1], &mediaSlots.diskFileName[1]};
    default: return {nullptr, nullptr};
    }
}

} // namespace

void splitChosenPath(int kind, const std::string &path) {
    auto [folder, fileName] = slotFields(kind);
    if (!folder) return;
    // Paths stored by the Windows program use '\', ours use '/'; the last of either splits.
    const auto separator = path.find_last_of("/\\");
    if (separator == std::string::npos) {
        // programFolder already ends with its separator.
        *folder = programFolder;
        fileName->clear();
    } else {
        *folder = path.substr(0, separator + 1);
        *fileName = path.substr(separator + 1);
    }
}

std::string slotPath(int kind) {
    auto [folder, fileName] = slotFields(kind);
    return folder ? *folder + *fileName : std::string();
}
