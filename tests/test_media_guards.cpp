// The guards of the tape's and disks' files: a path that a snapshot brought is written only
// after the user's yes, and that mark lasts across restarts, failed mounts and second
// restores; changes that cannot be written where no later write-back comes are saved
// elsewhere, dropped or kept as the user chooses; a hard reset and a change of machine write
// the disks back; one file cannot sit in both drives; a file changed by another program is
// not overwritten unasked; a new disk's protection leaves with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "devices/disk_drive.h"
#include "devices/tape_deck.h"
#include "emulator/disk_files.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/settings.h"
#include "emulator/shut_down.h"
#include "emulator/snapshot.h"
#include "emulator/tape_files.h"
#include "emulator/texts.h"
#include "recorder/host_recorder.h"
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes userNotes = {'m', 'y', ' ', 'n', 'o', 't', 'e', 's', '\n'};

class MediaGuards : public ::testing::Test {
  protected:
    void SetUp() override { fresh(); }

    // The machine as a new run starts it, in this folder, nothing asked yet.
    static void fresh() {
        resetMachine(6);
        emulator.programFolder = fs::current_path().string() + "/";
        writeByte(0x14, 0x40); // the internal RAM on, for the format's direct-page bytes
        hostRecorder = HostRecorder{};
    }

    static std::string pathOf(const std::string& name) { return (fs::current_path() / name).string(); }

    static void choose(int drive, const std::string& name) {
        hostRecorder.nextChosenPath = pathOf(name);
        mountDisk(drive, DiskMount::chooseFile);
        hostRecorder.nextChosenPath.clear();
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

    static void recordOnTape(std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t byte : bytes) {
            cpu.a = byte;
            cpu.pc = 0xFD03;
            tapeWriteTrap();
        }
    }

    // A stranger's snapshot "evil.mrx": drive 0 names v/notes.txt, writable, with its changed
    // flag as given; with `tape`, the tape slot names v/tape.k7, loaded, writable and changed
    // as given.
    static void makeStrangersSnapshot(bool diskChanged, bool tape = false, bool tapeChanged = true) {
        fs::create_directories("v");
        mediaSlots.diskFolder[0] = pathOf("v") + "/";
        mediaSlots.diskFileName[0] = "notes.txt";
        DiskDrive& disk = diskDrives[0];
        disk.diskImage.fill(0xAA);
        disk.diskInserted = true;
        disk.diskModified = diskChanged;
        disk.diskWriteProtected = false;
        if (tape) {
            mediaSlots.tapeFolder = pathOf("v") + "/";
            mediaSlots.tapeFileName = "tape.k7";
            tapeDeck.tapeImage.assign(300, 0x55);
            tapeDeck.tapeLength = 200;
            tapeDeck.tapeCapacity = 300;
            tapeDeck.tapeLoaded = true;
            tapeDeck.tapeModified = tapeChanged;
            tapeDeck.tapeWriteProtected = false;
        }
        ASSERT_TRUE(saveSnapshot("evil.mrx"));
        fresh(); // the user's own session, which opens it
        writeBytes("v/notes.txt", userNotes);
        if (tape) writeBytes("v/tape.k7", userNotes);
    }

    TempFolder folder_;
};

// Case 1: the next write-back of every kind asks first and writes nothing on a No.
TEST_F(MediaGuards, AStrangersDiskPathIsNotWrittenWithoutTheUsersYes) {
    makeStrangersSnapshot(true);
    ASSERT_EQ(restoreSnapshot("evil.mrx"), SnapshotResult::restored);
    ASSERT_TRUE(diskDrives[0].diskModified);
    const std::string notes = pathOf("v/notes.txt");
    hostRecorder.confirmAnswer = false;

    EXPECT_FALSE(flushDisk(0));
    hardReset();
    hostRecorder.unwrittenAnswers = {ImageChoice::cancel};
    unloadDisk(0);
    EXPECT_TRUE(diskDrives[0].diskInserted); // kept: the user cancelled
    hostRecorder.unwrittenQuestions.clear();
    hostRecorder.unwrittenAnswers = {ImageChoice::drop};
    EXPECT_TRUE(writeBackDisksAtExit());
    EXPECT_EQ(hostRecorder.confirmedPaths, (std::vector<std::string>(4, notes)));
    EXPECT_EQ(readBytes("v/notes.txt"), userNotes);
    EXPECT_FALSE(diskDrives[0].diskModified); // dropped at the user's word
}

