// The list of recent files and its file.
#include "emulator/recent_files.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/safe_file.h"
#include "emulator/settings.h"
#include <algorithm>
#include <filesystem>
#include <fstream>

RecentFiles recentFiles;

namespace {

constexpr std::uintmax_t maxListFileSize = 64 * 1024;

std::string listFilePath() {
    return emulator.programFolder + recentFilesName;
}

} // namespace

void loadRecentFiles() {
    recentFiles = {};
    std::error_code error;
    const std::string path = listFilePath();
    if (!std::filesystem::is_regular_file(path, error)) return;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > maxListFileSize) return;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; recentFiles.paths.size() < maxRecentFiles && std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.size() > static_cast<std::size_t>(maxPathLength)) continue;
        if (std::find(recentFiles.paths.begin(), recentFiles.paths.end(), line) != recentFiles.paths.end())
            continue;
        recentFiles.paths.push_back(line);
    }
}

bool addRecentFile(const std::string& path) {
    if (path.empty() || path.size() > static_cast<std::size_t>(maxPathLength) ||
        path.find('\n') != std::string::npos)
        return false;
    std::vector<std::string>& paths = recentFiles.paths;
    paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
    paths.insert(paths.begin(), path);
    if (paths.size() > maxRecentFiles) paths.resize(maxRecentFiles);
    std::string text;
    for (const std::string& entry : paths)
        text += entry + '\n';
    return replaceFileSafely(listFilePath(), reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}
