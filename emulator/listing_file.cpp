// Saving the program in memory as a listing.
#include "emulator/listing_file.h"
#include "emulator/basic_listing.h"
#include "emulator/frontend.h"
#include "emulator/safe_file.h"
#include "emulator/texts.h"
#include <vector>

bool saveListingText(const std::string& path) {
    const std::vector<std::uint8_t> program = basicProgramInMemory();
    const std::string text = listBasicProgram(program.data(), program.size());
    if (text.empty()) {
        showNotice(uiText(textRow::warningCaption), uiText(textRow::noBasicProgram));
        return false;
    }
    if (!replaceFileSafely(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) {
        showNotice(uiText(textRow::warningCaption), uiTextWith(textRow::listingWriteFailed, path));
        return false;
    }
    return true;
}
