// The disk drives' traps on the disk types: the six drive orders of the parameter block at
// $BDC0, their status and carry, the sector offsets and what lies outside the image, the
// activity mark, and the whole-disk copy with its errors and its shown steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "devices/disk_drive.h"
#include "machine/run_control.h"
#include "machine/slice.h"
#include "recorder/host_recorder.h"
#include "tests/machine_fixture.h"

namespace {

constexpr std::uint16_t buffer = 0x6000;
constexpr std::uint8_t carry = 0x01;

// A byte pattern that tells every offset of an image apart from its neighbours.
std::uint8_t patternAt(std::size_t offset, std::uint8_t seed) {
    return static_cast<std::uint8_t>(offset * 7 + offset / 512 + seed);
}

class DiskDriveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetMachine(6);
        writeByte(0x14, 0x40); // the internal RAM on, where the restore and format bytes live
        for (int drive = 0; drive < 2; ++drive)
            insert(drive, static_cast<std::uint8_t>(drive * 100), false);
        hostRecorder = HostRecorder{};
    }

    static void insert(int drive, std::uint8_t seed, bool writeProtected) {
        DiskDrive& disk = diskDrives[drive];
        for (std::size_t n = 0; n < diskImageSize; ++n)
            disk.diskImage[n] = patternAt(n, seed);
        disk.diskInserted = true;
        disk.diskModified = false;
        disk.diskWriteProtected = writeProtected;
        disk.trackIndicator = 0;
    }

    // Fills the parameter block and runs the trap as the slice does at $08E6.
    static void order(int command, int drive, int track, int side, int sector,
                      std::uint16_t address = buffer) {
        writeByte(0xBDC0, static_cast<std::uint8_t>(command));
        writeByte(0xBDC1, static_cast<std::uint8_t>(drive));
        writeByte(0xBDC2, static_cast<std::uint8_t>(track | (side ? 0x80 : 0)));
        writeByte(0xBDC3, static_cast<std::uint8_t>(sector));
        writeByte(0xBDC4, static_cast<std::uint8_t>(address >> 8));
        writeByte(0xBDC5, static_cast<std::uint8_t>(address));
        cpu.pc = 0x08E6;
        cpu.cc = 0xD0;
        diskCommandTrap();
    }

    static void expectOutcome(bool failed, std::uint8_t status, const char* what) {
        EXPECT_EQ(cpu.pc, 0x0960) << what;
        EXPECT_EQ((cpu.cc & carry) != 0, failed) << what;
        EXPECT_EQ(cpu.cc & ~carry, 0xD0) << what; // the other flags are kept
        EXPECT_EQ(readByte(0xBDC6), status) << what;
    }

    static std::vector<std::uint8_t> memoryAt(std::uint16_t address, int count) {
        std::vector<std::uint8_t> bytes;
        for (int n = 0; n < count; ++n)
            bytes.push_back(readByte(static_cast<std::uint16_t>(address + n)));
        return bytes;
    }

    static std::vector<std::uint8_t> imageAt(int drive, std::size_t offset, int count) {
        const auto& image = diskDrives[drive].diskImage;
        return {image.begin() + static_cast<std::ptrdiff_t>(offset),
                image.begin() + static_cast<std::ptrdiff_t>(offset + count)};
    }

    static void fillMemory(std::uint16_t address, int count, std::uint8_t value) {
        for (int n = 0; n < count; ++n)
            writeByte(static_cast<std::uint16_t>(address + n), value);
    }
};

TEST_F(DiskDriveTest, ReadSectorCopiesTheSectorOfItsOffset) {
    const struct {
        int track, side, sector;
        std::size_t offset;
    } cases[] = {
        {0, 0, 1, 0},
        {0, 1, 9, 8704},
        {79, 1, 9, diskImageSize - 512},
        {5, 0, 4, (5 * 18 + 3) * 512},
    };
    for (int drive = 0; drive < 2; ++drive)
        for (const auto& c : cases) {
            fillMemory(buffer, 513, 0xAA);
            EXPECT_EQ(
                [&] {
                    writeByte(0xBDC2, static_cast<std::uint8_t>(c.track | (c.side ? 0x80 : 0)));
                    writeByte(0xBDC3, static_cast<std::uint8_t>(c.sector));
                    return sectorOffset(drive);
                }(),
                static_cast<int>(c.offset));
            order(2, drive, c.track, c.side, c.sector);
            expectOutcome(false, 0x00, "read");
            EXPECT_EQ(memoryAt(buffer, 512), imageAt(drive, c.offset, 512))
                << "drive " << drive << " track " << c.track << " side " << c.side << " sector " << c.sector;
            EXPECT_EQ(readByte(buffer + 512), 0xAA); // nothing beyond the sector
            EXPECT_FALSE(diskDrives[drive].diskModified);
        }
}

