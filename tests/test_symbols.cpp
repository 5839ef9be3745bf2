// Symbol tables: plain lines, a crasm listing's table (a small fixture and the listing of our
// free firmware, whose disassembly then shows its names), bad lines, long names, refused
// files, and address boxes that take names.
#include "cpu/cpu6803.h"
#include "emulator/debugger.h"
#include "emulator/settings.h"
#include "emulator/symbols.h"
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

struct SymbolTest : testing::Test {
    void SetUp() override {
        resetMachine(2);
        symbols = SymbolTable{};
    }
    void TearDown() override { symbols = SymbolTable{}; }
};

// The end of the listing `crasm -x` writes for a four-line program.
const char* crasmListing = "Crasm 1.8:                                                   page  1\n"
                           "\n"
                           "                         1          cpu 6803\n"
                           "  F9C6                   2  PUTCHR  = $F9C6\n"
                           "4000 8641                4  START   ldaa #$41\n"
                           "4002 BDF9C6              5          jsr PUTCHR\n"
                           "\n"
                           "ERRORS:       0\n"
                           "WARNINGS:     0\n"
                           "\n"
                           "Successful assembly...\n"
                           " Last address     4008 (16392)\n"
                           " Code length        12 (18)\n"
                           "Crasm 1.8:                                                   page  2\n"
                           "\n"
                           "?4007   Abs DATA                                             \n"
                           " 4005   Abs LOOP                                             \n"
                           " F9C6   Abs PUTCHR                                           \n"
                           "^4000   Abs START                                            \n"
                           "Pass #1\n";

TEST_F(SymbolTest, ReadsPlainLinesAndSkipsBadOnesNotingTheFirst) {
    const std::string text = "; comment\n"
                             "PUTCHR $F9C6\n"
                             "KEYIN EQU $F883\n"
                             "\n"
                             "BUFFER = 0x4200\n"
                             "TOP 7fffh\n"
                             "1BAD $1234\n"
                             "LOOP\n"
                             "SCREEN 4000\n"
                             "THISNAMEISLONGERTHANTHIRTYTWOCHARACTERS $0102\r\n";
    const SymbolLoad load = parseSymbols(text, symbols);
    EXPECT_EQ(load.symbolsRead, 6);
    EXPECT_EQ(load.firstBadLine, 7);
    EXPECT_TRUE(load.namesCut);
    EXPECT_EQ(symbolAddress("PUTCHR"), 0xF9C6);
    EXPECT_EQ(symbolAddress("keyin"), 0xF883);
    EXPECT_EQ(symbolAddress("BUFFER"), 0x4200);
    EXPECT_EQ(symbolAddress("TOP"), 0x7FFF);
    EXPECT_EQ(symbolAddress("SCREEN"), 0x4000);
    EXPECT_EQ(symbolAddress("THISNAMEISLONGERTHANTHIRTYTWOCHA"), 0x0102);
    EXPECT_FALSE(symbolAddress("LOOP"));
    settings.language = 1;
    const std::string said = symbolLoadText(load, "f.sym");
    EXPECT_NE(said.find("line 7"), std::string::npos) << said;
    EXPECT_NE(said.find("32"), std::string::npos) << said;
}

TEST_F(SymbolTest, ReadsTheSymbolTableOfACrasmListing) {
    const SymbolLoad load = parseSymbols(crasmListing, symbols);
    EXPECT_EQ(load.symbolsRead, 4);
    EXPECT_EQ(load.firstBadLine, 0);
    EXPECT_EQ(symbolAddress("DATA"), 0x4007);
    EXPECT_EQ(symbolAddress("LOOP"), 0x4005);
    EXPECT_EQ(symbolAddress("START"), 0x4000);
    ASSERT_NE(symbolAt(0xF9C6), nullptr);
    EXPECT_EQ(*symbolAt(0xF9C6), "PUTCHR");
}

TEST_F(SymbolTest, TheFirmwareListingNamesItsDisassembly) {
    TempFolder folder;
    const SymbolLoad load = loadSymbolFile(QUODLIN_FIRMWARE_LISTING);
    ASSERT_EQ(load.result, SymbolLoad::Result::loaded) << QUODLIN_FIRMWARE_LISTING;
    EXPECT_GT(load.symbolsRead, 100);
    EXPECT_EQ(load.firstBadLine, 0);
    ASSERT_EQ(symbolAddress("COLD"), 0xE000);
    const std::optional<std::uint16_t> reset = symbolAddress("RESET");
    ASSERT_TRUE(reset);
    cpu.pc = 0xE000;
    const std::vector<std::string> lines = disassemblyAtPc();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "COLD:");
    EXPECT_EQ(lines[1].substr(0, 5), "E000 ");
    EXPECT_EQ(lines[1].substr(15), "JMP   RESET");
    EXPECT_EQ(debugger.stepOverAddress, -1);
    // The reset routine under its label, its operands by name: a direct one and an extended one.
    cpu.pc = *reset;
    const std::vector<std::string> resetLines = disassemblyAtPc();
    ASSERT_FALSE(resetLines.empty());
    EXPECT_EQ(resetLines[0], "RESET:");
    std::string joined;
    for (const std::string& line : resetLines)
        joined += line + "\n";
    EXPECT_NE(joined.find("STAA  /P1DDR\n"), std::string::npos) << joined;
    EXPECT_NE(joined.find("STAA  KBROWS\n"), std::string::npos) << joined;
}

TEST_F(SymbolTest, RefusesFilesThatAreNoRegularFileOrTooLarge) {
    TempFolder folder;
    std::filesystem::create_directory("folder.sym");
    EXPECT_EQ(loadSymbolFile("folder.sym").result, SymbolLoad::Result::notRegularFile);
    {
        std::ofstream big("big.sym", std::ios::binary);
        big << std::string(symbolFileLimit + 1, ' ');
    }
    EXPECT_EQ(loadSymbolFile("big.sym").result, SymbolLoad::Result::tooLarge);
    EXPECT_EQ(loadSymbolFile("missing.sym").result, SymbolLoad::Result::missing);
    EXPECT_TRUE(symbols.addressOf.empty());
    EXPECT_NE(symbolLoadText(loadSymbolFile("big.sym"), "big.sym").find("big.sym"), std::string::npos);
}

TEST_F(SymbolTest, AddressBoxesTakeNamesAndAnUnknownNameChangesNothing) {
    parseSymbols("PUTCHR $F9C6\nDATA $4007\n", symbols);
    EXPECT_EQ(addressFromText("PUTCHR"), 0xF9C6);
    EXPECT_EQ(addressFromText("DATA"), 0x4007); // a name before the hexadecimal reading
    EXPECT_EQ(addressFromText("$DA"), 0xDA);
    EXPECT_EQ(addressFromText("12g4"), 0x12);
    EXPECT_FALSE(addressFromText("NOSUCH"));
    settings.patchAddress = 0x1234;
    EXPECT_FALSE(setPatchAddress("NOSUCH"));
    EXPECT_EQ(settings.patchAddress, 0x1234);
    EXPECT_TRUE(setPatchAddress("putchr"));
    EXPECT_EQ(settings.patchAddress, 0xF9C6);
    openDebugger();
    settings.breakpointAddress = 0x1111;
    EXPECT_EQ(exec(BreakpointMode::Static, "NOSUCH"), ExecOutcome::unknownAddress);
    EXPECT_EQ(settings.breakpointAddress, 0x1111);
    EXPECT_EQ(exec(BreakpointMode::Static, "DATA"), ExecOutcome::runStarted);
    EXPECT_EQ(debugger.stopAddress, 0x4007);
    closeDebugger();
}

} // namespace
