// ASCII rendering of the text screen.
#include "video/screen_text.h"
#include "cpu/bus.h"

namespace {
constexpr char glyphLookAlikes[] = "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_ !\"#$%&'()*+,-./0123456789:;<=>?";
}

char screenCharacter(std::uint8_t byte) {
    if (byte & 0x80) return '#';
    const int glyph = byte & 0x3F;
    const char look = glyphLookAlikes[glyph];
    if (glyph >= 1 && glyph <= 26 && !(byte & 0x40)) return static_cast<char>(look - 'A' + 'a');
    return look;
}

std::vector<std::string> screenLines() {
    std::vector<std::string> lines;
    for (int row = 0; row < 16; ++row) {
        std::string line;
        for (int column = 0; column < 32; ++column)
            line += screenCharacter(memory.memoryImage[0x4000 + row * 32 + column]);
        lines.push_back(line);
    }
    return lines;
}
