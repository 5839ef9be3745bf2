// The command-line runner as a user runs it: its options and their errors, the ROM
// reports, the tapes it cannot mount, the files it writes and the ones it must leave alone.
#include "cpu/executor.h"
#include "emulator/snapshot.h"
#include "tests/cli_runner.h"
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What runs the runner without privilege: as root, setpriv makes it user nobody, who cannot
// read a file of mode 0000; otherwise nothing is needed. Empty when that cannot be done here.
std::optional<std::string> unprivilegedPrefix() {
    if (geteuid() != 0) return std::string();
    const std::string prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    const std::string command = prefix + QUODLIN_CLI_PATH + " --help >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    return prefix;
}
} // namespace

TEST(Cli, MisusedOptionsExitWithStatus2) {
    TempFolder folder;
    for (const char* arguments :
         {"--machine 8", "--machine x", "--machine", "--speed 99", "--speed 10000", "--seconds -1",
          "--seconds abc", "--chars-per-tick 2", "--frobnicate", "--tape a.k7 --tape b.k7",
          "--type-file missing.txt", "--tape-readonly missing.k7"}) {
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_NE(run.err.find("quodlin-cli: "), std::string::npos) << arguments;
    }
}

TEST(Cli, BadRomFilesAreReportedAndTheMachineRunsOnThePlaceholder) {
    TempFolder folder;
    fs::create_directory("roms");
    const struct {
        const char* name;
        std::size_t size;
        const char* expected;
    } cases[] = {
        {"none", 0, "mc10.rom not found"},
        {"mc10.rom", 0, "has 0 bytes instead of 8192"},
        {"mc10.rom", 100, "has 100 bytes instead of 8192"},
        {"mc10.rom", 8193, "has 8193 bytes instead of 8192"},
    };
    for (const auto& c : cases) {
        fs::remove("roms/mc10.rom");
        if (std::string(c.name) != "none")
            std::ofstream("roms/mc10.rom", std::ios::binary) << std::string(c.size, 'x');
        const CliRun run = runCli("--machine 2 --rom-dir roms --seconds 0.1 --screen");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("roms"), std::string::npos) << run.err; // the folders searched
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 16);
    }
    fs::remove("roms/mc10.rom");
    fs::create_directory("roms/mc10.rom"); // a folder of that name is no ROM
    EXPECT_NE(runCli("--machine 2 --rom-dir roms --seconds 0.1").err.find("mc10.rom not found"),
              std::string::npos);
}