TEST_F(DiskDriveTest, OnlyBitZeroOfTheDriveByteCounts) {
    order(2, 3, 0, 0, 1); // drive 3 is drive 1
    EXPECT_EQ(memoryAt(buffer, 512), imageAt(1, 0, 512));
    order(2, 0xFE, 0, 0, 1);
    EXPECT_EQ(memoryAt(buffer, 512), imageAt(0, 0, 512));
}

TEST_F(DiskDriveTest, SectorsOutsideTheImageTransferNothingAndSucceed) {
    const struct {
        int command, track, side, sector;
    } cases[] = {
        {2, 0, 0, 0},  // sector 0 of track 0, side 0: below the image
        {2, 80, 0, 1}, // past the last track
        {2, 127, 1, 9}, {3, 0, 0, 0}, {3, 80, 0, 1}, {2, 79, 1, 10}, // one sector past the end
    };
    const auto imageBefore = diskDrives[0].diskImage;
    for (const auto& c : cases) {
        fillMemory(buffer, 512, 0x5C);
        order(c.command, 0, c.track, c.side, c.sector);
        expectOutcome(false, 0x00, "outside");
        EXPECT_EQ(memoryAt(buffer, 512), std::vector<std::uint8_t>(512, 0x5C));
        EXPECT_TRUE(diskDrives[0].diskImage == imageBefore);
        EXPECT_FALSE(diskDrives[0].diskModified);
    }
}

TEST_F(DiskDriveTest, WriteSectorStoresMemoryAndMarksTheImage) {
    for (int n = 0; n < 512; ++n)
        writeByte(static_cast<std::uint16_t>(buffer + n), static_cast<std::uint8_t>(255 - n));
    const std::size_t offset = (2 * 18 + 9 + 3 - 1) * 512;
    const auto before = imageAt(1, offset - 1, 1)[0];
    const auto after = imageAt(1, offset + 512, 1)[0];
    order(3, 1, 2, 1, 3);
    expectOutcome(false, 0x00, "write");
    EXPECT_EQ(imageAt(1, offset, 512), memoryAt(buffer, 512));
    EXPECT_EQ(imageAt(1, offset - 1, 1)[0], before);
    EXPECT_EQ(imageAt(1, offset + 512, 1)[0], after);
    EXPECT_TRUE(diskDrives[1].diskModified);
    EXPECT_FALSE(diskDrives[0].diskModified);
}

TEST_F(DiskDriveTest, TheBufferRunsOnFromItsStartAndWrapsAtTheTopOfTheAddressSpace) {
    order(2, 0, 0, 0, 1, 0x5FFF);
    EXPECT_EQ(memoryAt(0x5FFF, 512), imageAt(0, 0, 512));
    // From $FFF0: the vectors of the ROM, then on from $0000 (the low ROM from $0100).
    order(3, 0, 1, 0, 1, 0xFFF0);
    const std::size_t offset = 18 * 512;
    EXPECT_EQ(imageAt(0, offset, 16), memoryAt(0xFFF0, 16));
    EXPECT_EQ(imageAt(0, offset + 16 + 0x100, 512 - 16 - 0x100), memoryAt(0x0100, 512 - 16 - 0x100));
}

TEST_F(DiskDriveTest, ProtectedDrivesRefuseWriteFormatAndTheCheck) {
    insert(0, 7, true);
    const auto imageBefore = diskDrives[0].diskImage;
    for (int command : {1, 3, 5}) {
        fillMemory(buffer, 512, 0x11);
        order(command, 0, 3, 0, 1);
        expectOutcome(true, 0x40, "protected");
        EXPECT_TRUE(diskDrives[0].diskImage == imageBefore) << command;
        EXPECT_FALSE(diskDrives[0].diskModified) << command;
    }
    // The writable drive passes the check.
    order(1, 1, 0, 0, 1);
    expectOutcome(false, 0x00, "check on a writable drive");
}

