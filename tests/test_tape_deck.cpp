// The cassette deck: mounting, the two byte traps, positioning, writing back, and bad tape
// files, on a machine that runs no ROM code (the traps are called as the slice calls them).
#include "cpu/cpu6803.h"
#include "devices/tape_deck.h"
#include "emulator/frontend.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/settings.h"
#include "emulator/tape_files.h"
#include "emulator/texts.h"
#include "machine/slice.h"
#include "recorder/host_recorder.h"
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Mounts `name` in the current folder through the file dialog, as menu command 9001 does.
void mountChosen(const std::string& name) {
    hostRecorder.nextChosenPath = (fs::current_path() / name).string();
    mountTape(TapeMount::chooseFile);
}

void writeByTrap(std::uint8_t value) {
    cpu.a = value;
    cpu.pc = 0xFD03;
    tapeWriteTrap();
}

int readByTrap() {
    cpu.pc = 0xFF14;
    tapeReadTrap();
    return cpu.pc == 0xFF21 ? cpu.a : -1;
}

} // namespace

TEST(TapeDeck, WriteThenReadBackAfterARewind) {
    TempFolder folder;
    resetMachine(2);
    emulator.programFolder = fs::current_path().string() + "/";
    tapeDeck.tapeWriteProtected = 0;
    mountChosen("new.k7"); // does not exist: created empty
    ASSERT_TRUE(tapeDeck.tapeLoaded);
    EXPECT_TRUE(fs::exists("new.k7"));
    EXPECT_EQ(mediaSlots.tapeFileName, "new.k7");
    for (int n = 0; n < 5000; ++n)
        writeByTrap(static_cast<std::uint8_t>(n * 7)); // past 4096: grows
    EXPECT_EQ(cpu.pc, 0xFD28);
    EXPECT_EQ(tapeDeck.tapeLength, 5000);
    EXPECT_TRUE(tapeDeck.tapeModified);
    seekTape(-512);
    EXPECT_EQ(tapeDeck.tapePosition, 0);
    for (int n = 0; n < 5000; ++n)
        ASSERT_EQ(readByTrap(), static_cast<std::uint8_t>(n * 7)) << n;
    EXPECT_EQ(readByTrap(), -1); // the end: warned once, the ROM runs
    EXPECT_EQ(readByTrap(), -1);
    EXPECT_EQ(tapeDeck.tapePosition, 5001);
    EXPECT_EQ(std::count(hostRecorder.warnings.begin(), hostRecorder.warnings.end(), textRow::endOfTape), 1);
    seekTape(4000);
    writeByTrap(0xAA); // overwrites in place; the length stays
    EXPECT_EQ(tapeDeck.tapeLength, 5000);
    flushTape();
    EXPECT_FALSE(tapeDeck.tapeModified);
    EXPECT_EQ(fs::file_size("new.k7"), 5000u);
    EXPECT_EQ(readBytes("new.k7")[4000], 0xAA);
}

TEST(TapeDeck, HardResetRemountsAndRewinds) {
    TempFolder folder;
    writeBytes("old.k7", {1, 2, 3});
    resetMachine(2);
    splitChosenPath(FileKind::tape, (fs::current_path() / "old.k7").string());
    hardReset();
    ASSERT_TRUE(tapeDeck.tapeLoaded);
    EXPECT_EQ(readByTrap(), 1);
    hardReset();
    EXPECT_EQ(tapeDeck.tapePosition, 0);
    fs::remove("old.k7"); // missing at the next hard reset: no tape, no warning
    hostRecorder.warnings.clear();
    hardReset();
    EXPECT_FALSE(tapeDeck.tapeLoaded);
    EXPECT_TRUE(mediaSlots.tapeFileName.empty());
    EXPECT_TRUE(hostRecorder.warnings.empty());
}

TEST(TapeDeck, ProtectionAndUnloading) {
    TempFolder folder;
    resetMachine(2);
    writeBytes("a.k7", {9});
    tapeDeck.tapeWriteProtected = 1;
    mountChosen("a.k7");
    cpu.pc = 0xFD03;
    writeByTrap(5);
    EXPECT_EQ(cpu.pc, 0xFD03); // refused: the ROM routine runs
    EXPECT_EQ(hostRecorder.warnings.back(), textRow::tapeWriteProtected);
    tapeDeck.tapeWriteProtected = 0;
    writeByTrap(5);
    hostRecorder.nextChosenPath.clear(); // loading another tape, then cancelling
    mountTape(TapeMount::chooseFile);
    EXPECT_TRUE(tapeDeck.tapeLoaded); // the mounted tape stays, as it was
    EXPECT_EQ(mediaSlots.tapeFileName, "a.k7");
    EXPECT_EQ(tapeDeck.tapeWriteProtected, 0);
    EXPECT_TRUE(tapeDeck.tapeModified);

    writeBytes("b.k7", {6});
    mountChosen("b.k7"); // another tape: the old one is written back, the new one protected
    EXPECT_EQ(readBytes("a.k7"), (std::vector<std::uint8_t>{5}));
    EXPECT_EQ(mediaSlots.tapeFileName, "b.k7");
    EXPECT_EQ(tapeDeck.tapeWriteProtected, 1);
    unloadTape();
    EXPECT_FALSE(tapeDeck.tapeLoaded);
    EXPECT_EQ(readByTrap(), -1); // no tape: the ROM's own routine, no warning
}