// Case 1: the snapshot's own code orders a sector write, without the changed flag.
TEST_F(MediaGuards, ASectorWrittenByTheSnapshotsCodeWaitsForTheUsersYes) {
    makeStrangersSnapshot(false);
    ASSERT_EQ(restoreSnapshot("evil.mrx"), SnapshotResult::restored);
    writeSector(0, 0x42);
    ASSERT_TRUE(diskDrives[0].diskModified);
    hostRecorder.confirmAnswer = false;
    EXPECT_FALSE(flushDisk(0));
    EXPECT_EQ(readBytes("v/notes.txt"), userNotes);
    hostRecorder.confirmAnswer = true;
    EXPECT_TRUE(flushDisk(0));
    EXPECT_EQ(readBytes("v/notes.txt").size(), diskImageSize);
    EXPECT_EQ(hostRecorder.confirmedPaths, (std::vector<std::string>(2, pathOf("v/notes.txt"))));
    EXPECT_FALSE(mediaSlots.unconfirmed[1]);
}

// A snapshot of the user's own disk, restored over it, writes without a question.
TEST_F(MediaGuards, TheDiskMountedBeforeTheRestoreNeedsNoQuestion) {
    writeBytes("mine.fd", Bytes(diskImageSize, 0));
    diskDrives[0].diskWriteProtected = false;
    choose(0, "mine.fd");
    writeSector(0, 0x42);
    ASSERT_TRUE(saveSnapshot("own.mrx"));
    ASSERT_EQ(restoreSnapshot("own.mrx"), SnapshotResult::restored);
    writeSector(0, 0x43);
    EXPECT_TRUE(flushDisk(0));
    EXPECT_TRUE(hostRecorder.confirmedPaths.empty());
    EXPECT_EQ(readBytes("mine.fd")[sectorAt], 0x43);
}

// Case 2: the mark is kept with the slot in the settings file, so a new run asks too; the
// tape's, after its protection is unticked, as well.
TEST_F(MediaGuards, TheMarkLastsAcrossARestart) {
    makeStrangersSnapshot(false, true);
    ASSERT_EQ(restoreSnapshot("evil.mrx"), SnapshotResult::restored);
    saveSettings();
    // The next run, from the settings file.
    resetMachine(6);
    hostRecorder = HostRecorder{};
    startEmulator({.programFolder = emulator.programFolder,
                   .extraRomFolders = {},
                   .machineType = -1,
                   .readSettings = true,
                   .keepRomImages = true});
    ASSERT_EQ(settings.machineType, 6);
    ASSERT_EQ(mediaSlots.diskFileName[0], "notes.txt");
    ASSERT_TRUE(diskDrives[0].diskInserted);
    ASSERT_TRUE(tapeDeck.tapeLoaded);
    EXPECT_TRUE(tapeDeck.tapeWriteProtected);
    hostRecorder.confirmAnswer = false;

    writeByte(0x14, 0x40);
    writeSector(0, 0x42);
    EXPECT_FALSE(flushDisk(0));
    tapeDeck.tapeWriteProtected = false; // the user unticks the protection
    recordOnTape({1, 2, 3});
    EXPECT_NE(flushTape(), WriteBack::written);
    EXPECT_EQ(hostRecorder.confirmedPaths,
              (std::vector<std::string>{pathOf("v/notes.txt"), pathOf("v/tape.k7")}));
    EXPECT_EQ(readBytes("v/notes.txt"), userNotes);
    EXPECT_EQ(readBytes("v/tape.k7"), userNotes);

    // A file the user chooses is the user's: the mark goes, and so it does from the file.
    hostRecorder.unwrittenAnswers = {ImageChoice::drop};
    choose(0, "v/notes.txt");
    saveSettings();
    startEmulator({.programFolder = emulator.programFolder,
                   .extraRomFolders = {},
                   .machineType = -1,
                   .readSettings = true,
                   .keepRomImages = true});
    EXPECT_FALSE(mediaSlots.unconfirmed[1]);
    EXPECT_TRUE(mediaSlots.unconfirmed[0]);
}

