// The board's four 8 KiB ROM sockets: the MC10 BASIC, the Alice BASIC, and the disk
// configurations' BASIC and low ROM. Where the images come from (files, or our own free
// firmware in their place) is the emulator layer's business; the board only holds them.
#pragma once
#include "cpu/bus.h"
#include <array>
#include <cstdint>

enum RomId { mc10BasicRomId = 0, aliceBasicRomId, diskBasicRomId, diskLowRomId, romCount };

struct RomImages {
    std::array<std::array<std::uint8_t, romImageSize>, romCount> image; // as loaded, unpatched
    std::array<bool, romCount> fromFile;                                // false: the free firmware stands in
};
extern RomImages roms;

// The free firmware's image for socket `id`: the low image for the disk types' low ROM, else
// the monitor with the MC-10 legends (MC-10 socket) or the Alice ones (the other two).
std::array<std::uint8_t, romImageSize> firmwareImage(int id);
// True when `image` is the free firmware's monitor, whatever its legend byte holds.
bool isFirmwareMonitor(const std::array<std::uint8_t, romImageSize>& image);
// Puts the free firmware in every socket.
void installFirmwareImages();
