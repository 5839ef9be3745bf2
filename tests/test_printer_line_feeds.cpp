// The printer file's line ends: the machine's carriage return as it is, or written as a line
// feed when the option is on; the option kept in bit 4 of the settings file's machine byte,
// which leaves the machine type (its low nibble) as it was.
#include "cpu/cpu6803.h"
#include "devices/printer.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/settings.h"
#include "tests/cli_runner.h"
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The ROM's printer routine with each byte of `text`, then the file closed.
void print(const std::string& text) {
    for (char c : text) {
        cpu.b = static_cast<std::uint8_t>(c);
        cpu.pc = 0xF9D3;
        printerTrap();
    }
    closePrinterFile();
}

} // namespace

TEST(PrinterLineFeeds, ACarriageReturnBecomesALineFeedOnlyWithTheOption) {
    for (bool lineFeeds : {false, true}) {
        TempFolder folder;
        resetMachine(2);
        printer.printerPath = (folder.path() / printerFileName).string();
        printer.lineFeeds = lineFeeds;
        print("AB\rC\n");
        const std::vector<std::uint8_t> expected = {'A', 'B', std::uint8_t(lineFeeds ? '\n' : '\r'), 'C',
                                                    '\n'};
        EXPECT_EQ(readBytes(printerFileName), expected) << lineFeeds;
    }
}

TEST(PrinterLineFeeds, TheOptionIsKeptInTheSettingsFileBesideTheMachineType) {
    TempFolder folder;
    for (bool lineFeeds : {true, false}) {
        resetMachine(2);
        emulator.programFolder = folder.path().string() + "/";
        settings.machineType = 7;
        printer.lineFeeds = lineFeeds;
        saveSettings();
        EXPECT_EQ(readBytes(settingsFileName)[2], lineFeeds ? 0x17 : 0x07);
        setDefaultSettings();
        EXPECT_FALSE(printer.lineFeeds);
        readSettings();
        EXPECT_EQ(printer.lineFeeds, lineFeeds);
        EXPECT_EQ(settings.machineType, 7);
    }
}

TEST(PrinterLineFeeds, TheRunnerTakesPrinterLf) {
    TempFolder folder;
    if (!fs::exists(testRomFolder() / "mc10.rom"))
        GTEST_SKIP() << "mc10.rom not found in " << testRomFolder();
    const CliRun run = runCli("--machine 2 --rom-dir " + testRomFolder().string() +
                              " --printer-lf --type 'LPRINT \"HI\"\\n'");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::uint8_t> printed = readBytes(printerFileName);
    const std::string text(printed.begin(), printed.end());
    EXPECT_EQ(text.rfind("HI\n", 0), 0u) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos) << text;
}
