// The user's data folder.
#include "emulator/data_folder.h"
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::optional<std::string> userDataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (data && *data && fs::path(data).is_absolute()) { // a relative value is to be ignored
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) return std::nullopt;
        base = fs::path(home) / ".local" / "share";
    }
    std::string folder = (base / "quodlin").string();
    if (folder.back() != '/') folder += '/';
    return folder;
}

std::optional<std::string> prepareUserDataFolder(std::string& problem) {
    const std::optional<std::string> folder = userDataFolder();
    if (!folder) {
        problem = "neither XDG_DATA_HOME nor HOME is set";
        return std::nullopt;
    }
    std::error_code error;
    const fs::path roms = fs::path(*folder) / "roms";
    fs::create_directories(roms, error);
    if (!fs::is_directory(roms, error)) {
        problem = roms.string() + ": cannot be created" + (error ? ": " + error.message() : std::string());
        return std::nullopt;
    }
    return folder;
}
