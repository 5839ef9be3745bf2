// The emulator's power-on and the hard reset.
#include "emulator/power_on.h"
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "devices/disk_drive.h"
#include "devices/joystick.h"
#include "devices/printer.h"
#include "devices/sound.h"
#include "devices/tape_deck.h"
#include "emulator/disk_files.h"
#include "emulator/display_output.h"
#include "emulator/frontend.h"
#include "emulator/input_recording.h"
#include "emulator/key_map_file.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/media_slots.h"
#include "emulator/program_folder.h"
#include "emulator/quick_saves.h"
#include "emulator/rewind.h"
#include "emulator/rom_files.h"
#include "emulator/settings.h"
#include "emulator/tape_files.h"
#include "machine/board_reset.h"
#include "machine/host.h"
#include "machine/machine_type.h"
#include "machine/memory_map.h"
#include "machine/rom_images.h"
#include "machine/run_control.h"
#include "machine/slice.h"
#include "video/renderer.h"
#include <system_error>

void startEmulator(const EmulatorOptions& options) {
    emulator.programFolder = options.programFolder.empty() ? currentProgramFolder() : options.programFolder;
    if (emulator.programFolder.back() != '/') emulator.programFolder += '/';
    cpu = Cpu6803{};
    resetSliceState();
    runControl = RunControl{};
    keyboardSimulation = KeyboardSimulation{};
    keyboardSimulation.charsPerTick = 256;
    initTapeDeck();
    initDiskDrives();
    closePrinterFile();
    mediaSlots = MediaSlots{};
    quickSaves = QuickSaves{};
    displayState = DisplayState{};
    romFiles.extraFolders = options.extraRomFolders;
    romFiles.pinned = options.keepRomImages;
    romFiles.missingSeen = -1; // a new run tells every missing image again
    romFiles.missingTold = 0;
    if (options.readSettings)
        readSettings();
    else
        setDefaultSettings();
    if (!options.readSettings && options.firstRunChoices) applyFirstRunChoices();
    if (options.language == 0 || options.language == 1) settings.language = options.language;
    if (options.machineType >= 0 && options.machineType < machineTypeCount)
        settings.machineType = options.machineType;
    openSoundRing();
    hardReset();
}

bool disksMayLeaveFor(int machineType) {
    if (machineType >= 0 && machineType < machineTypeCount && isDiskType(machineType)) return true;
    for (int drive = 0; drive < 2; ++drive)
        if (!releaseDisk(drive)) return false;
    return true;
}

void hardReset() {
    cutInputRecording(); // what follows is no longer the recorded machine's
    // A stop at an undefined opcode ends here; a pause the user chose goes on.
    const bool wasPaused = runControl.paused && !sound.stoppedAtIllegalOpcode;
    sound.stoppedAtIllegalOpcode = false;
    setPaused(true);
    buildPalette();
    if (settings.machineType < 0 || settings.machineType >= machineTypeCount) settings.machineType = 3;
    const int type = settings.machineType;
    if (!romFiles.pinned) loadRomImages(); // an image put in place since the last reset is used now
    fitRomImages(type);
    int missing = 0;
    for (int id = 0; id < romCount; ++id)
        if (!roms.fromFile[id]) missing |= 1 << id;
    if (missing != romFiles.missingSeen) { // an image came or went: each missing one is told again
        romFiles.missingSeen = missing;
        romFiles.missingTold = 0;
    }
    for (int id : {basicRomIdOf(type), isDiskType(type) ? static_cast<int>(diskLowRomId) : -1}) {
        if (id < 0 || roms.fromFile[id] || (romFiles.missingTold & (1u << id))) continue;
        romFiles.missingTold |= 1u << id;
        reportRomProblem(romFiles.report[id]);
    }

    loadKeyMap();
    initMemory(type);
    printer.printerPath = emulator.programFolder + printerFileName;
    for (int drive = 0; drive < 2; ++drive)
        if (isDiskType(type))
            mountDisk(drive, DiskMount::slotFile); // a changed image written back, the slot's file read again
        else
            unloadDisk(drive);      // no drives: a changed image written back (or let go at the user's word)
    mountTape(TapeMount::slotFile); // the tape of the media slot, read again and rewound
    programReset();
    clearRewind(); // the states of the machine before mean nothing to this one
    updateStatusBar();
    setPaused(wasPaused);
}
