// Running a file in one action, through the runner's --run as a user gives it: a BASIC
// tape, a machine-code tape and a listing run on the real ROM; a 4K machine becomes the
// MC10+16K for a program that does not fit; files that cannot be run are refused with
// their reason and status 2. File > Recent files keeps the last eight beside the settings.
#include "devices/tape_deck.h"
#include "emulator/basic_listing.h"
#include "emulator/basic_tape.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/recent_files.h"
#include "emulator/run_file.h"
#include "emulator/tape_files.h"
#include "emulator/wav_tape.h"
#include "tests/cli_runner.h"
#include "tests/machine_fixture.h"
#include "tests/tape_block.h"
#include "tests/temp_folder.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::string romOptions(int machine) {
    return "--machine " + std::to_string(machine) + " --rom-dir " + testRomFolder().string();
}

bool haveRom() {
    return fs::exists(testRomFolder() / "mc10.rom");
}

// Machine code loading at `load`: LDAA #$5A, STAA $4F00, RTS, run from `load`.
Bytes codeTape(std::uint16_t load) {
    Bytes tape(128, 0x55);
    const auto hi = static_cast<std::uint8_t>(load >> 8), lo = static_cast<std::uint8_t>(load);
    appendTapeBlock(tape, 0x00, {'P', 'O', 'K', 'E', ' ', ' ', ' ', ' ', 2, 0, 0, hi, lo, hi, lo});
    tape.insert(tape.end(), 128, 0x55);
    appendTapeBlock(tape, 0x01, {0x86, 0x5A, 0xB7, 0x4F, 0x00, 0x39});
    appendTapeBlock(tape, 0xFF, {});
    return tape;
}

bool screenHas(const CliRun& run, const std::string& text) {
    return run.out.find(text) != std::string::npos;
}

} // namespace

