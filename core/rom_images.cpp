// Finding and reading the four ROM image files, and the placeholder that stands in for a
// missing one.
#include "core/rom_images.h"
#include <fstream>
#include <system_error>
#include "app/settings.h"

RomImages roms;
std::vector<std::filesystem::path> extraRomFolders;

namespace fs = std::filesystem;

namespace {

constexpr const char* fileNames[romCount] = {"mc10.rom", "alice.rom", "diskbasic.rom", "disklow.rom"};

// An erased 8 KiB image whose reset and interrupt vectors all point at a BRA to itself
// at its first byte, so the machine idles instead of running off into nothing.
std::array<std::uint8_t, romImageSize> makePlaceholder() {
    std::array<std::uint8_t, romImageSize> image;
    image.fill(0xFF);
    image[0] = 0x20; // $E000: BRA $E000
    image[1] = 0xFE;
    for (int vector = 0x1FF0; vector < 0x2000; vector += 2) {
        image[vector] = 0xE0;
        image[vector + 1] = 0x00;
    }
    return image;
}

std::vector<fs::path> searchFolders() {
    std::vector<fs::path> folders = extraRomFolders;
    const fs::path program = programFolder.empty() ? fs::path(".") : fs::path(programFolder);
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
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.read(reinterpret_cast<char*>(image.data()), romImageSize);
    return in.gcount() == romImageSize;
}

void loadOne(int id, const std::vector<fs::path>& folders) {
    RomReport report;
    report.fileName = fileNames[id];
    for (const fs::path& folder : folders) {
        report.searchedFolders.push_back(folder.string());
        const fs::path path = folder / fileNames[id];
        std::error_code error;
        if (!fs::is_regular_file(path, error)) continue;
        const std::uintmax_t size = fs::file_size(path, error);
        if (error) continue;
        if (size == romImageSize && readImage(path, roms.image[id])) {
            roms.fromFile[id] = true;
            return;
        }
        if (!report.foundWithWrongSize) {
            report.foundWithWrongSize = true;
            report.foundSize = size;
            report.foundPath = path.string();
        }
    }
    roms.image[id] = makePlaceholder();
    roms.fromFile[id] = false;
    roms.report[id] = report;
}

} // namespace

const char* romFileName(int romId) { return romId >= 0 && romId < romCount ? fileNames[romId] : ""; }

void loadRomImages() {
    const std::vector<fs::path> folders = searchFolders();
    for (int id = 0; id < romCount; ++id) loadOne(id, folders);
}

void usePlaceholderRoms() {
    for (int id = 0; id < romCount; ++id) {
        roms.image[id] = makePlaceholder();
        roms.fromFile[id] = false;
        roms.report[id] = RomReport{fileNames[id], false, 0, {}, {}};
    }
}

fs::path executableFolder() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : exe.parent_path();
}