// Case 2: a hard reset that cannot mount the file, then the same snapshot again.
TEST_F(MediaGuards, TheMarkLastsAcrossAFailedMountAndASecondRestore) {
    makeStrangersSnapshot(false, true, false);
    ASSERT_EQ(restoreSnapshot("evil.mrx"), SnapshotResult::restored);
    // Both files became unreadable: the tape too large for the deck, the disk a folder.
    fs::resize_file("v/tape.k7", static_cast<std::uintmax_t>(maxTapeSize) + 1);
    fs::remove("v/notes.txt");
    fs::create_directory("v/notes.txt");
    hardReset();
    ASSERT_TRUE(mediaSlots.tapeFileName.empty());
    ASSERT_TRUE(mediaSlots.diskFileName[0].empty());
    fs::remove("v/notes.txt");
    writeBytes("v/notes.txt", userNotes);
    writeBytes("v/tape.k7", userNotes);

    ASSERT_EQ(restoreSnapshot("evil.mrx"), SnapshotResult::restored);
    hostRecorder.confirmAnswer = false;
    writeSector(0, 0x42);
    EXPECT_FALSE(flushDisk(0));
    recordOnTape({1, 2, 3});
    EXPECT_NE(flushTape(), WriteBack::written);
    EXPECT_EQ(hostRecorder.confirmedPaths,
              (std::vector<std::string>{pathOf("v/notes.txt"), pathOf("v/tape.k7")}));
    EXPECT_EQ(readBytes("v/notes.txt"), userNotes);
    EXPECT_EQ(readBytes("v/tape.k7"), userNotes);
}

// Case 3: a restore, an unload and the exit over a changed disk that cannot be written.
TEST_F(MediaGuards, AnUnwrittenDiskIsSavedElsewhereDroppedOrKeptAtTheUsersWord) {
    ASSERT_TRUE(saveSnapshot("other.mrx"));
    fs::create_directory("sub");
    diskDrives[0].diskWriteProtected = false;
    choose(0, "sub/work.fd");
    writeSector(0, 0x42);
    fs::rename("sub", "away"); // the folder is gone
    const std::string lost = pathOf("sub/work.fd");

    hostRecorder.unwrittenAnswers = {ImageChoice::cancel};
    EXPECT_EQ(restoreSnapshot("other.mrx"), SnapshotResult::cancelled);
    EXPECT_TRUE(diskDrives[0].diskModified);
    EXPECT_EQ(mediaSlots.diskFileName[0], "work.fd");

    hostRecorder.unwrittenAnswers = {ImageChoice::cancel};
    EXPECT_FALSE(writeBackDisksAtExit());
    EXPECT_TRUE(diskDrives[0].diskModified);

    // Save as: a cancelled dialog asks again; the copy then holds the change and the slot
    // follows it.
    hostRecorder.unwrittenAnswers = {ImageChoice::saveElsewhere, ImageChoice::saveElsewhere};
    hostRecorder.unwrittenQuestions.clear();
    unloadDisk(0);
    EXPECT_EQ(hostRecorder.unwrittenQuestions, (std::vector<std::string>{lost, lost, lost}));
    EXPECT_TRUE(diskDrives[0].diskInserted); // the third answer: cancel
    hostRecorder.unwrittenQuestions.clear();
    hostRecorder.unwrittenAnswers = {ImageChoice::saveElsewhere};
    hostRecorder.nextChosenPath = pathOf("copy.fd");
    ASSERT_EQ(restoreSnapshot("other.mrx"), SnapshotResult::restored);
    EXPECT_EQ(readBytes("copy.fd")[sectorAt], 0x42);
    EXPECT_EQ(hostRecorder.saveDialogKinds.back(), FileKind::disk0);
    EXPECT_TRUE(hostRecorder.warnings.empty()); // no "written again later": nothing would be
}

TEST_F(MediaGuards, AnUnwrittenDiskAtExitCanBeDroppedKnowingly) {
    fs::create_directory("sub");
    diskDrives[1].diskWriteProtected = false;
    choose(1, "sub/work.fd");
    writeSector(1, 0x42);
    fs::rename("sub", "away");
    hostRecorder.unwrittenAnswers = {ImageChoice::drop};
    EXPECT_TRUE(writeBackDisksAtExit());
    EXPECT_EQ(hostRecorder.unwrittenQuestions, (std::vector<std::string>{pathOf("sub/work.fd")}));
    EXPECT_TRUE(hostRecorder.warnings.empty());
}

// Case 5: one file in both drives, under its own name, a hard link or a symbolic link.
TEST_F(MediaGuards, OneFileCannotBeInBothDrives) {
    writeBytes("same.fd", Bytes(diskImageSize, 0));
    fs::create_hard_link("same.fd", "hard.fd");
    fs::create_symlink(pathOf("same.fd"), "soft.fd");
    choose(0, "same.fd");
    for (const char* name : {"same.fd", "hard.fd", "soft.fd"}) {
        hostRecorder.notices.clear();
        choose(1, name);
        EXPECT_FALSE(diskDrives[1].diskInserted) << name;
        EXPECT_TRUE(mediaSlots.diskFileName[1].empty()) << name;
        ASSERT_EQ(hostRecorder.notices.size(), 1u) << name;
        EXPECT_EQ(hostRecorder.notices[0].second, uiTextWith(textRow::fileInOtherDrive, pathOf(name)))
            << name;
    }
    writeBytes("other.fd", Bytes(diskImageSize, 0));
    choose(1, "other.fd");
    EXPECT_TRUE(diskDrives[1].diskInserted);
}

