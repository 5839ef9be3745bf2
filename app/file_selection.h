// The file dialog for the seven kinds of file (tape, disk 0, disk 1, screenshot, snapshot,
// simulation text, debugger binary): filters, default extension, starting folder, proposed
// name. The chosen path is left in chosenPath (kind 6: keyboardSimulation.simulationFilePath).
#pragma once
#include <string>
#include <vector>
#include "emulator/media_slots.h"
#include "core/host.h"


struct FileDialogSetup {
    std::vector<std::string> filters; // "K7 Files (*.k7)", then "All Files (*.*)" where it applies
    std::string defaultSuffix;        // "k7", "fd", "bmp", "mrx", "txt", "bin"
    std::string startFolder;          // empty: the system's choice
    std::string proposedName;         // "quodlin.bmp", "quodlin.mrx", the simulation file, or empty
    bool saving;                      // screenshots and snapshots: a save dialog, new names accepted at once
};
// The dialog's set-up for kind 1..7; filters empty for another kind.
FileDialogSetup fileDialogSetup(int kind);
// chooseFile(kind), which shows the dialog, is declared with the host functions in
// core/host.h: 0 when a file was chosen, -1 when cancelled or for a kind outside 1..7.
