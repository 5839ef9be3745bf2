// The runner's debugging options as a user runs them: listings of memory after the run, a
// stop at an address in a routine typed into the monitor, the instruction trace and its
// limit, and the misuses that end with status 2.
#include "tests/cli_runner.h"
#include "tests/machine_fixture.h"
#include "tests/opcode_names.h"
#include "tests/temp_folder.h"
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> fileLines(const std::string& path) {
    std::ifstream in(path);
    return linesOf(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

std::string hex(int value, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A count-down loop typed into the free firmware's monitor and run: LDAA #5; DECA; BNE to
// the DECA; LDAB #$42; RTS. At $5007 (the RTS) A is 0 and B $42.
const char* loopRoutine =
    "--machine 3 --boot-seconds 0.2 --type 'M 5000 86 05 4A 26 FD C6 42 39\\rG 5000\\r'";

} // namespace

TEST(CliDebug, MisusedOptionsExitWithStatus2) {
    TempFolder folder;
    fs::create_directory("folder");
    for (const char* arguments : {"--break",
                                  "--break 10000",
                                  "--break xyz",
                                  "--break -1",
                                  "--break 0x10",
                                  "--break ''",
                                  "--break 5000 --break 6000",
                                  "--disassemble",
                                  "--disassemble G000",
                                  "--disassemble 12345",
                                  "--disassemble E000:0",
                                  "--disassemble E000:65537",
                                  "--disassemble E000:",
                                  "--disassemble :3",
                                  "--disassemble E000:1x",
                                  "--disassemble E000:-1",
                                  "--trace",
                                  "--trace a.txt --trace b.txt",
                                  "--trace folder",
                                  "--trace-limit 0",
                                  "--trace-limit 100000001",
                                  "--trace-limit x --trace t.txt",
                                  "--trace-limit 5"}) {
        const CliRun run = runCli(std::string(arguments) + " --seconds 0.1");
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_NE(run.err.find("quodlin-cli: "), std::string::npos) << arguments;
        EXPECT_TRUE(run.out.empty()) << arguments;
    }
    EXPECT_NE(runCli("--trace folder").err.find("cannot write folder"), std::string::npos);
    EXPECT_TRUE(fs::is_directory("folder"));
    EXPECT_FALSE(fs::exists("a.txt"));
    EXPECT_FALSE(fs::exists("t.txt"));
}

// The lines follow the ROM's bytes one instruction after the other: address, bytes and
// mnemonic of each as the instruction set gives them for the byte there.
TEST(CliDebug, ListsTheRealRomLineForLine) {
    TempFolder folder;
    if (!fs::exists(testRomFolder() / "mc10.rom"))
        GTEST_SKIP() << "mc10.rom not found in " << testRomFolder();
    const std::string rom = readFile((testRomFolder() / "mc10.rom").string());
    ASSERT_EQ(rom.size(), 8192u);
    const CliRun run = runCli("--machine 0 --rom-dir " + testRomFolder().string() +
                              " --seconds 0 --disassemble E000:20 --disassemble f800");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 21u) << run.out;
    int address = 0xE000;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (n == 20) address = 0xF800;
        const std::string& line = lines[n];
        SCOPED_TRACE(line);
        ASSERT_EQ(line.size(), 30u);
        const int opcode = static_cast<std::uint8_t>(rom[address - 0xE000]);
        const int length = opcodeNames::lengthOf(opcode);
        std::string bytes;
        for (int k = 0; k < length; ++k)
            bytes += hex(static_cast<std::uint8_t>(rom[address - 0xE000 + k]), 2);
        EXPECT_EQ(line.substr(0, 5), hex(address, 4) + " ");
        EXPECT_EQ(line.substr(5, 10), bytes + std::string(10 - bytes.size(), ' '));
        const std::string mnemonic =
            opcodeNames::mnemonics[opcode][0] ? opcodeNames::mnemonics[opcode] : "????";
        EXPECT_EQ(line.substr(15, 6), mnemonic + std::string(6 - mnemonic.size(), ' '));
        EXPECT_EQ(line, [&] { // the debugger's capitals: no lower-case letter anywhere
            std::string upper = line;
            for (char& ch : upper)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            return upper;
        }());
        address += length;
    }
}

// A listing that runs past $FFFF goes on at $0000.
TEST(CliDebug, AListingWrapsAtTheTopOfMemory) {
    TempFolder folder;
    const CliRun run = runCli("--machine 2 --seconds 0 --disassemble FFFE:3");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_EQ(lines[0].substr(0, 5), "FFFE ");
    // The reset vector at $FFFE holds the firmware's entry $E000: SUBB $00,X.
    EXPECT_EQ(lines[0], "FFFE E000      SUBB  $00,X    ");
    EXPECT_EQ(lines[1].substr(0, 5), "0000 ");
}

