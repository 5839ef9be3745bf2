// Status bar texts.
#include "emulator/status_texts.h"
#include "core/machine_type.h"
#include "devices/tape_deck.h"
#include "emulator/media_slots.h"
#include "emulator/settings.h"
#include <cstdio>

namespace {
std::string diskPart(int drive) {
    if (mediaSlots.diskFileName[drive].empty()) return {};
    // "(R)" or "(W)", the activity indicator (a degree sign and two spaces), the file name.
    return std::string(settings.diskWriteProtected[drive] ? "(R)" : "(W)") + "\u00B0  " +
           mediaSlots.diskFileName[drive];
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