// A ROM file of the right size that cannot be read is told as such, not as a wrong size.
TEST(Cli, AnUnreadableRomIsToldAsUnreadable) {
    TempFolder folder;
    const std::optional<std::string> prefix = unprivilegedPrefix();
    if (!prefix) GTEST_SKIP() << "the runner cannot be run without privilege here (setpriv, user nobody)";
    fs::create_directory("roms");
    writeBytes("roms/mc10.rom", std::vector<std::uint8_t>(8192, 0x39));
    ASSERT_EQ(chmod("roms/mc10.rom", 0), 0);
    const CliRun run = runCli("--machine 2 --rom-dir roms --seconds 0.1 --screen", *prefix);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("roms/mc10.rom cannot be read; using Quodlin's free firmware instead"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("bytes instead of"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 16); // the firmware's screen
}

// A tape the deck refuses (larger than 16 MiB, or unreadable) ends the run with status 1
// after the deck's warning and the runner's reason, and is left as it was.
TEST(Cli, ATapeThatCannotBeMountedEndsTheRunWithStatus1) {
    TempFolder folder;
    {
        std::ofstream("big.k7", std::ios::binary); // 20 MiB of zeros, without writing them
    }
    fs::resize_file("big.k7", 20u * 1024 * 1024);
    for (const char* option : {"--tape", "--tape-readonly"}) {
        const CliRun run = runCli(std::string(option) + " big.k7 --seconds 0.1 --save-snapshot s.mrx");
        EXPECT_EQ(run.status, 1) << option << ": " << run.err;
        const std::size_t warning = run.err.find("K7 file open error");
        const std::size_t reason = run.err.find("quodlin-cli: cannot mount big.k7 as a tape");
        ASSERT_NE(warning, std::string::npos) << run.err;
        ASSERT_NE(reason, std::string::npos) << run.err;
        EXPECT_LT(warning, reason);
        EXPECT_NE(run.err.find("16 MiB"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists("s.mrx")) << option; // the run did not go on
        EXPECT_EQ(fs::file_size("big.k7"), 20u * 1024 * 1024);
    }
    const std::optional<std::string> prefix = unprivilegedPrefix();
    if (!prefix)
        GTEST_SKIP() << "the runner cannot be run without privilege here: the unreadable case was not run";
    writeBytes("locked.k7", {0x55, 0x55});
    ASSERT_EQ(chmod("locked.k7", 0), 0);
    const CliRun run = runCli("--tape-readonly locked.k7 --seconds 0.1", *prefix);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("cannot mount locked.k7 as a tape"), std::string::npos) << run.err;
}

// The runner's outputs never replace what is no regular file: a device node stays a device
// node (run as root, the old way turned one into a plain file) and a FIFO is neither waited
// on nor written into.
TEST(Cli, OutputsOntoADeviceOrAFifoAreRefusedAndLeftAlone) {
    TempFolder folder;
    ASSERT_EQ(mkfifo("fifo.bmp", 0666), 0);
    // Both ends are held open and a thread drains the FIFO, so a faulty runner that writes
    // into it is neither kept waiting for a reader nor stopped by a full pipe: its bytes are
    // counted instead.
    const int reader = open("fifo.bmp", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int ownWriter = open("fifo.bmp", O_WRONLY);
    ASSERT_GE(ownWriter, 0);
    fcntl(reader, F_SETFL, 0); // blocking reads: the thread waits until every writer is gone
    std::size_t received = 0;
    std::thread drain([&] {
        char buffer[4096];
        for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;)
            received += static_cast<std::size_t>(n);
    });
    CliRun run = runCli("--seconds 0.1 --screenshot fifo.bmp --dump-memory fifo.bmp");
    close(ownWriter);
    drain.join();
    close(reader);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write fifo.bmp"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_fifo("fifo.bmp"));
    EXPECT_EQ(received, 0u);

    if (mknod("null.mrx", S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "mknod is not allowed here: the device case was not run";
    run = runCli("--seconds 0.1 --save-snapshot null.mrx");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write null.mrx"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_character_file("null.mrx"));
}

// The written files keep their links and permissions: a snapshot and a memory dump written
// through links reach the files the links point at.
TEST(Cli, OutputsThroughALinkReachItsTargetAndKeepItsPermissions) {
    TempFolder folder;
    fs::create_directory("store");
    writeBytes("store/a.mrx", {1});
    writeBytes("store/mem.bin", {2});
    ASSERT_EQ(chmod("store/a.mrx", 0600), 0);
    fs::create_symlink("store/a.mrx", "a.mrx");
    fs::create_symlink("store/mem.bin", "mem.bin");
    const CliRun run = runCli("--seconds 0.1 --save-snapshot a.mrx --dump-memory mem.bin");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink("a.mrx"));
    EXPECT_TRUE(fs::is_symlink("mem.bin"));
    EXPECT_EQ(fs::file_size("store/a.mrx"), snapshotFixedSize + snapshotSectionsSize());
    EXPECT_EQ(fs::file_size("store/mem.bin"), 49152u);
    EXPECT_EQ(fs::status("store/a.mrx").permissions(), fs::perms::owner_read | fs::perms::owner_write);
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

TEST(Cli, KeepsTheRewindRingAsTheDesktopDoesAndSaysWhatItCost) {
    TempFolder folder;
    const CliRun run = runCli("--seconds 70 --rewind --bench");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("rewind-states 60\n"), std::string::npos) << run.out;
    const std::size_t memory = run.out.find("rewind-memory ");
    ASSERT_NE(memory, std::string::npos) << run.out;
    EXPECT_LE(std::stoull(run.out.substr(memory + 14)), 8ull << 20);
    EXPECT_NE(run.out.find("rewind-host-seconds "), std::string::npos);
    // Without the option, no ring.
    EXPECT_EQ(runCli("--seconds 1 --bench").out.find("rewind"), std::string::npos);
}

TEST(Cli, TypesOnTheRealRom) {
    TempFolder folder;
    if (!fs::exists(testRomFolder() / "mc10.rom"))
        GTEST_SKIP() << "mc10.rom not found in " << testRomFolder();
    const CliRun run =
        runCli("--machine 2 --rom-dir " + testRomFolder().string() + " --screen --type 'PRINT 2+2\\n'");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::size_t command = run.out.find("PRINT 2+2 ");
    ASSERT_NE(command, std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(command + 33, 3), " 4 ") << run.out; // the next 32-character line
}

TEST(Cli, SavesToATapeAndLoadsItInALaterRun) {
    TempFolder folder;
    if (!fs::exists(testRomFolder() / "mc10.rom"))
        GTEST_SKIP() << "mc10.rom not found in " << testRomFolder();
    const std::string rom = "--machine 2 --rom-dir " + testRomFolder().string();
    CliRun run =
        runCli(rom + " --seconds 6 --tape hi.k7 --type '10 PRINT \"HELLO\"\\n' --type 'CSAVE \"HI\"\\n'");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::uint8_t> tape = readBytes("hi.k7");
    ASSERT_GT(tape.size(), 128u);
    EXPECT_EQ(tape[0], 0x55);
    run = runCli(rom + " --seconds 6 --tape-readonly hi.k7 --type 'CLOAD\\n' --type 'RUN\\n' --screen");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\nHELLO "), std::string::npos) << run.out;
    EXPECT_EQ(readBytes("hi.k7"), tape); // a read-only tape is not written
}

// A tape mounted through a link is written back to the link's target: the link stays a link
// and the target keeps its permissions.
TEST(Cli, ATapeBehindALinkIsWrittenToItsTarget) {
    TempFolder folder;
    if (!fs::exists(testRomFolder() / "mc10.rom"))
        GTEST_SKIP() << "mc10.rom not found in " << testRomFolder();
    fs::create_directory("store");
    writeBytes("store/real.k7", {});
    ASSERT_EQ(chmod("store/real.k7", 0600), 0);
    fs::create_symlink("store/real.k7", "t.k7");
    const std::string rom = "--machine 2 --rom-dir " + testRomFolder().string();
    const CliRun run =
        runCli(rom + " --seconds 6 --tape t.k7 --type '10 PRINT 1\\n' --type 'CSAVE \"T\"\\n'");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink("t.k7"));
    const std::vector<std::uint8_t> tape = readBytes("store/real.k7");
    ASSERT_GT(tape.size(), 128u);
    EXPECT_EQ(tape[0], 0x55);
    EXPECT_EQ(fs::status("store/real.k7").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(std::distance(fs::directory_iterator("store"), fs::directory_iterator()),
              1); // nothing beside it
}

TEST(Cli, SnapshotsCarryTheMachineFromOneRunToTheNext) {
    TempFolder folder;
    CliRun run = runCli("--machine 0 --seconds 0.2 --save-snapshot a.mrx --dump-memory before.bin");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(fs::file_size("a.mrx"), snapshotFixedSize + snapshotSectionsSize());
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
    if (!fs::exists(testRomFolder() / "mc10.rom"))
        GTEST_SKIP() << "mc10.rom not found in " << testRomFolder();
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

// Without --machine the runner starts the MC-10 when only mc10.rom is found, as a first run of
// the desktop program does; --machine still wins.
TEST(Cli, TheMachineFollowsTheRomImagesFound) {
    TempFolder folder;
    if (!fs::exists(testRomFolder() / "mc10.rom"))
        GTEST_SKIP() << "mc10.rom not found in " << testRomFolder();
    fs::create_directory("roms");
    fs::copy_file(testRomFolder() / "mc10.rom", "roms/mc10.rom");
    CliRun run = runCli("--rom-dir roms --screen --type 'PRINT 2+2\\n'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("alice.rom"), std::string::npos) << run.err; // no Alice started
    EXPECT_NE(run.out.find("PRINT 2+2"), std::string::npos) << run.out;
    run = runCli("--machine 3 --rom-dir roms --seconds 0.1");
    EXPECT_NE(run.err.find("alice.rom not found"), std::string::npos) << run.err;
}

// The notices are in the locale's language, or the one --language names.
TEST(Cli, NoticesFollowTheLocaleOrLanguage) {
    TempFolder folder;
    { std::ofstream("big.k7", std::ios::binary); }
    fs::resize_file("big.k7", 17u * 1024 * 1024);
    struct Case {
        const char* prefix;
        const char* options;
        const char* expected;
    };
    const Case cases[] = {
        {"LC_ALL= LC_MESSAGES= LANG=fr_FR.UTF-8 ", "", "Erreur d'ouverture du fichier K7"},
        {"LC_ALL= LC_MESSAGES= LANG=en_US.UTF-8 ", "", "K7 file open error"},
        {"LC_ALL= LC_MESSAGES= LANG=fr_FR.UTF-8 ", "--language en ", "K7 file open error"},
        {"LC_ALL= LC_MESSAGES= LANG=C ", "--language fr ", "plus grand que les 16 Mo"},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli(std::string(c.options) + "--tape-readonly big.k7 --seconds 0.1", c.prefix);
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.prefix << c.options << run.err;
    }
    EXPECT_EQ(runCli("--language de --seconds 0.1").status, 2);
}
