// A run's set-up for the command-line runner.
#include "emulator/run_setup.h"
#include "devices/disk_drive.h"
#include "devices/printer.h"
#include "devices/tape_deck.h"
#include "emulator/disk_files.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/media_slots.h"
#include "emulator/settings.h"
#include "emulator/settings_rules.h"
#include "emulator/tape_files.h"

void setRunSpeed(int kHz) {
    settings.cpuSpeedKHz = clampCpuSpeed(static_cast<unsigned>(kHz < 0 ? 0 : kHz));
}

void setRunInterrupts(bool exact) {
    settings.exactInterrupts = exact ? 1 : 0;
    applyExactInterrupts();
}

void setTypingRate(int charsPerTick) {
    keyboardSimulation.charsPerTick = charsPerTick == 1 ? 1 : 256;
}

void setPrinterLineFeeds(bool lineFeeds) {
    printer.lineFeeds = lineFeeds;
}

bool mountRunTape(const std::string& path, bool readOnly) {
    splitChosenPath(FileKind::tape, path);
    tapeDeck.tapeWriteProtected = readOnly;
    mountTape(TapeMount::slotFile); // as the hard reset mounts the slot's tape
    return tapeDeck.tapeLoaded;
}

DiskMountProblem mountRunDisk(int drive, const std::string& path, bool readOnly) {
    splitChosenPath(drive == 0 ? FileKind::disk0 : FileKind::disk1, path);
    diskDrives[drive].diskWriteProtected = readOnly;
    mountDisk(drive, DiskMount::slotFile); // as the hard reset mounts the slot's disk
    if (diskDrives[drive].diskInserted) return DiskMountProblem::none;
    const bool inOther = drive == 1 && diskDrives[0].diskInserted && sameFile(path, diskFilePath(0));
    return inOther ? DiskMountProblem::inOtherDrive : DiskMountProblem::unreadable;
}
