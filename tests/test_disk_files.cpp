// The disks' files: mounting a chosen or stored .fd file, new and oversized files, the
// write-back of each drive to its own file, files and folders that fail, the hard reset's
// re-mount on the disk types, the flush at exit whatever the type, the status bar's drive
// parts and the drives in snapshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "devices/disk_drive.h"
#include "emulator/disk_files.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/settings.h"
#include "emulator/settings_rules.h"
#include "emulator/shut_down.h"
#include "emulator/snapshot.h"
#include "emulator/status_texts.h"
#include "emulator/texts.h"
#include "recorder/host_recorder.h"
#include "tests/file_write_limit.h"
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t n = 0; n < size; ++n)
        bytes[n] = static_cast<std::uint8_t>(n * 11 + n / 4608 + seed);
    return bytes;
}

Bytes imageOf(int drive) {
    return Bytes(diskDrives[drive].diskImage.begin(), diskDrives[drive].diskImage.end());
}

class DiskFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetMachine(6);
        emulator.programFolder = fs::current_path().string() + "/";
        writeByte(0x14, 0x40); // the internal RAM on, for the format's direct-page bytes
        hostRecorder = HostRecorder{};
    }

    static std::string pathOf(const std::string& name) { return (fs::current_path() / name).string(); }

    // The user picks `name` for `drive` in the file dialog.
    static void choose(int drive, const std::string& name) {
        hostRecorder.nextChosenPath = name.empty() ? std::string() : pathOf(name);
        mountDisk(drive, DiskMount::chooseFile);
    }

    // The machine writes a sector of `value` bytes on track 3, side 0, sector 2.
    static void writeSector(int drive, std::uint8_t value) {
        for (int n = 0; n < 512; ++n)
            writeByte(static_cast<std::uint16_t>(0x6000 + n), value);
        writeByte(0xBDC0, 3);
        writeByte(0xBDC1, static_cast<std::uint8_t>(drive));
        writeByte(0xBDC2, 3);
        writeByte(0xBDC3, 2);
        writeByte(0xBDC4, 0x60);
        writeByte(0xBDC5, 0x00);
        diskCommandTrap();
    }
    static constexpr std::size_t sectorAt = (3 * 18 + 1) * 512;

    static std::vector<int> warnings() { return hostRecorder.warnings; }

    TempFolder folder_;
};

TEST_F(DiskFilesTest, ANewFileIsAnEmptyWritableDiskAndFormattingReachesTheFile) {
    choose(0, "new.fd");
    ASSERT_TRUE(diskDrives[0].diskInserted);
    EXPECT_FALSE(diskDrives[0].diskWriteProtected);
    EXPECT_EQ(mediaSlots.diskFolder[0], fs::current_path().string() + "/");
    EXPECT_EQ(mediaSlots.diskFileName[0], "new.fd");
    EXPECT_EQ(imageOf(0), Bytes(diskImageSize, 0));
    EXPECT_EQ(hostRecorder.chosenKinds, (std::vector<FileKind>{FileKind::disk0}));
    EXPECT_TRUE(warnings().empty());

    writeByte(0x00C3, 5);
    writeByte(0x00C4, 1);
    writeByte(0xBDC0, 5);
    writeByte(0xBDC1, 0);
    diskCommandTrap();
    ASSERT_EQ(cpu.cc & 1, 0);
    unloadDisk(0);
    EXPECT_FALSE(diskDrives[0].diskInserted);
    EXPECT_TRUE(mediaSlots.diskFileName[0].empty());
    const Bytes file = readBytes("new.fd");
    ASSERT_EQ(file.size(), diskImageSize);
    for (std::size_t n = 0; n < diskImageSize; ++n)
        if (file[n] != (n >= 46080 && n <= 50687 ? 0xE5 : 0)) FAIL() << "byte " << n;
}