TEST_F(DiskDriveTest, FormatFillsTheTrackSideOfTheDirectPageBytes) {
    const struct {
        int track, sideByte;
        std::size_t offset;
    } cases[] = {
        {5, 1, 46080}, // any other value than 0: side 0
        {5, 0x80, 46080},
        {5, 0, 46080 + 4608}, // 0: side 1
        {79, 0, diskImageSize - 4608},
    };
    for (const auto& c : cases) {
        insert(0, 3, false);
        writeByte(0x00C3, static_cast<std::uint8_t>(c.track));
        writeByte(0x00C4, static_cast<std::uint8_t>(c.sideByte));
        order(5, 0, 0, 0, 1);
        expectOutcome(false, 0x00, "format");
        EXPECT_EQ(imageAt(0, c.offset, 4608), std::vector<std::uint8_t>(4608, 0xE5)) << c.track;
        EXPECT_EQ(imageAt(0, c.offset - 1, 1)[0], patternAt(c.offset - 1, 3));
        if (c.offset + 4608 < diskImageSize) {
            EXPECT_EQ(imageAt(0, c.offset + 4608, 1)[0], patternAt(c.offset + 4608, 3));
        }
        EXPECT_TRUE(diskDrives[0].diskModified);
        EXPECT_EQ(diskDrives[0].trackIndicator, static_cast<int>(c.offset / 4608));
    }
    // Track 80 lies outside: nothing formatted, success.
    insert(0, 3, false);
    writeByte(0x00C3, 80);
    writeByte(0x00C4, 1);
    order(5, 0, 0, 0, 1);
    expectOutcome(false, 0x00, "format outside");
    EXPECT_FALSE(diskDrives[0].diskModified);
}

TEST_F(DiskDriveTest, RestoreAndCommandFour) {
    writeByte(0x00C3, 0x33);
    writeByte(0x00C4, 0x00);
    order(0, 0, 0, 0, 1);
    expectOutcome(false, 0x00, "restore");
    EXPECT_EQ(readByte(0x00C3), 0x00);
    EXPECT_EQ(readByte(0x00C4), 0x01);
    const auto imageBefore = diskDrives[0].diskImage;
    fillMemory(buffer, 512, 0x99);
    order(4, 0, 0, 0, 1);
    expectOutcome(false, 0x00, "command 4");
    EXPECT_EQ(memoryAt(buffer, 512), std::vector<std::uint8_t>(512, 0x99));
    EXPECT_TRUE(diskDrives[0].diskImage == imageBefore);
}

TEST_F(DiskDriveTest, AnEmptyDriveOrAnUnknownCommandIsNotReady) {
    diskDrives[1].diskInserted = false;
    fillMemory(buffer, 512, 0x77);
    for (int command : {0, 1, 2, 3, 5}) {
        order(command, 1, 0, 0, 1);
        expectOutcome(true, 0x80, "empty drive");
    }
    EXPECT_EQ(memoryAt(buffer, 512), std::vector<std::uint8_t>(512, 0x77));
    for (int command : {6, 0x80, 0xFF}) {
        order(command, 0, 0, 0, 1);
        expectOutcome(true, 0x80, "unknown command");
    }
    EXPECT_FALSE(diskDrives[0].diskModified);
}

TEST_F(DiskDriveTest, TheMarkMovesOnlyWhenTheTrackChanges) {
    order(2, 0, 4, 1, 1);
    EXPECT_EQ(diskDrives[0].trackIndicator, 4); // the track, whatever the side
    EXPECT_EQ(hostRecorder.updateStatusBarCalls, 1);
    order(2, 0, 4, 0, 9);
    EXPECT_EQ(hostRecorder.updateStatusBarCalls, 1);
    order(3, 0, 5, 0, 1);
    EXPECT_EQ(diskDrives[0].trackIndicator, 5);
    EXPECT_EQ(hostRecorder.updateStatusBarCalls, 2);
    EXPECT_EQ(diskDrives[1].trackIndicator, 0);
}

TEST_F(DiskDriveTest, TheSliceTrapsBothEntriesOnTheDiskTypes) {
    // The firmware's own code at $08E6 would fail without a trap: the trap reads and
    // returns through the RTS at $0960 to the caller.
    for (int type : {6, 7}) {
        resetMachine(type);
        diskDrives[0].diskInserted = true;
        diskDrives[0].diskImage.fill(0x3C);
        writeByte(0xBDC0, 2);
        writeByte(0xBDC1, 0);
        writeByte(0xBDC2, 0);
        writeByte(0xBDC3, 1);
        writeByte(0xBDC4, 0x60);
        writeByte(0xBDC5, 0x00);
        cpu.s = 0x4FFD;
        writeByte(0x4FFE, 0x12);
        writeByte(0x4FFF, 0x34);
        cpu.pc = 0x08E6;
        cpu.cc = 0xD1;
        EXPECT_EQ(runSlice(1), SliceResult::budgetSpent);
        EXPECT_EQ(cpu.pc, 0x1234) << type;
        EXPECT_EQ(cpu.cc & carry, 0) << type;
        EXPECT_EQ(readByte(0x6000), 0x3C) << type;

        writeByte(0x00FD, 0);
        writeByte(0x00FE, 1); // no disk in drive 1
        cpu.pc = 0x0D0E;
        EXPECT_EQ(runSlice(1), SliceResult::budgetSpent);
        EXPECT_EQ(cpu.b, 34) << type;
    }
}

