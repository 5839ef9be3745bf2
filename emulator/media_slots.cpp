// The tape and disk slots: splitting a chosen or stored path into folder and file name, and
// the guards of a slot's file (the user's consent, a change made by another program).
#include "emulator/media_slots.h"
#include "emulator/program_folder.h"

#include <sys/stat.h>
#include <utility>

#include "emulator/frontend.h"
#include "emulator/settings.h"
#include "emulator/texts.h"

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

// The file changed since the slot last read or wrote it. A file that is gone has nothing to
// lose, and one never seen has no stamp to go by.
bool changedOnDisk(FileKind kind) {
    const FileStamp& known = mediaSlots.stamp[slotIndex(kind)];
    if (!known.known) return false;
    const FileStamp now = stampOf(slotPath(kind));
    return now.known && now != known;
}

// The Save dialog until the image reaches a file, or the user cancels it (false).
bool saveElsewhere(FileKind kind, const std::function<bool(const std::string&)>& write) {
    for (;;) {
        const std::optional<std::string> chosen = chooseSaveFile(kind, slotPath(kind));
        if (!chosen) return false;
        if (write(*chosen)) {
            // The slot follows its image: the next write-back goes to the file the user chose.
            splitChosenPath(kind, *chosen);
            mediaSlots.unconfirmed[slotIndex(kind)] = false;
            noteSlotFile(kind);
            return true;
        }
        showNotice(uiText(textRow::warningCaption), uiTextWith(textRow::imageNotSaved, *chosen));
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

int slotIndex(FileKind kind) {
    switch (kind) {
    case FileKind::tape: return 0;
    case FileKind::disk0: return 1;
    case FileKind::disk1: return 2;
    default: return -1;
    }
}

FileStamp stampOf(const std::string& path) {
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0) return {};
    return {.known = true,
            .size = static_cast<std::uintmax_t>(status.st_size),
            .modifiedNanoseconds =
                static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
            .device = static_cast<std::uint64_t>(status.st_dev),
            .inode = static_cast<std::uint64_t>(status.st_ino)};
}

void noteSlotFile(FileKind kind) {
    if (const int slot = slotIndex(kind); slot >= 0) mediaSlots.stamp[slot] = stampOf(slotPath(kind));
}

bool sameFile(const std::string& first, const std::string& second) {
    if (first.empty() || second.empty()) return false;
    if (first == second) return true;
    const FileStamp a = stampOf(first), b = stampOf(second);
    return a.known && b.known && a.device == b.device && a.inode == b.inode;
}

WriteBack writeBackSlot(FileKind kind, const std::function<bool(const std::string&)>& write,
                        const std::function<void()>& drop) {
    const int slot = slotIndex(kind);
    const std::string path = slotPath(kind);
    if (mediaSlots.unconfirmed[slot]) {
        // A snapshot brought this path: the file it names may hold something else.
        if (!confirmWriteBack(kind, path)) return WriteBack::declined;
        mediaSlots.unconfirmed[slot] = false;
    }
    if (changedOnDisk(kind)) {
        switch (askChangedFile(kind, path)) {
        case ImageChoice::overwrite: break;
        case ImageChoice::saveElsewhere:
            return saveElsewhere(kind, write) ? WriteBack::written : WriteBack::declined;
        case ImageChoice::drop: drop(); return WriteBack::dropped;
        case ImageChoice::cancel: return WriteBack::declined;
        }
    }
    if (!write(path)) return WriteBack::failed;
    noteSlotFile(kind);
    return WriteBack::written;
}

bool settleUnwrittenImage(FileKind kind, const std::function<WriteBack()>& writeBack,
                          const std::function<bool(const std::string&)>& write,
                          const std::function<void()>& drop) {
    if (settled(writeBack())) return true;
    for (;;) {
        switch (askUnwrittenImage(kind, slotPath(kind), true)) {
        case ImageChoice::saveElsewhere:
            if (saveElsewhere(kind, write)) return true;
            break; // the dialog cancelled: the question again
        case ImageChoice::drop: drop(); return true;
        case ImageChoice::overwrite: // not offered here
        case ImageChoice::cancel: return false;
        }
    }
}