TEST_F(DiskFilesTest, AStoredFileIsReadAndAShortOnePaddedWithZeros) {
    writeBytes("full.fd", pattern(diskImageSize, 1));
    writeBytes("short.fd", pattern(1000, 2));
    choose(0, "full.fd");
    choose(1, "short.fd");
    EXPECT_EQ(imageOf(0), pattern(diskImageSize, 1));
    Bytes padded = pattern(1000, 2);
    padded.resize(diskImageSize, 0);
    EXPECT_EQ(imageOf(1), padded);
    EXPECT_EQ(hostRecorder.chosenKinds, (std::vector<FileKind>{FileKind::disk0, FileKind::disk1}));
    // An existing file keeps the protection the drive had (the default: protected).
    EXPECT_TRUE(diskDrives[0].diskWriteProtected);
}

TEST_F(DiskFilesTest, AProtectedDriveLeavesImageAndFileUntouched) {
    writeBytes("game.fd", pattern(diskImageSize, 3));
    choose(0, "game.fd");
    ASSERT_TRUE(diskDrives[0].diskWriteProtected);
    writeSector(0, 0x42);
    EXPECT_EQ(cpu.cc & 1, 1);
    EXPECT_EQ(readByte(0xBDC6), 0x40);
    EXPECT_EQ(imageOf(0), pattern(diskImageSize, 3));
    unloadDisk(0);
    EXPECT_EQ(readBytes("game.fd"), pattern(diskImageSize, 3));
}

TEST_F(DiskFilesTest, EachDriveWritesItsOwnFile) {
    writeBytes("zero.fd", pattern(diskImageSize, 4));
    writeBytes("one.fd", pattern(diskImageSize, 5));
    choose(0, "zero.fd");
    choose(1, "one.fd");
    diskDrives[1].diskWriteProtected = false;
    writeSector(1, 0x42);
    ASSERT_EQ(cpu.cc & 1, 0);
    unloadDisk(1);
    Bytes expected = pattern(diskImageSize, 5);
    std::fill_n(expected.begin() + sectorAt, 512, 0x42);
    EXPECT_EQ(readBytes("one.fd"), expected);
    EXPECT_EQ(readBytes("zero.fd"), pattern(diskImageSize, 4));
    EXPECT_TRUE(diskDrives[0].diskInserted);
}

TEST_F(DiskFilesTest, AWholeDiskCopyReachesTheDestinationsFile) {
    writeBytes("source.fd", pattern(diskImageSize, 6));
    writeBytes("copy.fd", pattern(diskImageSize, 7));
    choose(0, "source.fd");
    choose(1, "copy.fd");
    diskDrives[1].diskWriteProtected = false;
    writeByte(0x00FD, 0);
    writeByte(0x00FE, 1);
    diskCopyTrap();
    ASSERT_EQ(cpu.pc, 0x0D20);
    finishDiskCopy();
    EXPECT_FALSE(diskCopy.showing);
    unloadDisk(1);
    EXPECT_EQ(readBytes("copy.fd"), pattern(diskImageSize, 6));
    unloadDisk(0);
    EXPECT_EQ(readBytes("source.fd"), pattern(diskImageSize, 6));
}

TEST_F(DiskFilesTest, ALongerFileIsReadForItsImageAndMountedProtected) {
    writeBytes("big.fd", pattern(1000000, 8));
    diskDrives[0].diskWriteProtected = false;
    choose(0, "big.fd");
    ASSERT_TRUE(diskDrives[0].diskInserted);
    const Bytes whole = pattern(1000000, 8);
    EXPECT_EQ(imageOf(0), Bytes(whole.begin(), whole.begin() + diskImageSize));
    EXPECT_TRUE(diskDrives[0].diskWriteProtected);
    EXPECT_EQ(warnings(), (std::vector<int>{textRow::diskTooLarge}));
    writeSector(0, 0x42); // refused
    EXPECT_EQ(readByte(0xBDC6), 0x40);
    unloadDisk(0);
    EXPECT_EQ(readBytes("big.fd"), pattern(1000000, 8)); // nothing cut

    // The user lifts the protection and writes: the file becomes an image's size.
    choose(0, "big.fd");
    diskDrives[0].diskWriteProtected = false;
    writeSector(0, 0x42);
    unloadDisk(0);
    EXPECT_EQ(readBytes("big.fd").size(), diskImageSize);
}

