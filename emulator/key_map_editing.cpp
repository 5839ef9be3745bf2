// The key map changed by hand: the rules of the customisation window that need no window,
// the key map file's writer, the keys' legends and the window's control labels.
#include "emulator/key_map_editing.h"
#include "emulator/texts.h"

#include "devices/keyboard.h"
#include "emulator/key_map_file.h"
#include "emulator/safe_file.h"
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

KeyMapEditing keyMapEditing;

namespace {

constexpr int firstExtendedIndex = 0x80;

// The MC10's legends by EmuKeyCode 0..55; "" where the matrix has no key.
// clang-format off
constexpr std::array<const char*, 56> mc10Legends = {
    "@", "A", "B", "C", "D", "E", "F", "G",
    "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W",
    "X", "Y", "Z", "", "", "", "Ent", " ",
    "0", "1", "2", "3", "4", "5", "6", "7",
    "8", "9", ":", ";", ",", "-", ".", "/",
    "Ctrl", "", "Brk", "<", "v", ">", "^", "Shift",
};
// clang-format on

// The seven keys whose legends differ on the Alice's AZERTY keyboard.
struct AliceLegend {
    int code;
    const char* legend;
};
constexpr AliceLegend aliceLegends[] = {{1, "Q"},  {13, "/"}, {17, "A"}, {23, "Z"},
                                        {26, "W"}, {43, "M"}, {47, ";"}};

// The second sign of a key goes with its legend, wherever the key stands.
struct ShiftSign {
    const char* legend;
    const char* sign;
};
constexpr ShiftSign shiftSigns[] = {{"1", "!"}, {"2", "\""}, {"3", "#"}, {"4", "$"}, {"5", "%"},
                                    {"6", "&"}, {"7", "'"},  {"8", "("}, {"9", ")"}, {":", "*"},
                                    {";", "+"}, {",", "<"},  {"-", "="}, {".", ">"}, {"/", "?"}};

struct ControlLabel {
    int controlId;
    BilingualText text;
};
const ControlLabel controlLabels[] = {
#include "resources/keyboard_window_texts.inc"
};

bool isAlice(int machineType) {
    return machineType % 2 != 0;
}

} // namespace

int firstPcKeyIndexOf(int emuKeyCode) {
    for (int i = 0; i < 256; ++i)
        if (keyboard.keyMap[i] == emuKeyCode) return i;
    return -1;
}

int shownPcKeyIndex(int index) {
    return index < firstExtendedIndex ? index : (index & 0x7F) + 0x100;
}

int pressedKeyIndex(int scanCode, bool extended) {
    return (scanCode & 0xFF) | (extended ? 0x80 : 0);
}

SelectedKeyFields selectedKeyFields(int selectedEmuKey) {
    SelectedKeyFields fields;
    if (selectedEmuKey < 0) return fields;
    char text[8];
    std::snprintf(text, sizeof text, "%02x", selectedEmuKey & 0xFF);
    fields.emuKeyCode = text;
    const int index = firstPcKeyIndexOf(selectedEmuKey);
    const int shown = index < 0 ? 0 : shownPcKeyIndex(index);
    // Index 0x80 shows as 0x100, which stands for no key, like index 0.
    if (index < 0 || shown == 0x100 || shown == 0) {
        fields.pcKeyIndex = "000";
        fields.notEmulated = true;
        return fields;
    }
    std::snprintf(text, sizeof text, "%03x", shown);
    fields.pcKeyIndex = text;
    fields.shownIndex = shown;
    return fields;
}

void assignPressedKey(int pressedIndex, const std::function<bool(int takenCode)>& confirmTakeOver) {
    if (pressedIndex < 0 || pressedIndex > 255) return;
    const int selected = keyMapEditing.selectedEmuKey;
    // The selected key leaves its PC key first, so pressing that same key again finds it free.
    const int freed = selected < 0 ? -1 : firstPcKeyIndexOf(selected);
    if (freed >= 0) keyboard.keyMap[freed] = notEmulated;
    const int taken = keyboard.keyMap[pressedIndex];
    if (taken < notEmulated && !confirmTakeOver(taken)) {
        if (freed >= 0) keyboard.keyMap[freed] = static_cast<std::uint8_t>(selected);
        return;
    }
    keyboard.keyMap[pressedIndex] = selected < 0 ? notEmulated : static_cast<std::uint8_t>(selected);
}

bool restoreDefaultKeyMap() {
    keyboard.keyMap = defaultKeyMap;
    keyMapEditing.selectedEmuKey = -1;
    std::error_code error;
    const auto status = std::filesystem::symlink_status(keyMapFileName, error);
    if (error || !std::filesystem::exists(status)) return true;
    if (std::filesystem::is_directory(status)) return false;
    return std::filesystem::remove(keyMapFileName, error) && !error;
}

bool writeKeyMapFile() {
    return replaceFileSafely(keyMapFileName, keyboard.keyMap.data(), keyboard.keyMap.size());
}

const char* keyLegend(int emuKeyCode, int machineType) {
    if (emuKeyCode < 0 || emuKeyCode >= static_cast<int>(mc10Legends.size())) return "";
    if (isAlice(machineType))
        for (const AliceLegend& key : aliceLegends)
            if (key.code == emuKeyCode) return key.legend;
    return mc10Legends[emuKeyCode];
}

const char* keyShiftSign(int emuKeyCode, int machineType) {
    const char* legend = keyLegend(emuKeyCode, machineType);
    for (const ShiftSign& sign : shiftSigns)
        if (std::strcmp(sign.legend, legend) == 0) return sign.sign;
    return "";
}

const char* keyboardModelName(int machineType) {
    return isAlice(machineType) ? "Alice AZERTY" : "MC10 QWERTY";
}

const char* machineShortName(int machineType) {
    return isAlice(machineType) ? "Alice" : "MC10";
}

const char* keyboardControlLabel(int controlId, int language) {
    for (const ControlLabel& label : controlLabels)
        if (label.controlId == controlId) return label.text.in(language, "");
    return "";
}
