// The runner's tape tools and key presses as a user runs them: the listing of a tape that
// the ROM saved, WAV files written and read back, the files it refuses, and keys that reach
// a BASIC INKEY$ loop.
#include "tests/cli_runner.h"
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

std::string romOptions() {
    return "--machine 2 --rom-dir " + testRomFolder().string();
}
bool haveRom() {
    return fs::exists(testRomFolder() / "mc10.rom");
}
} // namespace

TEST(CliTape, ListsACsavedTapeAndMarksABadBlock) {
    TempFolder folder;
    if (!haveRom()) GTEST_SKIP() << "mc10.rom not found in " << testRomFolder() << "; skipping";
    const CliRun save =
        runCli(romOptions() + " --tape prog.k7 --type '10 PRINT \"HI\"\\nCSAVE \"PROG\"\\n' --seconds 5");
    ASSERT_EQ(save.status, 0) << save.err;
    CliRun list = runCli("--list-tape prog.k7");
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, "    128  PROG      BASIC  ASCII 0  GAP 0\n");

    std::vector<std::uint8_t> bytes = readBytes("prog.k7");
    bytes[bytes.size() - 12] ^= 1; // in the data block
    writeBytes("bad.k7", bytes);
    list = runCli("--list-tape bad.k7");
    EXPECT_NE(list.out.find("PROG      BASIC"), std::string::npos);
    EXPECT_NE(list.out.find("BAD CHECKSUM AT 277"), std::string::npos) << list.out;

    // Through audio and back, at both rates and sizes.
    for (const char* format : {"--wav-rate 22050 --wav-bits 8", "--wav-rate 44100 --wav-bits 16"}) {
        ASSERT_EQ(runCli(std::string("--tape-to-wav prog.k7 prog.wav ") + format).status, 0) << format;
        const CliRun back = runCli("--wav-to-tape prog.wav back.k7");
        EXPECT_EQ(back.status, 0) << back.err;
        EXPECT_EQ(readBytes("back.k7"), readBytes("prog.k7")) << format;
    }
    ASSERT_EQ(runCli("--tape-to-wav bad.k7 bad.wav").status, 0);
    const CliRun bad = runCli("--wav-to-tape bad.wav back.k7");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("block at byte 277"), std::string::npos) << bad.err;
    EXPECT_EQ(readBytes("back.k7"), bytes);
}

TEST(CliTape, MachineCodeFilesShowTheirAddresses) {
    TempFolder folder;
    std::vector<std::uint8_t> tape(4, 0x55);
    const std::vector<std::uint8_t> name = {'G', 'A', 'M', 'E',  ' ',  ' ',  ' ', ' ',
                                            2,   0,   0,   0x50, 0x05, 0x50, 0x00};
    tape.insert(tape.end(), {0x55, 0x3C, 0x00, 15});
    unsigned sum = 15;
    for (std::uint8_t byte : name)
        sum += byte;
    tape.insert(tape.end(), name.begin(), name.end());
    tape.insert(tape.end(), {static_cast<std::uint8_t>(sum), 0x55, 0x55, 0x3C, 0xFF, 0x00, 0xFF, 0x55});
    writeBytes("game.cas", tape);
    const CliRun list = runCli("--list-tape game.cas");
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "      4  GAME      CODE   ASCII 0  GAP 0  START $5000  EXEC $5005\n");
}

