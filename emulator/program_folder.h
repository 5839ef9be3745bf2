// Where the program keeps its own files: the program folder, in the emulator layer's own
// record, set by the power-on (emulator/power_on.h) and read by everything that names one of
// those files.
#pragma once
#include <string>

struct Emulator {
    std::string programFolder; // the settings, key map, printer and quick-save files; ends with '/'
};
extern Emulator emulator;

// The current folder, ending with '/' ("./" when it cannot be told).
std::string currentProgramFolder();
