// Safe whole-file replacement.
#include "core/safe_file.h"
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>

// Folds each step's outcome into one flag, so a failure still closes and removes the temporary
// file and skips the rename.
bool replaceFileSafely(const std::string& path, const std::uint8_t* data, std::size_t size) {
    const std::string temporaryPath = path + ".tmp";
    std::FILE* file = std::fopen(temporaryPath.c_str(), "wb");
    if (!file) return false;
    bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    written = std::fflush(file) == 0 && written;
    // fsync sees only what fflush has already passed from the stdio buffer to the system.
    written = written && fsync(fileno(file)) == 0;
    // fclose stands first so that it runs even after a failure.
    written = std::fclose(file) == 0 && written;
    std::error_code error;
    if (written) std::filesystem::rename(temporaryPath, path, error);
    if (!written || error) {
        std::filesystem::remove(temporaryPath, error);
        return false;
    }
    return true;
}
