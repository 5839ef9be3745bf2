// The tape's last write-back before the program ends.
#include "emulator/shut_down.h"
#include "devices/tape_deck.h"
#include "emulator/disk_files.h"
#include "emulator/frontend.h"
#include "emulator/media_slots.h"
#include "emulator/safe_file.h"
#include "emulator/settings.h"
#include "emulator/tape_files.h"
#include "machine/host.h"
#include <array>
#include <string>

namespace {

// What the settings file keeps of the slots.
struct SlotRecord {
    std::string tape, disk0, disk1;
    std::array<bool, slotCount> unconfirmed;
    bool operator==(const SlotRecord&) const = default;
};

SlotRecord slotRecord() {
    return {slotPath(FileKind::tape), slotPath(FileKind::disk0), slotPath(FileKind::disk1),
            mediaSlots.unconfirmed};
}

} // namespace

bool writeBackDisksAtExit() {
    const SlotRecord before = slotRecord();
    bool settledAll = true;
    for (int drive = 0; drive < 2 && settledAll; ++drive)
        settledAll = releaseDisk(drive);
    // The settings were saved before: the next run mounts a copy saved elsewhere, and a
    // consent given meanwhile holds.
    if (!(slotRecord() == before)) saveSettings();
    return settledAll;
}

void writeBackTapeAtExit() {
    // The usual warning says the tape is written again later: not so at the end.
    if (flushTape(false) != WriteBack::failed) return;
    std::string failedPath = tapeFilePath();
    while (askSaveTapeElsewhere(failedPath)) {
        const std::optional<std::string> chosen = chooseSaveFile(FileKind::tape);
        if (!chosen) continue; // cancelled: the question again
        const std::string path = *chosen;
        if (replaceFileSafely(path, tapeDeck.tapeImage.data(),
                              static_cast<std::size_t>(tapeDeck.tapeLength))) {
            // The next run mounts the copy that holds the recordings.
            splitChosenPath(FileKind::tape, path);
            mediaSlots.unconfirmed[slotIndex(FileKind::tape)] = false; // the user chose it
            noteSlotFile(FileKind::tape);
            tapeDeck.tapeModified = false;
            saveSettings();
            return;
        }
        failedPath = path;
    }
}
