// The help texts (resources/help_french.inc, resources/help_english.inc) and the help
// window's lines made from them.
#include "emulator/help_text.h"

namespace {

const char* const frenchHelp =
#include "resources/help_french.inc"
    ;
const char* const englishHelp =
#include "resources/help_english.inc"
    ;

constexpr std::size_t separatorLength = 120;

} // namespace

const char* helpText(int language) {
    if (language == 0) return frenchHelp;
    if (language == 1) return englishHelp;
    return "";
}

std::vector<std::string> helpListLines(const char* text) {
    std::vector<std::string> lines;
    const std::string whole = text ? text : "";
    if (whole.empty()) return lines;
    std::size_t start = 0;
    while (start <= whole.size()) {
        const std::size_t end = whole.find('\n', start);
        const std::string line =
            whole.substr(start, end == std::string::npos ? std::string::npos : end - start);
        lines.push_back(line.starts_with('\\') ? "    " + std::string(separatorLength, '-') : "    " + line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}