TEST(RunFile, KindFollowsTheExtensionInAnyCase) {
    const struct {
        const char* path;
        RunFileKind kind;
    } cases[] = {
        {"a.k7", RunFileKind::tape},           {"b.C10", RunFileKind::tape},
        {"c.cas", RunFileKind::tape},          {"d.txt", RunFileKind::listing},
        {"e.BAS", RunFileKind::listing},       {"f.asc", RunFileKind::listing},
        {"g.mrx", RunFileKind::snapshot},      {"h.fd", RunFileKind::disk},
        {"i.wav2", RunFileKind::unknown},      {"j.WAV", RunFileKind::tape},
        {"noextension", RunFileKind::unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runFileKind(c.path), c.kind) << c.path;
}

TEST(RunFileOnTheRom, ABasicTapeAMachineCodeTapeAndAListingRun) {
    TempFolder folder;
    if (!haveRom()) GTEST_SKIP() << "mc10.rom not found in " << testRomFolder() << "; skipping";
    const std::string listing = "10 CLS\n20 PRINT \"RAN \";2+3\n";
    writeBytes("prog.txt", bytesOf(listing));
    writeBytes("prog.k7", basicTapeBytes("PROG", tokeniseListing(bytesOf(listing)).program));
    writeBytes("code.c10", codeTape(0x4800));

    const CliRun basic = runCli(romOptions(2) + " --run prog.k7 --seconds 6 --screen");
    EXPECT_EQ(basic.status, 0) << basic.err;
    EXPECT_TRUE(screenHas(basic, "RAN  5")) << basic.out;

    // The same tape as a recording: decoded and mounted write-protected.
    ASSERT_EQ(runCli("--tape-to-wav prog.k7 prog.wav").status, 0);
    const CliRun recorded = runCli(romOptions(2) + " --run prog.wav --seconds 20 --screen");
    EXPECT_EQ(recorded.status, 0) << recorded.err;
    EXPECT_TRUE(screenHas(recorded, "RAN  5")) << recorded.out;

    const CliRun typed = runCli(romOptions(2) + " --run prog.txt --seconds 3 --screen");
    EXPECT_EQ(typed.status, 0) << typed.err;
    EXPECT_TRUE(screenHas(typed, "RAN  5")) << typed.out;

    const CliRun code = runCli(romOptions(2) + " --run code.c10 --seconds 6 --dump-memory code.bin");
    EXPECT_EQ(code.status, 0) << code.err;
    const Bytes dump = readBytes("code.bin");
    ASSERT_EQ(dump.size(), 0xC000u);
    EXPECT_EQ(dump[0x4800], 0x86); // loaded
    EXPECT_EQ(dump[0x4F00], 0x5A); // and run
    EXPECT_EQ(code.err.find("Switched"), std::string::npos);
}

TEST(RunFileOnTheRom, AFourKMachineBecomesTheMc10With16KForAProgramThatDoesNotFit) {
    TempFolder folder;
    if (!haveRom()) GTEST_SKIP() << "mc10.rom not found in " << testRomFolder() << "; skipping";
    writeBytes("high.k7", codeTape(0x5000)); // above the 4K machines' RAM
    const CliRun code = runCli(romOptions(0) + " --run high.k7 --seconds 6 --dump-memory high.bin");
    EXPECT_EQ(code.status, 0) << code.err;
    EXPECT_NE(code.err.find("Switched to MC10+16K"), std::string::npos) << code.err;
    const Bytes dump = readBytes("high.bin");
    EXPECT_EQ(dump[0x5000], 0x86);
    EXPECT_EQ(dump[0x4F00], 0x5A);

    // A listing longer than the 4K RAM holds: 40 lines of 90 characters.
    std::string listing;
    for (int line = 1; line <= 40; ++line)
        listing += std::to_string(line * 10) + " REM " + std::string(90, 'X') + "\n";
    listing += "500 PRINT \"BIG\";MEM\n";
    writeBytes("big.bas", bytesOf(listing));
    const CliRun big = runCli(romOptions(0) + " --run big.bas --seconds 4 --screen");
    EXPECT_EQ(big.status, 0) << big.err;
    EXPECT_NE(big.err.find("Switched to MC10+16K"), std::string::npos) << big.err;
    EXPECT_TRUE(screenHas(big, "BIG")) << big.out;

    // A small one stays on the 4K machine.
    writeBytes("small.k7", codeTape(0x4800));
    const CliRun small = runCli(romOptions(0) + " --run small.k7 --seconds 6 --dump-memory small.bin");
    EXPECT_EQ(small.status, 0) << small.err;
    EXPECT_EQ(small.err.find("Switched"), std::string::npos) << small.err;
    EXPECT_EQ(readBytes("small.bin")[0x4F00], 0x5A);
}

TEST(RunFileRunner, RefusesWhatItCannotRunWithItsReason) {
    TempFolder folder;
    fs::create_directory("games.k7");
    fs::create_directory("dropped");
    Bytes dataOnly(128, 0x55);
    appendTapeBlock(dataOnly, 0x00, {'D', 'A', 'T', 'A', ' ', ' ', ' ', ' ', 1, 0, 0, 0, 0, 0, 0});
    appendTapeBlock(dataOnly, 0xFF, {});
    writeBytes("data.k7", dataOnly);
    writeBytes("empty.cas", {});
    writeBytes("bad.txt", bytesOf("10 PRINT\nPRINT 2\n"));
    writeBytes("huge.txt", Bytes(1024 * 1024 + 1, ' '));
    writeBytes("picture.bmp", {1, 2});
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"games.k7", "games.k7 is not a regular file"},
        {"dropped", "dropped is not a regular file"},
        {"data.k7", "data.k7 holds no BASIC or machine-code program"},
        {"empty.cas", "empty.cas holds no BASIC or machine-code program"},
        {"bad.txt", "The listing cannot be typed: "},
        {"huge.txt", "huge.txt is larger than 1 MiB"},
        {"missing.bas", "missing.bas is not a regular file"},
        {"picture.bmp", "picture.bmp is no tape, listing, snapshot or disk"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(std::string("--run ") + c.file + " --seconds 0");
        EXPECT_EQ(run.status, 2) << c.file;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.file << ": " << run.err;
    }
    const CliRun bad = runCli("--run bad.txt --seconds 0");
    EXPECT_NE(bad.err.find("bad.txt: line 2 has no line number"), std::string::npos) << bad.err;
    EXPECT_EQ(runCli("--run data.k7 --tape other.k7").status, 2);
    EXPECT_FALSE(fs::exists("other.k7"));
}

