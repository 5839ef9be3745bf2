// The runner's disk drives on a disk type without any ROM image: a routine typed into the
// free firmware's monitor fills the parameter block at $BDC0 and calls $08E6, as the disk
// ROM does, and the image files given by --disk0 and --disk1 take and give the sectors.
#include "tests/cli_runner.h"
#include "tests/temp_folder.h"
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t imageSize = 737280;

// A monitor line "M addr bb bb ..." for each 12 bytes of `code` from `address`.
std::string storeLines(unsigned address, const Bytes& code) {
    std::string lines;
    char text[8];
    for (std::size_t at = 0; at < code.size(); at += 12) {
        std::snprintf(text, sizeof text, "%04X", address + static_cast<unsigned>(at));
        lines += std::string("M ") + text;
        for (std::size_t n = at; n < code.size() && n < at + 12; ++n) {
            std::snprintf(text, sizeof text, " %02X", code[n]);
            lines += text;
        }
        lines += "\\r";
    }
    return lines;
}

// A routine at $5000: the block at $BDC0 (command, drive, track byte, sector, buffer $6000),
// JSR $08E6, then CC at $5100 and the status of $BDC6 at $5101.
Bytes diskOrder(std::uint8_t command, std::uint8_t drive, std::uint8_t track, std::uint8_t sector) {
    Bytes code;
    const std::uint8_t values[] = {command, drive, track, sector, 0x60, 0x00};
    for (int n = 0; n < 6; ++n)
        code.insert(code.end(), {0x86, values[n], 0xB7, 0xBD, static_cast<std::uint8_t>(0xC0 + n)});
    code.insert(code.end(),
                {0xBD, 0x08, 0xE6, 0x07, 0xB7, 0x51, 0x00, 0xB6, 0xBD, 0xC6, 0xB7, 0x51, 0x01, 0x39});
    return code;
}

// Runs the order on type 6 with the free firmware, after storing `data` at $6000; the
// memory after the run is in mem.bin.
CliRun runOrder(const std::string& diskOptions, const Bytes& order, const Bytes& data) {
    const std::string typed = storeLines(0x6000, data) + storeLines(0x5000, order) + "G 5000\\r";
    return runCli("--machine 6 --boot-seconds 0.3 --seconds 0.5 " + diskOptions + " --type '" + typed +
                  "' --dump-memory mem.bin");
}

Bytes fileBytes(const std::string& path) {
    return readBytes(path);
}

const Bytes data = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
// Track 2, side 1, sector 3.
constexpr std::uint8_t trackByte = 0x82, sector = 3;
constexpr std::size_t offset = (2 * 18 + 9 + 3 - 1) * 512;

} // namespace

TEST(CliDisks, AWrittenSectorReachesTheFileAndALaterRunReadsItBack) {
    TempFolder folder;
    CliRun run = runOrder("--disk0 disk.fd", diskOrder(3, 0, trackByte, sector), data);
    ASSERT_EQ(run.status, 0) << run.err;
    Bytes memory = fileBytes("mem.bin");
    ASSERT_EQ(memory.size(), 0xC000u);
    EXPECT_EQ(memory[0x5100] & 1, 0); // carry clear
    EXPECT_EQ(memory[0x5101], 0x00);
    const Bytes disk = fileBytes("disk.fd"); // created by the run, written back at its end
    ASSERT_EQ(disk.size(), imageSize);
    EXPECT_EQ(Bytes(disk.begin() + offset, disk.begin() + offset + 512),
              Bytes(memory.begin() + 0x6000, memory.begin() + 0x6200));
    EXPECT_EQ(Bytes(disk.begin() + offset, disk.begin() + offset + 8), data);
    Bytes rest = disk; // the rest of the new disk is zeros
    std::fill_n(rest.begin() + offset, 512, 0);
    EXPECT_EQ(rest, Bytes(imageSize, 0));

    // Read back into a buffer first cleared.
    run = runOrder("--disk0 disk.fd", diskOrder(2, 0, trackByte, sector), Bytes(8, 0));
    ASSERT_EQ(run.status, 0) << run.err;
    memory = fileBytes("mem.bin");
    EXPECT_EQ(memory[0x5101], 0x00);
    EXPECT_EQ(Bytes(memory.begin() + 0x6000, memory.begin() + 0x6200),
              Bytes(disk.begin() + offset, disk.begin() + offset + 512));
    EXPECT_EQ(fileBytes("disk.fd"), disk); // a read changes nothing
}

