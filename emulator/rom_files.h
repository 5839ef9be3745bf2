// The four 8 KiB ROM images and where they come from. Each is a data file of exactly 8192
// bytes, looked up in the extra folders given, then the program folder and its roms/, then
// the executable's folder and its roms/. A missing or wrong-sized image is replaced by our
// own free firmware (firmware/), a machine-code monitor built into the program. Unless the
// images are pinned, every hard reset looks them up again, so that a file put in place while
// the program runs is used from the next hard reset on.
#pragma once
#include "emulator/frontend.h"
#include "machine/rom_images.h"
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct RomFiles {
    std::array<RomReport, romCount> report; // why, when roms.fromFile is false
    bool pinned; // true: hard resets keep the images; false: they look the files up again
    std::vector<std::filesystem::path> extraFolders; // searched first, in order
    // The missing images are told once each per run, and again once the set of missing images
    // changes: that set when last seen (bit per ROM id; -1 before the first hard reset), and the
    // images of it already told.
    int missingSeen = -1;
    unsigned missingTold = 0;
};
extern RomFiles romFiles;

// "mc10.rom", "alice.rom", "diskbasic.rom", "disklow.rom".
const char* romFileName(int romId);
// Loads all four images from the folders above, or the free firmware for each one missing,
// and lets the following hard resets look them up again.
void loadRomImages();
// Lets the following hard resets look the images up again, the first one included.
void followRomFolders();
// Keeps the images as they stand now through the following hard resets.
void pinRomImages();
// Whether the folders above hold a usable (8192-byte, readable) image file for ROM `romId`.
bool romImageFound(int romId);
// The folder that holds the running executable, or empty when it cannot be told.
std::filesystem::path executableFolder();
// Puts the free firmware in place of all four images without looking for files, pinned.
void useFirmwareImages();
