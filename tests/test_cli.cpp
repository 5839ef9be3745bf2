// The command-line runner as a user runs it: its options and their errors, the ROM
// reports, the files it writes and the ones it must leave alone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"

namespace fs = std::filesystem;

namespace {
struct CliRun {
    int status;
    std::string out, err;
};

CliRun runCli(const std::string& arguments) {
    const std::string command = std::string(QUODLIN_CLI_PATH) + " " + arguments + " 2>err.txt";
    CliRun run{};
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream err("err.txt");
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    fs::remove("err.txt");
    return run;
}
} // namespace

TEST(Cli, MisusedOptionsExitWithStatus2) {
    TempFolder folder;
    for (const char* arguments : {"--machine 8", "--machine x", "--machine", "--speed 99", "--speed 10000",
                                  "--seconds -1", "--seconds abc", "--chars-per-tick 2", "--frobnicate",
                                  "--tape a.k7 --tape b.k7", "--type-file missing.txt",
                                  "--tape-readonly missing.k7"}) {
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_NE(run.err.find("quodlin-cli: "), std::string::npos) << arguments;
    }
}

TEST(Cli, BadRomFilesAreReportedAndTheMachineRunsOnThePlaceholder) {
    TempFolder folder;
    fs::create_directory("roms");
    const struct { const char* name; std::size_t size; const char* expected; } cases[] = {
        {"none", 0, "mc10.rom not found"},
        {"mc10.rom", 0, "has 0 bytes instead of 8192"},
        {"mc10.rom", 100, "has 100 bytes instead of 8192"},
        {"mc10.rom", 8193, "has 8193 bytes instead of 8192"},
    };
    for (const auto& c : cases) {
        fs::remove("roms/mc10.rom");
        if (std::string(c.name) != "none") std::ofstream("roms/mc10.rom", std::ios::binary) << std::string(c.size, 'x');
        const CliRun run = runCli("--machine 2 --rom-dir roms --seconds 0.1 --screen");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("roms"), std::string::npos) << run.err; // the folders searched
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 16);
    }
    fs::remove("roms/mc10.rom");
    fs::create_directory("roms/mc10.rom"); // a folder of that name is no ROM
    EXPECT_NE(runCli("--machine 2 --rom-dir roms --seconds 0.1").err.find("mc10.rom not found"), std::string::npos);
}

TEST(Cli, WritesWhatItIsAskedForAndNoSettings) {
    TempFolder folder;
    const CliRun run = runCli("--seconds 0.2 --dump-memory mem.bin --screenshot shot.bmp --bench");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(fs::file_size("mem.bin"), 49152u);
    EXPECT_EQ(fs::file_size("shot.bmp"), 235062u);
    EXPECT_FALSE(fs::exists("quodlin.ini"));
    ASSERT_NE(run.out.rfind("ratio "), std::string::npos);
    EXPECT_NE(run.out.find("cycles "), std::string::npos);
    EXPECT_EQ(run.out.back(), '\n');
}

TEST(Cli, TypesOnTheRealRom) {
    TempFolder folder;
    if (!fs::exists(testRomFolder() / "mc10.rom")) GTEST_SKIP() << "mc10.rom not found in " << testRomFolder();
    const CliRun run = runCli("--machine 2 --rom-dir " + testRomFolder().string() + " --screen --type 'PRINT 2+2\\n'");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::size_t command = run.out.find("PRINT 2+2 ");
    ASSERT_NE(command, std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(command + 33, 3), " 4 ") << run.out; // the next 32-character line
}

TEST(Cli, SavesToATapeAndLoadsItInALaterRun) {
    TempFolder folder;
    if (!fs::exists(testRomFolder() / "mc10.rom")) GTEST_SKIP() << "mc10.rom not found in " << testRomFolder();
    const std::string rom = "--machine 2 --rom-dir " + testRomFolder().string();
    CliRun run = runCli(rom + " --seconds 6 --tape hi.k7 --type '10 PRINT \"HELLO\"\\n' --type 'CSAVE \"HI\"\\n'");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::uint8_t> tape = readBytes("hi.k7");
    ASSERT_GT(tape.size(), 128u);
    EXPECT_EQ(tape[0], 0x55);
    run = runCli(rom + " --seconds 6 --tape-readonly hi.k7 --type 'CLOAD\\n' --type 'RUN\\n' --screen");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\nHELLO "), std::string::npos) << run.out;
    EXPECT_EQ(readBytes("hi.k7"), tape); // a read-only tape is not written
}

TEST(Cli, SnapshotsCarryTheMachineFromOneRunToTheNext) {
    TempFolder folder;
    CliRun run = runCli("--machine 0 --seconds 0.2 --save-snapshot a.mrx --dump-memory before.bin");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(fs::file_size("a.mrx"), 1525820u);
    run = runCli("--machine 7 --seconds 0 --restore-snapshot a.mrx --dump-memory after.bin");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes("after.bin"), readBytes("before.bin"));
    writeBytes("bad.mrx", std::vector<std::uint8_t>(1000, 0x55));
    run = runCli("--seconds 0 --restore-snapshot bad.mrx");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("not a valid snapshot"), std::string::npos) << run.err;
    EXPECT_EQ(runCli("--restore-snapshot missing.mrx").status, 2);
}

TEST(Cli, OneTextLoadsRunsAndGoesOnTyping) {
    TempFolder folder;
    if (!fs::exists(testRomFolder() / "mc10.rom")) GTEST_SKIP() << "mc10.rom not found in " << testRomFolder();
    const std::string rom = "--machine 2 --rom-dir " + testRomFolder().string();
    CliRun run = runCli(rom + " --seconds 6 --tape hi.k7 --type '10 PRINT \"HELLO\"\\nCSAVE \"HI\"\\n'");
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* rate : {"1", "256"}) {
        run = runCli(rom + " --chars-per-tick " + rate +
                     " --tape-readonly hi.k7 --type 'CLOAD\\nRUN\\nPRINT \"DONE\"\\n' --screen");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("\nHELLO "), std::string::npos) << rate << "\n" << run.out;
        EXPECT_NE(run.out.find("\nDONE "), std::string::npos) << rate << "\n" << run.out;
    }
}

TEST(Cli, ATextFileThatCannotBeTypedStopsAtOnce) {
    TempFolder folder;
    fs::create_directory("folder");
    writeBytes("big.txt", std::vector<std::uint8_t>(2 * 1024 * 1024, 'A'));
    const struct {
        const char* path;
        const char* reason;
    } cases[] = {
        {"/dev/zero", "The text file /dev/zero is not a regular file."},
        {"folder", "The text file folder is not a regular file."},
        {"big.txt", "The text file big.txt is larger than 1 MiB."},
        {"missing.txt", "The text file missing.txt cannot be found."},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(std::string("--seconds 100 --type-file ") + c.path);
        EXPECT_EQ(run.status, 2) << c.path;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }
}