TEST(CliDisks, AReadOnlyDiskRefusesTheWriteAndStaysTheSame) {
    TempFolder folder;
    Bytes image(imageSize);
    for (std::size_t n = 0; n < imageSize; ++n)
        image[n] = static_cast<std::uint8_t>(n * 3);
    writeBytes("game.fd", image);
    const CliRun run = runOrder("--disk0-readonly game.fd", diskOrder(3, 0, trackByte, sector), data);
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes memory = fileBytes("mem.bin");
    EXPECT_EQ(memory[0x5100] & 1, 1); // carry set
    EXPECT_EQ(memory[0x5101], 0x40);
    EXPECT_EQ(fileBytes("game.fd"), image);
}

TEST(CliDisks, AnOrderToAnEmptyDriveIsNotReady) {
    TempFolder folder;
    const CliRun run = runOrder("--disk0 disk.fd", diskOrder(2, 1, 0, 1), data);
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes memory = fileBytes("mem.bin");
    EXPECT_EQ(memory[0x5100] & 1, 1);
    EXPECT_EQ(memory[0x5101], 0x80);
}

TEST(CliDisks, DisksThatCannotBeMountedAndMisusedOptions) {
    TempFolder folder;
    fs::create_directory("folder.fd");
    for (const char* arguments : {"--machine 6 --disk0 folder.fd", "--machine 6 --disk1 missing/a.fd",
                                  "--machine 6 --disk1-readonly none.fd"}) {
        const CliRun run = runCli(std::string(arguments) + " --seconds 0");
        EXPECT_EQ(run.status, 1) << arguments;
        EXPECT_NE(run.err.find("cannot mount"), std::string::npos) << arguments << run.err;
    }
    EXPECT_FALSE(fs::exists("none.fd")); // a read-only disk is never created
    for (const char* arguments : {"--disk0 a.fd --disk0-readonly b.fd", "--disk1", "--disk2 a.fd"}) {
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
    }
}

TEST(CliDisks, TheMonitorsDiskCommandsDriveTheDisks) {
    // The MC-10 disk type shows the firmware's English texts, the Alice's its French ones.
    struct Case {
        const char* machine;
        const char* plainMachine;
        const char* copied;
        std::vector<std::string> failures;
        const char* noDrives;
    };
    const Case cases[] = {{"6",
                           "2",
                           "DISK 0 COPIED TO 1",
                           {"DISK STATUS 40", "DISK STATUS 80", "DISK ERROR 34"},
                           "NO DISK DRIVES"},
                          {"7",
                           "3",
                           "DISQUE 0 COPIE SUR 1",
                           {"ETAT DISQUE 40", "ETAT DISQUE 80", "ERREUR DISQUE 34"},
                           "PAS DE LECTEURS DE DISQUETTE"}};
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string machine = std::string("--machine ") + c.machine;
        CliRun run = runCli(machine + " --disk0 a.fd --disk1 b.fd --boot-seconds 0.3 --seconds 0.5 --screen "
                                      "--type 'M 6000 11 22 33\\rW 0 2 1 3 6000\\rF 0 5 1\\rC\\r'");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(">W 0 2 1 3 6000                 \nOK"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(c.copied), std::string::npos) << run.out;
        const Bytes a = fileBytes("a.fd");
        ASSERT_EQ(a.size(), imageSize);
        EXPECT_EQ(Bytes(a.begin() + offset, a.begin() + offset + 3), (Bytes{0x11, 0x22, 0x33}));
        EXPECT_EQ(Bytes(a.begin() + 46080 + 4608, a.begin() + 46080 + 2 * 4608),
                  Bytes(4608, 0xE5)); // track 5, side 1
        EXPECT_EQ(a[46080], 0);
        EXPECT_EQ(fileBytes("b.fd"), a);

        // The failures: a protected drive, an empty drive, a copy without a destination disk.
        run = runCli(machine + " --disk0-readonly a.fd --boot-seconds 0.3 --seconds 0.5 --screen "
                               "--type 'W 0 0 0 1 6000\\rR 1 0 0 1 6000\\rC\\r'");
        ASSERT_EQ(run.status, 0) << run.err;
        for (const std::string& text : c.failures)
            EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
        EXPECT_EQ(fileBytes("a.fd"), a);

        run = runCli(std::string("--machine ") + c.plainMachine +
                     " --boot-seconds 0.3 --seconds 0.4 --screen --type 'R 0 0 0 1 6000\\r'");
        EXPECT_NE(run.out.find(c.noDrives), std::string::npos) << run.out;
    }
}

