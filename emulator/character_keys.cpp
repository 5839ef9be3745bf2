// The characters of each machine's keyboard, taken from the legends of the keyboard pictures
// (emulator/key_map_editing.h), and the ROM's own control combinations.
#include "emulator/character_keys.h"

#include "devices/keyboard.h"
#include "emulator/key_map_editing.h"
#include "emulator/texts.h"

namespace {

// The keys that carry signs: rows 0 to 5. Row 6 holds Ctrl, Break, Shift and the arrows,
// whose legends name the key rather than a character.
constexpr int signKeyCount = 48;
constexpr int aPlaceCode = 1;  // the MC10's A, the Alice's Q
constexpr int wPlaceCode = 23; // the MC10's W, the Alice's Z

bool isAlice(int machineType) {
    return machineType % 2 != 0;
}

// The character of a one-sign legend; 0 for a legend of a word ("Ent") or none.
char32_t legendCharacter(const char* legend) {
    if (legend[0] == 0 || legend[1] != 0) return 0;
    return static_cast<unsigned char>(legend[0]);
}

std::string utf8Of(char32_t c) {
    std::string text;
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
}

} // namespace

MachineKey machineKeyOfCharacter(char32_t character, int machineType) {
    if (character == 0) return {notEmulated, false, false};
    if (character >= 'a' && character <= 'z') character -= 'a' - 'A';
    if (character == '^' && !isAlice(machineType)) return {wPlaceCode, false, true};
    for (int code = 0; code < signKeyCount; ++code) {
        if (legendCharacter(keyLegend(code, machineType)) == character) return {code, false, false};
        if (legendCharacter(keyShiftSign(code, machineType)) == character) return {code, true, false};
    }
    return {notEmulated, false, false};
}

MachineKey rubOutKey(int) {
    return {aPlaceCode, false, true};
}

std::string droppedCharacterText(char32_t character, int machineType, int language) {
    // The machine's name first, then the character, which might itself read "%s".
    std::string text = uiTextWithIn(textRow::characterDropped, machineShortName(machineType), language);
    const std::size_t sign = text.find("%s");
    if (sign != std::string::npos) text.replace(sign, 2, utf8Of(character));
    return text;
}
