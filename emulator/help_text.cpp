// The help texts (resources/help_french.inc, resources/help_english.inc) and the pieces
// the help window lays out from them.
#include "emulator/help_text.h"

namespace {

const char* const frenchHelp =
#include "resources/help_french.inc"
    ;
const char* const englishHelp =
#include "resources/help_english.inc"
    ;

} // namespace

const char* helpText(int language) {
    if (language == 0) return frenchHelp;
    if (language == 1) return englishHelp;
    return "";
}

std::vector<HelpPiece> helpPieces(const char* text) {
    std::vector<HelpPiece> pieces;
    const std::string whole = text ? text : "";
    bool titleNext = false;
    std::size_t start = 0;
    while (start < whole.size()) {
        std::size_t end = whole.find('\n', start);
        if (end == std::string::npos) end = whole.size();
        const std::string line = whole.substr(start, end - start);
        start = end + 1;
        if (line.empty()) {
            titleNext = true;
        } else if (line.starts_with('\\')) {
            pieces.push_back({HelpPieceKind::rule, {}});
        } else {
            pieces.push_back({titleNext ? HelpPieceKind::title : HelpPieceKind::paragraph, line});
            titleNext = false;
        }
    }
    return pieces;
}
