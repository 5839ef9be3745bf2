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
    // Saved under another name or dropped, as the user says; the slot names the copy, so the
    // next run mounts it.
    const SlotRecord before = slotRecord();
    tapeGivesWay(true);
    if (!(slotRecord() == before)) saveSettings();
}