TEST(CliTape, ListsTheRangesAndSilencesOfACommunityC10Trailer) {
    TempFolder folder;
    std::vector<std::uint8_t> tape = {0x55, 0x55, 0x3C, 0x00, 15, 'G', 'A',  'M',  'E',  ' ',
                                      ' ',  ' ',  ' ',  2,    0,  0,   0x50, 0x05, 0x50, 0x00};
    unsigned sum = 0;
    for (std::size_t n = 3; n < tape.size(); ++n)
        sum += tape[n];
    tape.insert(tape.end(), {static_cast<std::uint8_t>(sum), 0x55, 0x55, 0x3C, 0xFF, 0x00, 0xFF, 0x55});
    // As a community tool writes it: frequencies, a range, a silence of 1000 ms, a range; S;
    // numbers big-endian.
    std::vector<std::uint8_t> cue = {'[', 'C', 'U', 'E'};
    cue.insert(cue.end(), {0xF0, 4, 0x04, 0xB0, 0x09, 0x60});   // 1200 Hz, 2400 Hz
    cue.insert(cue.end(), {0x0D, 8, 0, 0, 0, 0, 0, 0, 0, 22});  // the name block
    cue.insert(cue.end(), {0x00, 2, 0x03, 0xE8});               // 1000 ms
    cue.insert(cue.end(), {0x0D, 8, 0, 0, 0, 22, 0, 0, 0, 28}); // the end block
    cue.insert(cue.end(), {0, 0, 0, 28, 'C', 'U', 'E', ']'});   // S
    ASSERT_EQ(tape.size(), 28u);
    std::vector<std::uint8_t> file = tape;
    file.insert(file.end(), cue.begin(), cue.end());
    writeBytes("game.c10", file);
    const CliRun list = runCli("--list-tape game.c10");
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.err, "");
    EXPECT_EQ(list.out, "      1  GAME      CODE   ASCII 0  GAP 0  START $5000  EXEC $5005\n"
                        "CUE TRAILER AT 28\n"
                        "  FREQUENCIES 1200 HZ 2400 HZ\n"
                        "  DATA 0 TO 22\n"
                        "  SILENCE 1000 MS\n"
                        "  DATA 22 TO 28\n");
}

TEST(CliTape, RefusesWhatItCannotUse) {
    TempFolder folder;
    std::ofstream("silence.wav", std::ios::binary).write("RIFF\0\0\0\0WAVEfmt ", 16);
    const struct {
        const char* arguments;
        int status;
        const char* message;
    } cases[] = {
        {"--list-tape", 2, "needs a file"},
        {"--tape-to-wav a.k7", 2, "needs two files"},
        {"--tape-to-wav a.k7 b.wav --wav-rate 8000", 2, "--wav-rate takes 22050 or 44100"},
        {"--tape-to-wav a.k7 b.wav --wav-bits 24", 2, "--wav-bits takes 8 or 16"},
        {"--list-tape a.k7 --seconds 1", 2, "does not go with a tape tool"},
        {"--wav-to-tape a.wav b.k7 --wav-bits 8", 2, "go with --tape-to-wav"},
        {"--list-tape missing.k7", 1, "cannot read missing.k7"},
        {"--wav-to-tape missing.wav out.k7", 1, "missing.wav cannot be read"},
        {"--wav-to-tape silence.wav out.k7", 1, "is not a WAV file"},
        {"--press 1:FOO", 2, "no key is named \"FOO\""},
        {"--press 1:A,,B", 2, "no key is named \"\""},
        {"--press x:A", 2, "--press takes TIME:KEYS"},
        {"--press 1", 2, "--press takes TIME:KEYS"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << ": " << run.err;
    }
    EXPECT_NE(runCli("--press 1:FOO").err.find("ENTER SPACE"), std::string::npos); // the list of names
    EXPECT_FALSE(fs::exists("out.k7"));
}

TEST(CliKeys, PressesReachABasicInkeyLoop) {
    TempFolder folder;
    if (!haveRom()) GTEST_SKIP() << "mc10.rom not found in " << testRomFolder() << "; skipping";
    const std::string program = " --type '10 A$=INKEY$:IF A$=\"\" THEN 10\\n20 PRINT \"GOT \";A$\\nRUN\\n'";
    CliRun run = runCli(romOptions() + program + " --press 4:Q --seconds 6 --screen");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\nGOT Q"), std::string::npos) << run.out;

    run = runCli(romOptions() + program + " --press 4:SHIFT+3 --seconds 6 --screen");
    EXPECT_NE(run.out.find("\nGOT #"), std::string::npos) << run.out;

    run = runCli(romOptions() + program + " --seconds 6 --screen"); // nothing pressed: still waiting
    EXPECT_EQ(run.out.find("\nGOT "), std::string::npos) << run.out;
}
