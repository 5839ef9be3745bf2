// The ROM sockets and the free firmware that stands in for a missing image.
#include "machine/rom_images.h"
#include "firmware/firmware_images.h"

RomImages roms;

// The MC-10 image keeps the MC-10 key legends and English texts; the Alice and disk BASIC
// images get the Alice legends and French texts. The disk BASIC socket serves both disk
// types: fitRomImages (machine/board_reset.h) sets the legend byte of the monitor it maps
// to the machine it runs on.
std::array<std::uint8_t, romImageSize> firmwareImage(int id) {
    if (id == diskLowRomId) return firmwareLowImage;
    std::array<std::uint8_t, romImageSize> image = firmwareHighImage;
    image[firmwareLegendOffset] = id == mc10BasicRomId ? 0 : 1;
    return image;
}

void installFirmwareImages() {
    for (int id = 0; id < romCount; ++id) {
        roms.image[id] = firmwareImage(id);
        roms.fromFile[id] = false;
    }
}

bool isFirmwareMonitor(const std::array<std::uint8_t, romImageSize>& image) {
    for (int n = 0; n < romImageSize; ++n)
        if (n != static_cast<int>(firmwareLegendOffset) && image[n] != firmwareHighImage[n]) return false;
    return true;
}
