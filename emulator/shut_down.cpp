// The tape's last write-back before the program ends.
#include "emulator/shut_down.h"
#include "devices/tape_deck.h"
#include "emulator/disk_files.h"
#include "emulator/frontend.h"
#include "emulator/media_slots.h"
#include "emulator/safe_file.h"
#include "emulator/settings.h"
#include "emulator/tape_files.h"
#include "machine/host.h"
#include <string>

void writeBackDisksAtExit() {
    for (int drive = 0; drive < 2; ++drive)
        flushDisk(drive);
}

void writeBackTapeAtExit() {
    // The usual warning says the tape is written again later: not so at the end.
    if (flushTape(false) != TapeFlush::failed) return;
    std::string failedPath = tapeFilePath();
    while (askSaveTapeElsewhere(failedPath)) {
        const std::optional<std::string> chosen = chooseFile(FileKind::tape);
        if (!chosen) continue; // cancelled: the question again
        const std::string path = *chosen;
        if (replaceFileSafely(path, tapeDeck.tapeImage.data(),
                              static_cast<std::size_t>(tapeDeck.tapeLength))) {
            // The next run mounts the copy that holds the recordings.
            splitChosenPath(FileKind::tape, path);
            tapeDeck.tapeModified = false;
            saveSettings();
            return;
        }
        failedPath = path;
    }
}
