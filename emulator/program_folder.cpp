// The program folder.
#include "emulator/program_folder.h"
#include <filesystem>
#include <system_error>

Emulator emulator;

std::string currentProgramFolder() {
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    if (error) folder = ".";
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}
