// The ROM sockets and the free firmware that stands in for a missing image.
#include "machine/rom_images.h"
#include "firmware/firmware_images.h"

RomImages roms;

// The MC-10 image keeps the MC-10 key legends and English texts; the Alice and disk BASIC
// images get the Alice legends and French texts (the disk types' keyboard is read as the
// Alice's, like their ROM does).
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
