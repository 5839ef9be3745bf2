// The texts of the ROM reports as the desktop shows them: which file, what was wrong with it
// (missing, wrong size, unreadable) and the folders searched, in both languages.
#include "app/messages.h"
#include "cpu/bus.h"
#include "emulator/frontend.h"
#include "emulator/settings.h"
#include <gtest/gtest.h>
#include <string>

namespace {

RomReport reportOf(bool found, std::uintmax_t size) {
    RomReport report;
    report.fileName = "mc10.rom";
    report.foundWithWrongSize = found;
    report.foundSize = size;
    report.foundPath = found ? "/roms/mc10.rom" : "";
    report.searchedFolders = {"/first", "/second"};
    return report;
}

} // namespace

TEST(RomReportText, TellsWhatWasWrongWithTheFile) {
    const int language = settings.language;
    const struct {
        bool found;
        std::uintmax_t size;
        int language;
        std::string says, saysNot;
    } cases[] = {
        {false, 0, 1, "ROM image mc10.rom not found.", "bytes"},
        {true, 4096, 1, "ROM image /roms/mc10.rom is 4096 bytes long instead of 8192.", "cannot be read"},
        {true, 0, 1, "ROM image /roms/mc10.rom is 0 bytes long instead of 8192.", "cannot be read"},
        {true, romImageSize, 1, "ROM image /roms/mc10.rom cannot be read.", "bytes"},
        {true, romImageSize, 0, "L'image ROM /roms/mc10.rom ne peut pas \xC3\xAAtre lue.", "octets"},
        {true, 100, 0, "L'image ROM /roms/mc10.rom fait 100 octets au lieu de 8192.", "lue"},
    };
    for (const auto& c : cases) {
        settings.language = c.language;
        const std::string text = romReportText(reportOf(c.found, c.size));
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_EQ(text.find(c.saysNot), std::string::npos) << text;
        EXPECT_NE(text.find("  /first\n  /second\n"), std::string::npos) << text;
    }
    settings.language = language;
}