TEST_F(DiskDriveTest, CopyTakesTheWholeDiskAndShowsItsSteps) {
    insert(1, 9, false);
    writeByte(0x00FD, 0);
    writeByte(0x00FE, 1);
    cpu.pc = 0x0D0E;
    diskCopyTrap();
    EXPECT_EQ(cpu.pc, 0x0D20);
    EXPECT_TRUE(diskDrives[1].diskImage == diskDrives[0].diskImage);
    EXPECT_TRUE(diskDrives[1].diskModified);
    EXPECT_FALSE(diskDrives[0].diskModified);
    // Paused until the 160 steps have been shown.
    EXPECT_EQ(runControl.paused, 1);
    EXPECT_TRUE(diskCopy.showing);
    int steps = 0;
    int hops = 0;
    int lastZeroIndicator = 0;
    while (diskCopyStep()) {
        ++steps;
        hops += diskDrives[0].trackIndicator != lastZeroIndicator;
        lastZeroIndicator = diskDrives[0].trackIndicator;
        if (steps < trackSideCount) {
            EXPECT_EQ(runControl.paused, 1) << steps;
        }
    }
    EXPECT_EQ(steps, trackSideCount);
    EXPECT_EQ(hops, trackSideCount);
    EXPECT_EQ(diskDrives[0].trackIndicator, 160);
    EXPECT_EQ(diskDrives[1].trackIndicator, 160);
    EXPECT_EQ(hostRecorder.updateStatusBarCalls, 2 * trackSideCount);
    EXPECT_EQ(runControl.paused, 0);
    EXPECT_FALSE(diskCopyStep());
}

TEST_F(DiskDriveTest, CopyErrorsLeaveThroughTheErrorExit) {
    const struct {
        const char* what;
        int source, destination;
        bool sourceIn, destinationIn, destinationProtected;
        std::uint8_t error;
    } cases[] = {
        {"no destination disk", 0, 1, true, false, false, 34},
        {"protected destination", 0, 1, true, true, true, 42},
        {"no source disk", 1, 0, false, true, true, 34},
        {"no disks at all", 0, 1, false, false, false, 34},
        {"destination drive 2", 0, 2, true, true, false, 34},
        {"destination drive 255", 1, 255, true, true, false, 34},
        {"source drive 2", 2, 1, true, true, false, 34},
        {"source drive 255", 255, 0, true, true, false, 34},
    };
    for (const auto& c : cases) {
        insert(0, 1, c.destinationProtected);
        insert(1, 2, c.destinationProtected);
        diskDrives[0].diskInserted = c.source == 0 ? c.sourceIn : c.destinationIn;
        diskDrives[1].diskInserted = c.source == 1 ? c.sourceIn : c.destinationIn;
        const auto image0 = diskDrives[0].diskImage;
        const auto image1 = diskDrives[1].diskImage;
        writeByte(0x00FD, static_cast<std::uint8_t>(c.source));
        writeByte(0x00FE, static_cast<std::uint8_t>(c.destination));
        cpu.pc = 0x0D0E;
        cpu.b = 0;
        hostRecorder.pauseChanges.clear();
        diskCopyTrap();
        EXPECT_EQ(cpu.pc, 0xE238) << c.what;
        EXPECT_EQ(cpu.b, c.error) << c.what;
        EXPECT_TRUE(diskDrives[0].diskImage == image0) << c.what;
        EXPECT_TRUE(diskDrives[1].diskImage == image1) << c.what;
        EXPECT_FALSE(diskDrives[0].diskModified || diskDrives[1].diskModified) << c.what;
        EXPECT_FALSE(diskCopy.showing) << c.what;
        EXPECT_EQ(hostRecorder.pauseChanges, (std::vector<int>{1, 0})) << c.what;
    }
}

} // namespace
