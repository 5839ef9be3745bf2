// The program folder of a user's own Quodlin, outside any source tree: the XDG data folder
// ($XDG_DATA_HOME/quodlin, or ~/.local/share/quodlin), with a roms/ folder inside for the
// ROM images. The settings, key map, quick saves, screenshots and printer file land there.
#pragma once
#include <optional>
#include <string>

// The folder, ending with '/'; nothing when neither XDG_DATA_HOME (absolute) nor HOME is set.
std::optional<std::string> userDataFolder();
// Creates the folder and its roms/ when missing. The folder, or nothing with `problem` saying
// why (the path and the reason in words).
std::optional<std::string> prepareUserDataFolder(std::string& problem);