TEST(TapeDeck, BadTapeFilesAreRefused) {
    TempFolder folder;
    resetMachine(2);
    emulator.programFolder = fs::current_path().string() + "/";
    fs::create_directory("folder.k7");
    {
        std::ofstream big("big.k7", std::ios::binary);
        big.seekp(50 * 1024 * 1024 - 1);
        big.put(0);
    }
    // Each refusal names the file and says why, after the usual line.
    settings.language = 1;
    const std::pair<const char*, const char*> cases[] = {
        {"folder.k7", "folder.k7: is a folder"},
        {"big.k7", "big.k7: larger than the 16 MiB a tape can hold"},
        {"no-such-folder/x.k7", "no-such-folder/x.k7: no such file"},
    };
    for (const auto& [name, reason] : cases) {
        hostRecorder.fileProblems.clear();
        mountChosen(name);
        EXPECT_FALSE(tapeDeck.tapeLoaded) << name;
        EXPECT_TRUE(mediaSlots.tapeFileName.empty()) << name;
        EXPECT_EQ(mediaSlots.tapeFolder, emulator.programFolder) << name;
        ASSERT_EQ(hostRecorder.fileProblems.size(), 1u) << name;
        EXPECT_EQ(hostRecorder.fileProblems[0],
                  std::string("K7 file open error\n") + emulator.programFolder + reason);
        EXPECT_TRUE(hostRecorder.warnings.empty()) << name;
    }
    EXPECT_EQ(fs::file_size("big.k7"), 50u * 1024 * 1024); // untouched
    writeBytes("empty.k7", {});
    mountChosen("empty.k7");
    ASSERT_TRUE(tapeDeck.tapeLoaded);
    EXPECT_EQ(readByTrap(), -1);
    EXPECT_EQ(tapeDeck.tapePosition, 1);
}

TEST(TapeDeck, AFailedWriteBackKeepsTheImage) {
    TempFolder folder;
    resetMachine(2);
    fs::create_directory("tapes");
    writeBytes("tapes/t.k7", {1, 2});
    tapeDeck.tapeWriteProtected = 0;
    mountChosen("tapes/t.k7");
    seekTape(2);
    writeByTrap(3);
    // The folder goes away under the mounted tape: a file now stands where it was.
    fs::remove_all("tapes");
    writeBytes("tapes", {0});
    hostRecorder.warnings.clear();
    unloadTape();
    EXPECT_TRUE(tapeDeck.tapeLoaded); // kept, not lost
    EXPECT_TRUE(tapeDeck.tapeModified);
    // Asked what to do (the answer here: keep), instead of a warning.
    using Q = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(unwrittenQuestionsAsked(), (Q{{emulator.programFolder + "tapes/t.k7", true}}));
    EXPECT_TRUE(hostRecorder.warnings.empty());
    hardReset(); // the remount would read the old file: the image in memory stays instead
    EXPECT_EQ(tapeDeck.tapeLength, 3);
    fs::remove("tapes");
    fs::create_directory("tapes"); // the folder is back: the next flush writes it
    unloadTape();
    EXPECT_FALSE(tapeDeck.tapeLoaded);
    EXPECT_EQ(readBytes("tapes/t.k7"), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(TapeDeck, VanishedFileIsWrittenAgain) {
    TempFolder folder;
    resetMachine(2);
    writeBytes("v.k7", {7});
    tapeDeck.tapeWriteProtected = 0;
    mountChosen("v.k7");
    fs::remove("v.k7");
    seekTape(1);
    writeByTrap(8);
    flushTape();
    EXPECT_EQ(readBytes("v.k7"), (std::vector<std::uint8_t>{7, 8}));
}

TEST(TapeDeck, ANewTapeFromTheDialogIsWritable) {
    TempFolder folder;
    resetMachine(2);
    emulator.programFolder = fs::current_path().string() + "/";
    tapeDeck.tapeWriteProtected = 1;
    mountChosen("fresh.k7");
    ASSERT_TRUE(tapeDeck.tapeLoaded);
    EXPECT_EQ(tapeDeck.tapeWriteProtected, 0); // a new tape exists to be recorded on
    writeBytes("old.k7", {1});
    mountChosen("old.k7");
    EXPECT_EQ(tapeDeck.tapeWriteProtected, 1); // an existing one keeps the rule
}

TEST(TapeDeck, ARecordingReachesItsFileWhenTheMachineHasFinishedWritingIt) {
    TempFolder folder;
    resetMachine(2);
    emulator.programFolder = fs::current_path().string() + "/";
    tapeDeck.tapeWriteProtected = 0;
    mountChosen("rec.k7");
    const std::uint64_t second = 890000;
    sliceClock.cyclesExecuted = 1000;
    // A name block: the file is not finished, nothing is written yet.
    for (std::uint8_t byte : {0x55, 0x55, 0x3C, 0x00, 0x02, 0x41, 0x42, 0x83, 0x55})
        writeByTrap(byte);
    writeBackFinishedRecording();
    EXPECT_TRUE(readBytes("rec.k7").empty());
    // Then the end-of-file block ($FF, no data, its checksum, the closing $55).
    for (std::uint8_t byte : {0x55, 0x55, 0x3C, 0xFF, 0x00, 0xFF})
        writeByTrap(byte);
    writeBackFinishedRecording();
    EXPECT_TRUE(readBytes("rec.k7").empty()); // its closing byte may still come
    writeByTrap(0x55);
    sliceClock.cyclesExecuted += second / 4;
    writeBackFinishedRecording();
    EXPECT_EQ(readBytes("rec.k7").size(), 16u);
    EXPECT_FALSE(tapeDeck.tapeModified);

    // Bytes with no end block: written two seconds after the last one.
    writeByTrap(0x11);
    sliceClock.cyclesExecuted += second;
    writeBackFinishedRecording();
    EXPECT_EQ(readBytes("rec.k7").size(), 16u);
    sliceClock.cyclesExecuted += second;
    writeBackFinishedRecording();
    EXPECT_EQ(readBytes("rec.k7").size(), 17u);
}
