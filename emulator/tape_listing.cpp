// The tape unit dialog's texts.
#include "emulator/tape_listing.h"
#include "devices/tape_deck.h"
#include "emulator/media_slots.h"
#include "emulator/tape_blocks.h"
#include "emulator/texts.h"
#include <algorithm>
#include <cstdio>

std::string tapeCounterText() {
    if (!tapeDeck.tapeDeviceSelected) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%06d", static_cast<int>(tapeDeck.tapePosition));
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

std::vector<TapeListingEntry> tapeListing() {
    std::vector<TapeListingEntry> entries;
    const std::size_t length = static_cast<std::size_t>(std::clamp<std::int32_t>(
        tapeDeck.tapeLength, 0, static_cast<std::int32_t>(tapeDeck.tapeImage.size())));
    const std::uint8_t* image = tapeDeck.tapeImage.data();
    for (const TapeFileEntry& file : findTapeFiles(image, length)) {
        TapeListingEntry entry;
        std::size_t wind = file.position;
        while (wind > 0 && image[wind - 1] == 0x55) // the whole leader, as the ROM would meet it
            --wind;
        entry.windPosition = static_cast<std::int32_t>(wind);
        entry.name = file.name;
        char text[32];
        switch (file.fileType) {
        case 0: entry.kind = uiText(textRow::tapeKindBasic); break;
        case 1: entry.kind = uiText(textRow::tapeKindData); break;
        case 2:
            entry.kind = uiText(textRow::tapeKindCode);
            std::snprintf(text, sizeof text, "$%04X", static_cast<unsigned>(file.loadAddress));
            entry.start = text;
            break;
        default:
            if (file.fileType >= 0) {
                std::snprintf(text, sizeof text, "%s $%02X", uiText(textRow::tapeKindOther),
                              file.fileType & 0xFF);
                entry.kind = text;
            } else {
                entry.kind = "?"; // a name block cut short
            }
            break;
        }
        entry.length = std::to_string(file.dataBytes);
        entries.push_back(std::move(entry));
    }
    return entries;
}

int tapeListingRowAt(const std::vector<TapeListingEntry>& entries, std::int32_t position) {
    int row = -1;
    for (std::size_t i = 0; i < entries.size() && entries[i].windPosition <= position; ++i)
        row = static_cast<int>(i);
    return row;
}

std::vector<std::string> tapeListingHeadings() {
    std::vector<std::string> headings;
    for (int row : {textRow::tapeHeadingCounter, textRow::tapeHeadingName, textRow::tapeHeadingKind,
                    textRow::tapeHeadingStart, textRow::tapeHeadingBytes})
        headings.emplace_back(uiText(row));
    return headings;
}