TEST_F(DiskFilesTest, FilesThatCannotBeUsedEmptyTheSlotWithWarning117) {
    fs::create_directory("folder.fd");
    ASSERT_EQ(mkfifo("pipe.fd", 0644), 0);
    for (const char* name : {"folder.fd", "missing-folder/a.fd", "pipe.fd"}) {
        hostRecorder.warnings.clear();
        choose(0, name);
        EXPECT_FALSE(diskDrives[0].diskInserted) << name;
        EXPECT_TRUE(mediaSlots.diskFileName[0].empty()) << name;
        EXPECT_EQ(mediaSlots.diskFolder[0], emulator.programFolder) << name;
        EXPECT_EQ(warnings(), (std::vector<int>{textRow::diskOpenError})) << name;
    }
    EXPECT_FALSE(fs::exists("missing-folder"));
}

TEST_F(DiskFilesTest, CancellingTheChoiceLeavesTheDriveEmptyAfterWritingItBack) {
    writeBytes("a.fd", Bytes(diskImageSize, 0));
    diskDrives[0].diskWriteProtected = false;
    choose(0, "a.fd");
    writeSector(0, 0x42);
    choose(0, ""); // cancelled
    EXPECT_FALSE(diskDrives[0].diskInserted);
    EXPECT_TRUE(mediaSlots.diskFileName[0].empty());
    EXPECT_EQ(readBytes("a.fd")[sectorAt], 0x42);
    EXPECT_TRUE(warnings().empty());
}

TEST_F(DiskFilesTest, AFileThatVanishedIsWrittenAgain) {
    diskDrives[0].diskWriteProtected = false;
    choose(0, "gone.fd");
    writeSector(0, 0x42);
    fs::remove("gone.fd");
    EXPECT_TRUE(flushDisk(0));
    EXPECT_EQ(readBytes("gone.fd").size(), diskImageSize);
    EXPECT_EQ(readBytes("gone.fd")[sectorAt], 0x42);
}

TEST_F(DiskFilesTest, AFailedWriteBackKeepsTheImageForTheNextFlush) {
    fs::create_directory("sub");
    diskDrives[1].diskWriteProtected = false;
    choose(1, "sub/work.fd");
    writeSector(1, 0x42);
    {
        // The folder is gone (as root, no mode keeps a folder from being written).
        fs::rename("sub", "away");
        EXPECT_FALSE(flushDisk(1));
        EXPECT_EQ(warnings(), (std::vector<int>{textRow::diskWriteError}));
        EXPECT_TRUE(diskDrives[1].diskModified);
        unloadDisk(1); // not written: kept rather than lost
        EXPECT_TRUE(diskDrives[1].diskInserted);
        EXPECT_EQ(mediaSlots.diskFileName[1], "work.fd");
        mountDisk(1, DiskMount::slotFile); // nor replaced by a re-read
        EXPECT_EQ(imageOf(1)[sectorAt], 0x42);
        fs::rename("away", "sub");
    }
    {
        const FileWriteLimit diskFull(1000);
        EXPECT_FALSE(flushDisk(1));
        EXPECT_TRUE(diskDrives[1].diskModified);
    }
    EXPECT_EQ(readBytes("sub/work.fd"), Bytes()); // the empty file as created, left whole
    EXPECT_TRUE(flushDisk(1));
    EXPECT_FALSE(diskDrives[1].diskModified);
    EXPECT_EQ(readBytes("sub/work.fd")[sectorAt], 0x42);
}

TEST_F(DiskFilesTest, TheHardResetReadsTheSlotsAgainOnTheDiskTypes) {
    writeBytes("a.fd", pattern(diskImageSize, 1));
    diskDrives[0].diskWriteProtected = false;
    choose(0, "a.fd");
    writeSector(0, 0x42);
    hardReset(); // the change written back, then the file read again
    EXPECT_EQ(readBytes("a.fd")[sectorAt], 0x42);
    EXPECT_EQ(imageOf(0)[sectorAt], 0x42);
    EXPECT_FALSE(diskDrives[0].diskModified);

    writeBytes("a.fd", pattern(diskImageSize, 2)); // changed behind the emulator's back
    settings.machineType = 7;
    hardReset();
    EXPECT_EQ(imageOf(0), pattern(diskImageSize, 2));

    // A slot file that has gone empties the slot without a warning.
    fs::remove("a.fd");
    hostRecorder.warnings.clear();
    hardReset();
    EXPECT_FALSE(diskDrives[0].diskInserted);
    EXPECT_TRUE(mediaSlots.diskFileName[0].empty());
    EXPECT_EQ(mediaSlots.diskFolder[0], emulator.programFolder);
    EXPECT_TRUE(warnings().empty());
}

