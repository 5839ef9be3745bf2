// Test starting states: the emulator's own power-on, with the ROM images the test asks for.
#include "tests/machine_fixture.h"
#include "emulator/power_on.h"
#include "emulator/rom_files.h"
#include "emulator/settings.h"
#include "machine/rom_images.h"
#include "recorder/host_recorder.h"
#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

fs::path testRomFolder() {
    return fs::path(QUODLIN_TEST_ROM_DIR);
}

namespace {
// The current folder is the program folder; no settings file is read. The machine takes
// the periodic interrupt that these suites were written for, though the defaults take the
// exact interrupts; with QUODLIN_TEST_EXACT_INTERRUPTS=1 in the environment it takes them in
// the exact mode, so that the same suites can be run in both modes
// (tests/test_exact_interrupts.cpp does).
void resetWith(int machineType) {
    startEmulator({.programFolder = {},
                   .extraRomFolders = {},
                   .machineType = machineType,
                   .readSettings = false,
                   .keepRomImages = true});
    const char* exact = std::getenv("QUODLIN_TEST_EXACT_INTERRUPTS");
    settings.exactInterrupts = exact && std::string(exact) == "1" ? 1 : 0;
    applyExactInterrupts();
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
