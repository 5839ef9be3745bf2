// The tape unit dialog's texts.
#include "emulator/tape_listing.h"
#include "devices/tape_deck.h"
#include "emulator/media_slots.h"
#include "emulator/texts.h"
#include <algorithm>
#include <cstdio>

std::string tapeCounterText() {
    if (!tapeDeck.tapeDeviceSelected) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%04d", static_cast<int>(tapeDeck.tapePosition / 512));
    return text;
}

std::string tapeNameText() {
    if (mediaSlots.tapeFileName.empty()) return uiText(textRow::tapeUnitEmpty);
    return mediaSlots.tapeFileName;
}

std::vector<std::string> tapeFileLines() {
    std::vector<std::string> lines;
    const std::int32_t length =
        std::min<std::int32_t>(tapeDeck.tapeLength, static_cast<std::int32_t>(tapeDeck.tapeImage.size()));
    const std::uint8_t* image = tapeDeck.tapeImage.data();
    for (std::int32_t i = 0; i < length - 32; ++i) {
        if (image[i] != 0x55 || image[i + 1] != 0x3C || image[i + 2] != 0x00) continue;
        char name[9] = {};
        for (int k = 0; k < 8; ++k)
            name[k] = static_cast<char>(image[i + 4 + k]);
        char line[64];
        std::snprintf(line, sizeof line, "%04d : %s\t%02x %02x %02x %02x%02x %02x%02x",
                      static_cast<int>(i / 500), name, image[i + 12], image[i + 13], image[i + 14],
                      image[i + 15], image[i + 16], image[i + 17], image[i + 18]);
        lines.emplace_back(line);
    }
    return lines;
}
