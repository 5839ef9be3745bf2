// The text screen for the clipboard.
#include "emulator/screen_text.h"
#include "video/screen_text.h"

std::string screenText() {
    std::string text;
    for (const std::string& line : screenLines()) {
        const std::size_t end = line.find_last_not_of(' ');
        if (end != std::string::npos) text.append(line, 0, end + 1);
        text += '\n';
    }
    return text;
}
