// The tape's last write-back before the program ends.
#include "emulator/shut_down.h"
#include "core/host.h"
#include "devices/tape_deck.h"
#include "emulator/disk_files.h"
#include "emulator/frontend.h"
#include "emulator/media_slots.h"
#include "emulator/safe_file.h"
#include "emulator/settings.h"
#include "emulator/tape_files.h"
#include <string>

void writeBackDisksAtExit() {
    for (int drive = 0; drive < 2; ++drive)
        flushDisk(drive);
}

void writeBackTapeAtExit() {
    // Saved under another name or dropped, as the user says; the slot names the copy, so the
    // next run mounts it.
    const std::string before = tapeFilePath();
    tapeGivesWay(true);
    if (tapeFilePath() != before) saveSettings();
}
