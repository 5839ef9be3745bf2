// Reading the key map file.
#include "emulator/key_map_file.h"
#include "devices/keyboard.h"
#include "emulator/frontend.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/regular_file.h"
#include "emulator/texts.h"
#include <cstdint>
#include <vector>

void loadKeyMap() {
    keyboard.keyMap = defaultKeyMap;
    std::vector<std::uint8_t> bytes;
    std::uintmax_t size = 0;
    const FileRead read = readFileStart(keyMapFileName, keyboard.keyMap.size(), bytes, size);
    if (read == FileRead::read) {
        keyboard.keyMap.fill(notEmulated);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            keyboard.keyMap[i] = bytes[i];
    } else if (read == FileRead::notRegularFile) {
        showNotice(uiText(textRow::warningCaption), uiTextWith(textRow::fileNotRegular, keyMapFileName));
    }
    stopSimulation(false); // a hard reset stops a feed; the text stays loaded
}
