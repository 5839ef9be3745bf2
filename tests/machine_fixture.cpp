// Test starting states: the emulator's own power-on, with the ROM images the test asks for.
#include "tests/machine_fixture.h"
#include "core/rom_images.h"
#include "emulator/power_on.h"
#include "emulator/rom_files.h"
#include "tests/host_recorder.h"

namespace fs = std::filesystem;

fs::path testRomFolder() {
    return fs::path(QUODLIN_TEST_ROM_DIR);
}

namespace {
// The current folder is the program folder; no settings file is read.
void resetWith(int machineType) {
    startEmulator({.machineType = machineType, .readSettings = false, .keepRomImages = true});
    hostRecorder = HostRecorder{};
}
} // namespace

void resetMachine(int machineType) {
    useFirmwareImages();
    resetWith(machineType);
}

void resetMachineKeepingRoms(int machineType) {
    resetWith(machineType);
}

bool resetMachineWithMc10Rom(int machineType) {
    romFiles.extraFolders = {testRomFolder()};
    loadRomImages();
    romFiles.extraFolders.clear();
    if (!roms.fromFile[mc10BasicRomId]) return false;
    resetWith(machineType); // the hard resets to come keep this set, whatever the folders hold
    return true;
}