// A machine without drives holds no disk: a change to one, or a hard reset on one, writes the
// changed images back and unloads both drives.
TEST_F(DiskFilesTest, ATypeWithoutDrivesGetsTheDisksWrittenBackAndUnloaded) {
    for (const bool throughTheSettings : {false, true}) {
        resetMachine(6);
        hostRecorder = HostRecorder{};
        for (int drive = 0; drive < 2; ++drive) {
            writeBytes(drive == 0 ? "a.fd" : "b.fd", Bytes(diskImageSize, 0));
            diskDrives[drive].diskWriteProtected = false;
            choose(drive, drive == 0 ? "a.fd" : "b.fd");
            writeSector(drive, static_cast<std::uint8_t>(0x40 + drive));
        }
        if (throughTheSettings) {
            EXPECT_TRUE(applyMachineType(3, [] { return true; }));
        } else {
            settings.machineType = 3;
            hardReset();
        }
        EXPECT_FALSE(memory.diskType);
        for (int drive = 0; drive < 2; ++drive) {
            EXPECT_FALSE(diskDrives[drive].diskInserted) << drive;
            EXPECT_TRUE(mediaSlots.diskFileName[drive].empty()) << drive;
        }
        EXPECT_EQ(readBytes("a.fd")[sectorAt], 0x40);
        EXPECT_EQ(readBytes("b.fd")[sectorAt], 0x41);
        EXPECT_EQ(statusBarTexts()[3], "");
        EXPECT_EQ(statusBarTexts()[4], "");
    }
}

// Where the write-back fails, the change of machine offers the choices: cancelled, the
// machine stays as it was with its disk; dropped, the change goes on without the disk.
TEST_F(DiskFilesTest, AChangeOfMachineThatCannotWriteADiskBackAsksFirst) {
    fs::create_directory("sub");
    diskDrives[0].diskWriteProtected = false;
    choose(0, "sub/work.fd");
    writeSector(0, 0x42);
    fs::rename("sub", "away"); // the folder is gone
    hostRecorder.unwrittenAnswers = {ImageChoice::cancel};
    EXPECT_FALSE(applyMachineType(3, [] { return true; }));
    EXPECT_EQ(settings.machineType, 6);
    EXPECT_TRUE(diskDrives[0].diskInserted);
    EXPECT_TRUE(diskDrives[0].diskModified);
    EXPECT_EQ(hostRecorder.unwrittenQuestions, (std::vector<std::string>{pathOf("sub/work.fd")}));

    hostRecorder.unwrittenQuestions.clear();
    hostRecorder.unwrittenAnswers = {ImageChoice::drop};
    EXPECT_TRUE(applyMachineType(3, [] { return true; }));
    EXPECT_EQ(settings.machineType, 3);
    EXPECT_FALSE(diskDrives[0].diskInserted);
    EXPECT_EQ(hostRecorder.unwrittenQuestions.size(), 1u);
    EXPECT_TRUE(warnings().empty()); // no "written again later": nothing will be
}

TEST_F(DiskFilesTest, TheStatusBarShowsProtectionAndTheHoppingMark) {
    writeBytes("a.fd", Bytes(diskImageSize, 0));
    choose(1, "a.fd");
    EXPECT_EQ(statusBarTexts()[3], "");
    EXPECT_EQ(statusBarTexts()[4], "(R)\u00B0  a.fd");
    diskDrives[1].diskWriteProtected = false;
    const struct {
        int track;
        const char* text;
    } cases[] = {{1, "(W)  \u00B0a.fd"}, {2, "(W)\u00B0  a.fd"}, {77, "(W)  \u00B0a.fd"}};
    for (const auto& c : cases) {
        const int calls = hostRecorder.updateStatusBarCalls;
        writeByte(0xBDC0, 2);
        writeByte(0xBDC1, 1);
        writeByte(0xBDC2, static_cast<std::uint8_t>(c.track));
        writeByte(0xBDC3, 1);
        diskCommandTrap();
        EXPECT_EQ(statusBarTexts()[4], c.text) << c.track;
        EXPECT_EQ(hostRecorder.updateStatusBarCalls, calls + 1) << c.track;
    }
}

