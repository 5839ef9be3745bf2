// File > Recent files: the last eight files run (File > Run..., a file dropped on the window,
// quodlin FILE, the list itself), most recent first, kept between runs in
// "quodlin-recent.txt" beside the settings file: one path a line, LF line ends. The settings
// file's layout stays as it is. A list file that is no regular file, is larger than 64 KiB or
// holds lines longer than a path is read for what it holds that is usable (nothing at worst).
#pragma once
#include <string>
#include <vector>

constexpr std::size_t maxRecentFiles = 8;
constexpr const char* recentFilesName = "quodlin-recent.txt";

struct RecentFiles {
    std::vector<std::string> paths; // most recent first, at most maxRecentFiles
};
extern RecentFiles recentFiles;

// Reads the list from the program folder (empty without a usable file).
void loadRecentFiles();
// Puts `path` first (once), keeps eight, and writes the list; false when it could not be
// written (the list in memory has it all the same).
bool addRecentFile(const std::string& path);
