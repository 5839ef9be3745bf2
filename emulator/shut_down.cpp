// The tape's last write-back before the program ends.
#include "emulator/shut_down.h"
#include <string>
#include "emulator/media_slots.h"
#include "emulator/settings.h"
#include "core/host.h"
#include "emulator/safe_file.h"
#include "devices/tape_deck.h"

void writeBackTapeAtExit() {
    // The usual warning says the tape is written again later: not so at the end.
    if (flushTape(false) != TapeFlush::failed) return;
    std::string failedPath = tapeFilePath();
    while (askSaveTapeElsewhere(failedPath)) {
        chosenPath.clear();
        if (chooseFile(tapeFileKind) != 0) continue; // cancelled: the question again
        const std::string path = chosenPath;
        if (replaceFileSafely(path, tapeDeck.tapeImage.data(), static_cast<std::size_t>(tapeDeck.tapeLength))) {
            // The next run mounts the copy that holds the recordings.
            splitChosenPath(tapeFileKind, path);
            tapeDeck.tapeModified = false;
            saveSettings();
            return;
        }
        failedPath = path;
    }
}
