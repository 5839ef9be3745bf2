// Starting and restarting the machine for a user: the one power-on that the desktop
// program, the command-line runner and the tests share, and the hard reset.
//
//   startEmulator({.programFolder = "/home/me/quodlin/", .readSettings = true});
//   ... the front end runs emulationTick() (emulator/emulation_tick.h) on its timer ...
//   hardReset(); // the "Hard reset" command, a change of machine type, a snapshot restore
#pragma once
#include <filesystem>
#include <string>
#include <vector>

struct EmulatorOptions {
    std::string programFolder;                          // empty: the current folder
    std::vector<std::filesystem::path> extraRomFolders; // searched first for the ROM images
    int machineType = -1;                               // 0..7 replaces the settings' type
    bool readSettings = true;                           // false: the defaults, and no settings file is read
    bool keepRomImages = false;                         // true: the images installed now are kept (tests)
    bool firstRunChoices = false; // with readSettings false: the language and machine as a first run
                                  // chooses them (applyFirstRunChoices), before machineType
    int language = -1;            // 0 French, 1 English replaces the settings' language
};

// Power-on: the program folder, every device and record in its start state, the settings
// (from the file, with the first run's About box, or the defaults), the sound ring, then
// the hard reset that starts the machine.
void startEmulator(const EmulatorOptions& options);
// Starts the machine of settings.machineType, passing through the paused state (and leaving
// it paused only when the user had paused it, not after a stop at an undefined opcode): the ROM
// images (looked up again unless kept), their patches, the key map file, memory, the media
// slots read again (the disks on the disk types, a changed image written back first; the
// tape rewound), the program reset, the status bar. On a type without drives the disks are
// written back and unloaded.
void hardReset();
// Before a change to `machineType`: on a type without drives the disks are to leave, so a
// changed image is written back, or saved elsewhere or dropped at the user's word; false when
// the user cancelled (the change is not to be made).
bool disksMayLeaveFor(int machineType);
