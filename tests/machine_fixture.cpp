// Test starting states.
#include "tests/machine_fixture.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/settings.h"
#include "core/cpu6803.h"
#include "emulator/rom_files.h"
#include "core/run_control.h"
#include "core/slice.h"
#include "devices/sound.h"
#include "devices/printer.h"
#include "devices/tape_deck.h"
#include "emulator/media_slots.h"
#include "tests/host_recorder.h"

namespace fs = std::filesystem;

fs::path testRomFolder() { return fs::path(QUODLIN_TEST_ROM_DIR); }

namespace {
void resetWith(int machineType) {
    initTapeDeck();
    closePrinterFile();
    mediaSlots = MediaSlots{};
    setDefaultSettings();
    settings.machineType = machineType;
    runControl = RunControl{};
    cpu = Cpu6803{};
    slice = Slice{};
    keyboardSimulation = KeyboardSimulation{};
    keyboardSimulation.charsPerTick = 256;
    openSoundRing();
    hardReset();
    hostRecorder = HostRecorder{};
}
} // namespace

void resetMachine(int machineType) {
    useFirmwareImages();
    resetWith(machineType);
}

void resetMachineKeepingRoms(int machineType) { resetWith(machineType); }

bool resetMachineWithMc10Rom(int machineType) {
    extraRomFolders = {testRomFolder()};
    loadRomImages();
    pinRomImages(); // the hard resets to come keep this set, whatever the folders hold
    extraRomFolders.clear();
    if (!roms.fromFile[mc10BasicRomId]) return false;
    resetWith(machineType);
    return true;
}
