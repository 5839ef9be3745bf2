// ROM images: the input's first byte picks the socket and whether the rest is taken as it is
// or made 8192 bytes long (cut or padded with $FF), so that both the size check and the code
// are reached. A file of the right size must be loaded byte for byte, any other size replaced
// by the free firmware; the machine then starts and runs on it without writing anything
// outside its folder.
#include "emulator/power_on.h"
#include "emulator/rom_files.h"
#include "emulator/settings.h"
#include "fuzz/fuzz_check.h"
#include "machine/rom_images.h"
#include <algorithm>

namespace {

// The machine type that starts from each socket's image: MC10+16K, Alice +16K, the disk types.
constexpr int machineOfSocket[romCount] = {2, 3, 5, 5};

void checkRomImage(const std::uint8_t* data, std::size_t size, FuzzReport& report) {
    if (size == 0) return;
    const int socket = (data[0] >> 1) % romCount;
    std::vector<std::uint8_t> file(data + 1, data + size);
    if (data[0] & 1) file.resize(romImageSize, 0xFF);

    FuzzWorkFolder work;
    work.writeFile(romFileName(socket), file.data(), file.size());
    startFuzzMachine(machineOfSocket[socket]);
    romFiles.extraFolders.clear();
    followRomFolders();
    loadRomImages();

    const bool usable = file.size() == static_cast<std::size_t>(romImageSize);
    report.expect(roms.fromFile[socket] == usable,
                  "an image of the wrong size was taken, or the right one refused");
    const auto expected = usable ? std::vector<std::uint8_t>(file) : [&] {
        const auto firmware = firmwareImage(socket);
        return std::vector<std::uint8_t>(firmware.begin(), firmware.end());
    }();
    report.expect(std::equal(expected.begin(), expected.end(), roms.image[socket].begin()),
                  "the socket does not hold the file's bytes (or the firmware's)");

    // Whatever the code does, the machine runs a while on it.
    settings.stopOnInvalidOpcode = 0;
    hardReset();
    runTicks(3);
    work.expectConfined(report, heldPaths());
}

const bool registered = registerFuzzCheck("rom_image", checkRomImage);

} // namespace