TEST(CliDebug, BreakStopsInARoutineTypedIntoTheMonitor) {
    TempFolder folder;
    const CliRun run = runCli(std::string(loopRoutine) + " --break 5007");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 24u) << run.out;
    // Last, the cycles from the start of the run to the stop: the boot and the typing, some
    // 0.2 s and more at 890 kHz.
    ASSERT_EQ(lines[23].rfind("Cycles: ", 0), 0u) << lines[23];
    EXPECT_EQ(lines[23].substr(lines[23].find(' ', 8)), " since the start of the run");
    EXPECT_GT(std::stoll(lines[23].substr(8)), 178000);
    // The monitor calls the routine with X = its address and the interrupts enabled.
    EXPECT_EQ(lines[0].substr(0, 26), "PC=5007 A=00 B=42 X=5000 S") << lines[0];
    ASSERT_EQ(lines[0].size(), 37u) << lines[0];
    const int cc = std::stoi(lines[0].substr(35), nullptr, 16);
    EXPECT_EQ(cc & 0x10, 0) << lines[0];
    EXPECT_EQ(lines[1], "CC flags : H I N Z V C");
    std::string bits = "          ";
    for (int bit = 5; bit >= 0; --bit)
        bits += (cc >> bit) & 1 ? " 1" : " 0";
    EXPECT_EQ(lines[2], bits);
    EXPECT_EQ(lines[3], "5007 39        RTS            ");
    // The 20 lines from PC follow each other: $5008 onwards holds the RAM's start pattern,
    // one-byte opcodes equal to their address's low byte.
    for (int n = 1; n < 20; ++n)
        EXPECT_EQ(lines[3 + n].substr(0, 8), hex(0x5007 + n, 4) + " " + hex(7 + n, 2) + " ");

    // An address the routine never reaches: status 1 at the end of --seconds, no report.
    const CliRun missed = runCli(std::string(loopRoutine) + " --break 5008 --seconds 2");
    EXPECT_EQ(missed.status, 1);
    EXPECT_NE(missed.err.find("the run ended before PC reached 5008"), std::string::npos) << missed.err;
    EXPECT_TRUE(missed.out.empty()) << missed.out;
}

// --watch with --symbols: the stop after the instruction that changed the watched byte, with
// its old and new values and the names of the symbol file; a write of the same value is no
// change.
TEST(CliDebug, WatchStopsAfterTheInstructionThatChangedTheByte) {
    TempFolder folder;
    std::ofstream("names.sym") << "TARGET $6000\nSTART $5000\nnot a symbol line\n";
    // LDAA #$41; STAA $6000; STAA $6000; INCA; STAA $6000; RTS
    const std::string routine =
        "--machine 3 --boot-seconds 0.2 --type 'M 5000 86 41 B7 60 00 B7 60 00 4C B7 60 00 39\\rG 5000\\r'";
    struct Case {
        const char* watch;
        const char* header;
        const char* values;
        const char* pc;
    };
    for (const Case& c : {Case{"TARGET:c", "Watchpoint 6000:C: 5002 B76000    STAA  TARGET",
                               "$6000: $00 -> $41", "PC=5005 A=41"},
                          Case{"6000:w --watch 7000-70FF:r", "Watchpoint 6000:W: 5002 B76000    STAA  TARGET",
                               "$6000: $00 -> $41", "PC=5005 A=41"},
                          Case{"'6000:c if a=$42'", "Watchpoint 6000:C IF A=$42: 5009 B76000    STAA  TARGET",
                               "$6000: $41 -> $42", "PC=500C A=42"}}) {
        const CliRun run = runCli(routine + " --symbols names.sym --watch " + c.watch);
        ASSERT_EQ(run.status, 0) << c.watch << run.err;
        EXPECT_NE(run.err.find("names.sym: bad lines skipped, the first is line 3"), std::string::npos)
            << run.err;
        const std::vector<std::string> lines = linesOf(run.out);
        ASSERT_EQ(lines.size(), 26u) << run.out;
        EXPECT_EQ(lines[0], c.header);
        EXPECT_EQ(lines[1], c.values);
        EXPECT_EQ(lines[2].substr(0, 12), c.pc);
        EXPECT_EQ(lines[25].rfind("Cycles: ", 0), 0u);
    }
    // Never hit: status 1; a bad watch and a symbol file that is a folder: status 2.
    const CliRun missed = runCli(routine + " --watch 7000:w --seconds 1");
    EXPECT_EQ(missed.status, 1);
    EXPECT_NE(missed.err.find("the run ended before a watchpoint was hit"), std::string::npos) << missed.err;
    fs::create_directory("folder.sym");
    for (const char* bad :
         {"--watch 6000", "--watch 6000:x", "--watch NOSUCH:w", "--symbols folder.sym --watch 6000:w"}) {
        const CliRun run = runCli(std::string("--machine 3 --seconds 0 ") + bad);
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_TRUE(run.out.empty()) << bad;
    }
}

