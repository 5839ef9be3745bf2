// Reading the key map file.
#include "emulator/key_map_file.h"
#include "devices/keyboard.h"
#include "emulator/keyboard_simulation.h"
#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>

void loadKeyMap() {
    keyboard.keyMap = defaultKeyMap;
    std::error_code error;
    if (!std::filesystem::is_directory(keyMapFileName, error)) {
        std::ifstream file(keyMapFileName, std::ios::binary);
        if (file.is_open()) {
            std::array<char, 256> bytes;
            file.read(bytes.data(), bytes.size());
            const auto count = static_cast<std::size_t>(file.gcount());
            keyboard.keyMap.fill(notEmulated);
            for (std::size_t i = 0; i < count; ++i)
                keyboard.keyMap[i] = static_cast<std::uint8_t>(bytes[i]);
        }
    }
    stopSimulation(false); // a hard reset stops a feed; the text stays loaded
}