// A stranger's snapshot whose drive 0 names a file of the user's, changed: the run writes
// nothing to it, says why, and ends with status 1.
TEST(CliDisks, AStrangersSnapshotWritesNoDiskFile) {
    TempFolder folder;
    ASSERT_EQ(runCli("--machine 6 --seconds 0.1 --save-snapshot base.mrx").status, 0);
    Bytes snapshot = fileBytes("base.mrx");
    ASSERT_GE(snapshot.size(), 1525820u);
    snapshot[786708] = 1; // drive 0 changed
    auto putText = [&](std::size_t at, const std::string& text) {
        std::fill_n(snapshot.begin() + static_cast<long>(at), 260, 0);
        std::copy(text.begin(), text.end(), snapshot.begin() + static_cast<long>(at));
    };
    fs::create_directory("v");
    putText(1524520, (fs::current_path() / "v").string() + "/");
    putText(1524780, "notes.txt");
    writeBytes("evil.mrx", snapshot);
    const Bytes notes = {'m', 'y', ' ', 'n', 'o', 't', 'e', 's', '\n'};
    writeBytes("v/notes.txt", notes);

    const CliRun run = runCli("--machine 6 --restore-snapshot evil.mrx --seconds 1");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(fileBytes("v/notes.txt"), notes);
    EXPECT_NE(run.err.find("v/notes.txt came from a snapshot and is not written without the user's consent"),
              std::string::npos)
        << run.err;
}

// One image behind both drives, by its name or through a link: the second is refused.
TEST(CliDisks, OneFileCannotBeInBothDrives) {
    TempFolder folder;
    writeBytes("same.fd", Bytes(737280, 0));
    fs::create_hard_link("same.fd", "hard.fd");
    fs::create_symlink(fs::current_path() / "same.fd", "soft.fd");
    for (const char* second : {"same.fd", "hard.fd", "soft.fd"}) {
        const CliRun run = runCli(std::string("--machine 7 --disk0 same.fd --disk1 ") + second +
                                  " --type 'M 5000 AA BB\\nW 0 0 0 1 5000\\nW 1 0 0 2 5000\\n'");
        EXPECT_EQ(run.status, 1) << second;
        EXPECT_NE(run.err.find(std::string("cannot mount ") + second +
                               " in disk drive 1: it is already in disk drive 0"),
                  std::string::npos)
            << second << run.err;
        EXPECT_EQ(fileBytes("same.fd"), Bytes(737280, 0)) << second;
    }
}

// A disk file that another writer changed after the mount (here the run's own trace, opened
// on the same file) is not overwritten at the end: the run says so and ends with status 1.
TEST(CliDisks, AFileChangedSinceTheMountIsNotOverwritten) {
    TempFolder folder;
    writeBytes("a.fd", Bytes(737280, 0));
    const CliRun run =
        runCli("--machine 7 --disk0 a.fd --trace a.fd --trace-limit 1 --type 'M 5000 AA BB\\nW 0 0 0 1 "
               "5000\\n'");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("a.fd changed on disk since it was read or written"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("disk drive 0 was not written back"), std::string::npos) << run.err;
    EXPECT_LT(fileBytes("a.fd").size(), 1000u); // the other writer's line, not the image
}
