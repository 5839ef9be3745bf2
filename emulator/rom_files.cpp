// Finding and reading the four ROM image files, and what stands in for a missing one: Quodlin's own free
// firmware (firmware/), which starts a machine-code monitor.
#include "emulator/rom_files.h"
#include "emulator/frontend.h"
#include "emulator/program_folder.h"
#include "emulator/regular_file.h"
#include "emulator/settings.h"
#include <fstream>
#include <system_error>

RomFiles romFiles;

namespace fs = std::filesystem;

namespace {

constexpr const char* fileNames[romCount] = {"mc10.rom", "alice.rom", "diskbasic.rom", "disklow.rom"};

std::vector<fs::path> searchFolders() {
    std::vector<fs::path> folders = romFiles.extraFolders;
    const fs::path program =
        emulator.programFolder.empty() ? fs::path(".") : fs::path(emulator.programFolder);
    folders.push_back(program);
    folders.push_back(program / "roms");
    const fs::path exe = executableFolder();
    if (!exe.empty()) {
        folders.push_back(exe);
        folders.push_back(exe / "roms");
    }
    return folders;
}

bool readImage(const fs::path& path, std::array<std::uint8_t, romImageSize>& image) {
    std::vector<std::uint8_t> bytes;
    if (readRegularFile(path.string(), romImageSize, bytes) != FileRead::read || bytes.size() != romImageSize)
        return false;
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return true;
}

// Reads the first usable file of ROM `id` into `image`; false when there is none, with
// `report` telling what was searched and found.
bool findImage(int id, const std::vector<fs::path>& folders, std::array<std::uint8_t, romImageSize>& image,
               RomReport& report) {
    report = RomReport{};
    report.fileName = fileNames[id];
    for (const fs::path& folder : folders) {
        report.searchedFolders.push_back(folder.string());
        const fs::path path = folder / fileNames[id];
        std::error_code error;
        if (!fs::is_regular_file(path, error)) continue;
        const std::uintmax_t size = fs::file_size(path, error);
        if (error) continue;
        if (size == romImageSize && readImage(path, image)) return true;
        // Reported as found: a wrong size, or the right size and unreadable (foundSize ==
        // romImageSize says which to the texts that tell it).
        if (!report.foundWithWrongSize) {
            report.foundWithWrongSize = true;
            report.foundSize = size;
            report.foundPath = path.string();
        }
    }
    return false;
}

void loadOne(int id, const std::vector<fs::path>& folders) {
    roms.fromFile[id] = findImage(id, folders, roms.image[id], romFiles.report[id]);
    if (!roms.fromFile[id]) roms.image[id] = firmwareImage(id);
}

} // namespace

const char* romFileName(int romId) {
    return romId >= 0 && romId < romCount ? fileNames[romId] : "";
}

void loadRomImages() {
    const std::vector<fs::path> folders = searchFolders();
    for (int id = 0; id < romCount; ++id)
        loadOne(id, folders);
    romFiles.pinned = false;
}

void followRomFolders() {
    romFiles.pinned = false;
}

void pinRomImages() {
    romFiles.pinned = true;
}

bool romImageFound(int romId) {
    if (romId < 0 || romId >= romCount) return false;
    std::array<std::uint8_t, romImageSize> image;
    RomReport report;
    return findImage(romId, searchFolders(), image, report);
}

void useFirmwareImages() {
    installFirmwareImages();
    for (int id = 0; id < romCount; ++id)
        romFiles.report[id] = RomReport{fileNames[id], false, 0, {}, {}};
    romFiles.pinned = true;
}

fs::path executableFolder() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : exe.parent_path();
}