TEST(RecentFiles, TheLastEightFirstOnceEachKeptBesideTheSettings) {
    TempFolder folder;
    resetMachine(2);
    emulator.programFolder = fs::current_path().string() + "/";
    loadRecentFiles();
    EXPECT_TRUE(recentFiles.paths.empty());
    for (int n = 1; n <= 9; ++n)
        ASSERT_TRUE(addRecentFile("/games/" + std::to_string(n) + ".k7"));
    ASSERT_TRUE(addRecentFile("/games/5.k7")); // again: moves to the top
    const std::vector<std::string> expected = {"/games/5.k7", "/games/9.k7", "/games/8.k7", "/games/7.k7",
                                               "/games/6.k7", "/games/4.k7", "/games/3.k7", "/games/2.k7"};
    EXPECT_EQ(recentFiles.paths, expected);
    std::string file;
    for (const std::string& path : expected)
        file += path + "\n";
    EXPECT_EQ(readBytes(recentFilesName), bytesOf(file));
    recentFiles = {};
    loadRecentFiles();
    EXPECT_EQ(recentFiles.paths, expected);

    // What cannot be a path is left out; a list too large or no regular file gives none.
    writeBytes(recentFilesName, bytesOf("/a.k7\r\n\n/" + std::string(300, 'x') + "\n/a.k7\n/b.txt"));
    loadRecentFiles();
    EXPECT_EQ(recentFiles.paths, (std::vector<std::string>{"/a.k7", "/b.txt"}));
    writeBytes(recentFilesName, Bytes(64 * 1024 + 1, 'a'));
    loadRecentFiles();
    EXPECT_TRUE(recentFiles.paths.empty());
    fs::remove(recentFilesName);
    fs::create_directory(recentFilesName);
    loadRecentFiles();
    EXPECT_TRUE(recentFiles.paths.empty());
    EXPECT_FALSE(addRecentFile("/c.k7")); // cannot be written over a folder; kept in memory
    EXPECT_EQ(recentFiles.paths, (std::vector<std::string>{"/c.k7"}));
}

TEST(WavAsTape, MountsAsTheBytesItDecodesToWriteProtectedAndAgainAtAHardReset) {
    TempFolder folder;
    resetMachine(2);
    emulator.programFolder = fs::current_path().string() + "/";
    const Bytes tape = codeTape(0x4800);
    writeBytes("rec.wav", encodeTapeWav(tape.data(), tape.size(), {22050, 8}));
    tapeDeck.tapeWriteProtected = false;
    mountTapeFile((fs::current_path() / "rec.wav").string());
    ASSERT_TRUE(tapeDeck.tapeLoaded);
    EXPECT_EQ(tapeDeck.tapeLength, static_cast<std::int32_t>(tape.size()));
    EXPECT_TRUE(std::equal(tape.begin(), tape.end(), tapeDeck.tapeImage.begin()));
    EXPECT_TRUE(tapeDeck.tapeWriteProtected); // never recorded into audio
    hardReset();
    ASSERT_TRUE(tapeDeck.tapeLoaded);
    EXPECT_EQ(tapeDeck.tapeLength, static_cast<std::int32_t>(tape.size()));

    // A new .wav name makes no file; a WAV without a tape signal is not mounted.
    mountTapeFile((fs::current_path() / "new.wav").string());
    EXPECT_FALSE(fs::exists("new.wav"));
    EXPECT_FALSE(tapeDeck.tapeLoaded);
    const std::vector<float> silence(22050, 0.0f);
    writeBytes("quiet.wav", wavFileOf(silence, {22050, 8}));
    mountTapeFile((fs::current_path() / "quiet.wav").string());
    EXPECT_FALSE(tapeDeck.tapeLoaded);
    const RunOutcome quiet = runFile("quiet.wav");
    EXPECT_FALSE(quiet.ran);
    EXPECT_NE(runProblemText(quiet, 1).find("quiet.wav cannot be read"), std::string::npos);
}