TEST(CliDebug, TheTraceHasOneLinePerInstructionUpToItsLimit) {
    TempFolder folder;
    const CliRun run = runCli("--machine 3 --seconds 0.5 --trace trace.txt --trace-limit 1000");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("the trace stopped at its limit of 1000 lines"), std::string::npos) << run.err;
    const std::vector<std::string> lines = fileLines("trace.txt");
    ASSERT_EQ(lines.size(), 1000u);
    // The first instruction is the one at the reset vector.
    EXPECT_EQ(lines[0].substr(0, 5), "E000 ");
    int loads = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        ASSERT_EQ(line.size(), 59u) << line;
        ASSERT_EQ(line.substr(30, 2), "A=") << line;
        ASSERT_EQ(line.substr(34, 3), " B=") << line;
        ASSERT_EQ(line.substr(39, 3), " X=") << line;
        ASSERT_EQ(line.substr(46, 3), " S=") << line;
        ASSERT_EQ(line.substr(53, 4), " CC=") << line;
        // An immediate load shows its value in the registers of the next line (an interrupt
        // entry in between changes neither A, B nor X).
        if (n + 1 == lines.size()) continue;
        const std::string& next = lines[n + 1];
        const std::string mnemonic = line.substr(15, 4), operand = line.substr(21, 9);
        if (operand[0] != '#') continue;
        if (mnemonic == "LDAA")
            EXPECT_EQ(next.substr(32, 2), operand.substr(2, 2)) << line << "\n" << next;
        else if (mnemonic == "LDAB")
            EXPECT_EQ(next.substr(37, 2), operand.substr(2, 2)) << line << "\n" << next;
        else if (mnemonic == "LDX ")
            EXPECT_EQ(next.substr(42, 4), operand.substr(2, 4)) << line << "\n" << next;
        else
            continue;
        ++loads;
    }
    EXPECT_GT(loads, 0);
}

TEST(CliDebug, TheTraceOfARoutineEndsAtTheBreak) {
    TempFolder folder;
    const CliRun run = runCli(std::string(loopRoutine) + " --break 5007 --trace trace.txt");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = fileLines("trace.txt");
    ASSERT_GE(lines.size(), 12u);
    const std::vector<std::string> routine(lines.end() - 12, lines.end());
    const char* expected[] = {
        "5000 8605      LDAA  #$05     A=",   "5002 4A        DECA           A=05",
        "5003 26FD      BNE   $5002    A=04", "5002 4A        DECA           A=04",
        "5003 26FD      BNE   $5002    A=03", "5002 4A        DECA           A=03",
        "5003 26FD      BNE   $5002    A=02", "5002 4A        DECA           A=02",
        "5003 26FD      BNE   $5002    A=01", "5002 4A        DECA           A=01",
        "5003 26FD      BNE   $5002    A=00", "5005 C642      LDAB  #$42     A=00",
    };
    for (int n = 0; n < 12; ++n)
        EXPECT_EQ(routine[n].substr(0, std::strlen(expected[n])), expected[n]) << routine[n];
    EXPECT_NE(routine[11].find("X=5000"), std::string::npos) << routine[11];
}

// Running instruction by instruction for --break or --trace takes the machine the same way
// as the normal slices: the same state at the end of the same time, typing included.
TEST(CliDebug, SteppingLeavesTheMachineAsTheNormalRunDoes) {
    TempFolder folder;
    const std::string run = std::string(loopRoutine) + " --seconds 3";
    ASSERT_EQ(runCli(run + " --save-snapshot normal.mrx").status, 0);
    EXPECT_EQ(runCli(run + " --break 7000 --save-snapshot break.mrx").status, 1);
    ASSERT_EQ(runCli(run + " --trace t.txt --save-snapshot trace.mrx").status, 0);
    ASSERT_EQ(runCli(run + " --trace t.txt --trace-limit 1000 --save-snapshot short.mrx").status, 0);
    const std::string normal = readFile("normal.mrx");
    ASSERT_FALSE(normal.empty());
    EXPECT_TRUE(readFile("break.mrx") == normal);
    EXPECT_TRUE(readFile("trace.mrx") == normal);
    EXPECT_TRUE(readFile("short.mrx") == normal);
}
