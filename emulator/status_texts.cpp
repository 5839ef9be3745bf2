// Status bar texts.
#include "emulator/status_texts.h"
#include "devices/disk_drive.h"
#include "devices/tape_deck.h"
#include "emulator/media_slots.h"
#include "emulator/settings.h"
#include "machine/machine_type.h"
#include <cstdio>

namespace {
std::string diskPart(int drive) {
    if (mediaSlots.diskFileName[drive].empty()) return {};
    // "(R)" or "(W)", the three-character activity indicator, the file name. The mark (a
    // degree sign) stands first while trackIndicator is even and third while it is odd, so
    // it hops from side to side as the track or the copy step changes.
    const bool even = diskDrives[drive].trackIndicator % 2 == 0;
    return std::string(diskDrives[drive].diskWriteProtected ? "(R)" : "(W)") +
           (even ? "\u00B0  " : "  \u00B0") + mediaSlots.diskFileName[drive];
}
} // namespace

std::array<std::string, 5> statusBarTexts() {
    std::array<std::string, 5> parts;
    parts[0] = machineTypeName(settings.machineType);
    if (!mediaSlots.tapeFileName.empty()) {
        char counter[48];
        std::snprintf(counter, sizeof counter, "%04d/%04d", static_cast<int>(tapeDeck.tapePosition / 512),
                      static_cast<int>(tapeDeck.tapeLength / 512));
        parts[1] = counter;
        parts[2] = std::string(tapeDeck.tapeWriteProtected ? "(R) " : "(W) ") + mediaSlots.tapeFileName;
    }
    parts[3] = diskPart(0);
    parts[4] = diskPart(1);
    return parts;
}

StatusBarSeen statusBarSeen;

bool statusBarChanged() {
    StatusBarSeen& seen = statusBarSeen;
    const std::array<int, 2> track = {diskDrives[0].trackIndicator % 2, diskDrives[1].trackIndicator % 2};
    const std::array<bool, 2> diskProtected = {diskDrives[0].diskWriteProtected,
                                               diskDrives[1].diskWriteProtected};
    const bool same =
        seen.valid && seen.machineType == settings.machineType &&
        seen.tapeBlock == tapeDeck.tapePosition / 512 && seen.tapeLengthBlocks == tapeDeck.tapeLength / 512 &&
        seen.tapeWriteProtected == tapeDeck.tapeWriteProtected && seen.diskTrack == track &&
        seen.diskWriteProtected == diskProtected && seen.tapeName == mediaSlots.tapeFileName &&
        seen.disk0Name == mediaSlots.diskFileName[0] && seen.disk1Name == mediaSlots.diskFileName[1];
    if (same) return false;
    seen.valid = true;
    seen.machineType = settings.machineType;
    seen.tapeBlock = tapeDeck.tapePosition / 512;
    seen.tapeLengthBlocks = tapeDeck.tapeLength / 512;
    seen.tapeWriteProtected = tapeDeck.tapeWriteProtected;
    seen.diskTrack = track;
    seen.diskWriteProtected = diskProtected;
    seen.tapeName = mediaSlots.tapeFileName;
    seen.disk0Name = mediaSlots.diskFileName[0];
    seen.disk1Name = mediaSlots.diskFileName[1];
    return true;
}

void forgetStatusBar() {
    statusBarSeen.valid = false;
}
