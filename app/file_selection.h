// The file dialog for the seven kinds of file (tape, disk 0, disk 1, screenshot, snapshot,
// simulation text, debugger binary): filters, default extension, starting folder, proposed
// name. chooseFile (emulator/frontend.h) shows it and returns the chosen path.
#pragma once
#include "emulator/frontend.h"
#include "emulator/media_slots.h"
#include <optional>
#include <string>
#include <vector>

struct FileDialogSetup {
    std::vector<std::string> filters; // "K7 Files (*.k7)", then "All Files (*.*)" where it applies
    std::string defaultSuffix;        // "k7", "fd", "bmp", "mrx", "txt", "bin"
    std::string startFolder;          // empty: the system's choice
    std::string proposedName;         // "quodlin.bmp", "quodlin.mrx", the simulation file, or empty
    bool saving;                      // screenshots and snapshots: a save dialog, new names accepted at once
    bool existingOnly = false;        // a snapshot to restore: only a file that exists can be chosen
};
// The dialog's set-up for `kind`; filters empty for an unknown kind.
FileDialogSetup fileDialogSetup(FileKind kind);
// The file dialog for a WAV file of the mounted tape: to read one (import) or to write one
// (export, `saving`). Empty when cancelled.
std::optional<std::string> chooseWavFile(bool saving);
