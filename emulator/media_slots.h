// The three media slots that the settings file remembers: the tape and the two disk
// drives, each a folder (ending with a separator) and a file name, empty when nothing is
// mounted. Stored paths may use '/' or '\' as separator.
#pragma once
#include "emulator/frontend.h"
#include <array>
#include <string>

struct MediaSlots {
    std::string tapeFolder, tapeFileName;
    std::array<std::string, 2> diskFolder, diskFileName;
};
extern MediaSlots mediaSlots;

// Sets the folder and file name of slot `kind` (1 tape, 2 disk 0, 3 disk 1) from `path`;
// a path without a separator gives the program folder and no file. Other kinds do nothing.
void splitChosenPath(FileKind kind, const std::string& path);
// The slot's folder followed by its file name, as stored in the settings file.
std::string slotPath(FileKind kind);
