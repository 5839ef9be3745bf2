// The text screen as a string.
#include "emulator/screen_text.h"
#include "video/screen_text.h"

std::string screenText() {
    std::string text, blankRows;
    for (std::string line : screenLines()) {
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        if (line.empty()) {
            blankRows += '\n'; // kept only when a row with text follows
            continue;
        }
        text += blankRows + line + '\n';
        blankRows.clear();
    }
    return text;
}