TEST_F(DiskFilesTest, TheCopysStepsArePacedOverTicks) {
    writeBytes("a.fd", Bytes(diskImageSize, 1));
    writeBytes("b.fd", Bytes(diskImageSize, 2));
    choose(0, "a.fd");
    choose(1, "b.fd");
    diskDrives[1].diskWriteProtected = false;
    writeByte(0x00FD, 0);
    writeByte(0x00FE, 1);
    diskCopyTrap();
    ASSERT_TRUE(diskCopy.showing);
    paceDiskCopy(); // the tick of the trap starts the clock: no step yet
    EXPECT_EQ(diskCopy.stepsShown, 0);
    finishDiskCopy();
    EXPECT_EQ(diskCopy.stepsShown, trackSideCount);
    EXPECT_FALSE(diskCopy.showing);
}

TEST_F(DiskFilesTest, SnapshotsCarryTheDrivesWithTheirRealProtection) {
    writeBytes("a.fd", pattern(diskImageSize, 1));
    choose(0, "a.fd");
    diskDrives[0].diskWriteProtected = false;
    writeSector(0, 0x42); // changed, not written back
    diskDrives[1].diskWriteProtected = true;
    ASSERT_TRUE(saveSnapshot("s.mrx"));
    const Bytes file = readBytes("s.mrx");
    auto int32At = [&](std::size_t at) {
        return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24;
    };
    EXPECT_EQ(file[49424 + sectorAt], 0x42);
    EXPECT_EQ(int32At(786704), 0); // drive 0 writable
    EXPECT_EQ(int32At(786708), 1); // and changed
    EXPECT_EQ(int32At(1523992), 1);
    EXPECT_EQ(int32At(1523996), 0);

    ASSERT_TRUE(flushDisk(0));
    unloadDisk(0);
    diskDrives[0].diskWriteProtected = true;
    diskDrives[1].diskWriteProtected = false;
    writeBytes("a.fd", pattern(diskImageSize, 9));
    ASSERT_EQ(restoreSnapshot("s.mrx"), SnapshotResult::restored);
    EXPECT_TRUE(diskDrives[0].diskInserted);
    EXPECT_FALSE(diskDrives[0].diskWriteProtected);
    EXPECT_TRUE(diskDrives[1].diskWriteProtected);
    EXPECT_FALSE(diskDrives[1].diskInserted);
    EXPECT_TRUE(diskDrives[0].diskModified);
    EXPECT_EQ(imageOf(0)[sectorAt], 0x42);
    EXPECT_EQ(mediaSlots.diskFileName[0], "a.fd");
    // Restored as changed, to a file that is not in the drive now: the next flush asks first,
    // naming the file, and a No writes nothing and keeps the image.
    hostRecorder.confirmAnswer = false;
    EXPECT_FALSE(flushDisk(0));
    EXPECT_EQ(hostRecorder.confirmedPaths, (std::vector<std::string>{pathOf("a.fd")}));
    EXPECT_EQ(readBytes("a.fd"), pattern(diskImageSize, 9));
    EXPECT_TRUE(diskDrives[0].diskModified);
    // A Yes writes it to the restored name, and holds for the later write-backs.
    hostRecorder.confirmAnswer = true;
    ASSERT_TRUE(flushDisk(0));
    Bytes expected = pattern(diskImageSize, 1);
    std::fill_n(expected.begin() + sectorAt, 512, 0x42);
    EXPECT_EQ(readBytes("a.fd"), expected);
    writeSector(0, 0x43);
    ASSERT_TRUE(flushDisk(0));
    EXPECT_EQ(hostRecorder.confirmedPaths.size(), 2u);
}

} // namespace