// Case 6: a file that another program changed after the mount.
TEST_F(MediaGuards, AFileChangedOnDiskIsNotOverwrittenUnasked) {
    const Bytes theirs(1000, 0x77);
    const struct {
        ImageChoice answer;
        bool imageInFile, stillChanged;
    } cases[] = {{ImageChoice::cancel, false, true},
                 {ImageChoice::drop, false, false},
                 {ImageChoice::overwrite, true, false},
                 {ImageChoice::saveElsewhere, false, false}};
    for (const auto& c : cases) {
        fresh();
        fs::remove("copy.fd");
        writeBytes("a.fd", Bytes(diskImageSize, 0));
        diskDrives[0].diskWriteProtected = false;
        choose(0, "a.fd");
        writeSector(0, 0x42);
        writeBytes("a.fd", theirs); // another program's work
        hostRecorder.changedFileAnswer = c.answer;
        hostRecorder.nextChosenPath = pathOf("copy.fd");
        flushDisk(0);
        const int answer = static_cast<int>(c.answer);
        EXPECT_EQ(hostRecorder.changedFileQuestions, (std::vector<std::string>{pathOf("a.fd")})) << answer;
        EXPECT_EQ(readBytes("a.fd") == theirs, !c.imageInFile) << answer;
        EXPECT_EQ(diskDrives[0].diskModified, c.stillChanged) << answer;
        if (c.answer == ImageChoice::saveElsewhere) {
            EXPECT_EQ(readBytes("copy.fd")[sectorAt], 0x42);
            EXPECT_EQ(mediaSlots.diskFileName[0], "copy.fd");
        }
    }
    // The program's own writes are no change by another: written on without a question.
    fresh();
    writeBytes("a.fd", Bytes(diskImageSize, 0));
    diskDrives[0].diskWriteProtected = false;
    choose(0, "a.fd");
    for (std::uint8_t value : {0x41, 0x42}) {
        writeSector(0, value);
        EXPECT_TRUE(flushDisk(0));
    }
    EXPECT_TRUE(hostRecorder.changedFileQuestions.empty());
    EXPECT_EQ(readBytes("a.fd")[sectorAt], 0x42);
}

TEST_F(MediaGuards, ATapeChangedOnDiskIsNotOverwrittenUnasked) {
    resetMachine(2);
    emulator.programFolder = fs::current_path().string() + "/";
    writeBytes("t.k7", {});
    tapeDeck.tapeWriteProtected = false;
    hostRecorder.nextChosenPath = pathOf("t.k7");
    mountTape(TapeMount::chooseFile);
    recordOnTape({1, 2, 3});
    writeBytes("t.k7", {9, 9, 9, 9}); // a second instance recorded meanwhile
    hostRecorder.changedFileAnswer = ImageChoice::cancel;
    EXPECT_EQ(flushTape(), WriteBack::declined);
    EXPECT_EQ(readBytes("t.k7"), (Bytes{9, 9, 9, 9}));
    EXPECT_EQ(hostRecorder.changedFileQuestions, (std::vector<std::string>{pathOf("t.k7")}));
    hostRecorder.changedFileAnswer = ImageChoice::overwrite;
    EXPECT_EQ(flushTape(), WriteBack::written);
    EXPECT_EQ(readBytes("t.k7"), (Bytes{1, 2, 3}));
}

// Case 7: a new disk is writable for itself only.
TEST_F(MediaGuards, ANewDisksWritabilityLeavesWithIt) {
    ASSERT_TRUE(diskDrives[0].diskWriteProtected); // the user's setting
    writeBytes("old.fd", Bytes(diskImageSize, 0));
    for (const bool byUnload : {true, false}) {
        fs::remove("new.fd");
        choose(0, "new.fd");
        ASSERT_FALSE(diskDrives[0].diskWriteProtected);
        saveSettings();
        EXPECT_NE(readBytes("quodlin.ini")[3] & 0x02, 0) << byUnload; // saved as the user set it
        if (byUnload)
            unloadDisk(0);
        else
            choose(0, "old.fd");
        EXPECT_TRUE(diskDrives[0].diskWriteProtected) << byUnload;
        unloadDisk(0);
    }
    // A drive the user made writable stays so.
    diskDrives[1].diskWriteProtected = false;
    choose(1, "new2.fd");
    unloadDisk(1);
    EXPECT_FALSE(diskDrives[1].diskWriteProtected);
}

} // namespace
