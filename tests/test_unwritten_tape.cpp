// A tape whose recordings cannot be written back to its file, at each moment it would give
// way: an unload, another tape mounted, a snapshot restore and a machine change (a hard
// reset). Each asks once, offering keep; "save elsewhere" writes the bytes to the chosen
// copy, which the slot then names, and the operation goes on.
#include "cpu/cpu6803.h"
#include "devices/tape_deck.h"
#include "emulator/frontend.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/settings.h"
#include "emulator/snapshot.h"
#include "emulator/tape_files.h"
#include "recorder/host_recorder.h"
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// A writable t/tape.k7 with the bytes 4, 5, 6 recorded, whose folder is then replaced by a
// file, so that writing it back fails.
void recordOnALostTape() {
    emulator.programFolder = fs::current_path().string() + "/";
    fs::create_directory("t");
    writeBytes("t/tape.k7", {});
    tapeDeck.tapeWriteProtected = false;
    hostRecorder.nextChosenPath = emulator.programFolder + "t/tape.k7";
    mountTape(TapeMount::chooseFile);
    for (std::uint8_t byte : {4, 5, 6}) {
        cpu.a = byte;
        cpu.pc = 0xFD03;
        tapeWriteTrap();
    }
    fs::remove_all("t");
    writeBytes("t", {0});
    hostRecorder.chosenKinds.clear();
}

struct Operation {
    const char* name;
    std::function<void()> act;
    std::function<bool()> wentOn; // the operation's own effect, after the tape gave way
};

} // namespace

TEST(UnwrittenTape, EveryWayOutOffersToSaveTheRecordingsUnderAnotherName) {
    TempFolder folder;
    const Operation operations[] = {
        {"unload", [] { unloadTape(); }, [] { return !tapeDeck.tapeLoaded; }},
        {"another tape",
         [] {
             writeBytes("other.k7", {9});
             mountTapeFile(emulator.programFolder + "other.k7");
         },
         [] { return mediaSlots.tapeFileName == "other.k7" && tapeDeck.tapeLength == 1; }},
        {"restore", [] { EXPECT_EQ(restoreSnapshot("s.mrx"), SnapshotResult::restored); },
         [] { return !tapeDeck.tapeLoaded; }},
        {"machine change",
         [] {
             settings.machineType = 3;
             hardReset();
         },
         // The copy is mounted again from its file.
         [] { return mediaSlots.tapeFileName == "copy.k7" && tapeDeck.tapeLength == 3; }},
    };
    for (const Operation& operation : operations) {
        resetMachine(2);
        fs::remove_all("t");
        fs::remove("copy.k7");
        ASSERT_TRUE(saveSnapshot("s.mrx")); // with no tape
        recordOnALostTape();
        const std::string lost = emulator.programFolder + "t/tape.k7";
        const std::string copy = emulator.programFolder + "copy.k7";
        hostRecorder.unwrittenAnswer = ImageChoice::saveElsewhere;
        hostRecorder.savePaths = {copy};
        operation.act();
        EXPECT_EQ(unwrittenQuestionsAsked(), (std::vector<std::pair<std::string, bool>>{{lost, true}}))
            << operation.name;
        EXPECT_EQ(hostRecorder.saveDialogs,
                  (std::vector<std::pair<FileKind, std::string>>{{FileKind::tape, lost}}))
            << operation.name;
        EXPECT_EQ(readBytes("copy.k7"), (std::vector<std::uint8_t>{4, 5, 6})) << operation.name;
        EXPECT_TRUE(operation.wentOn()) << operation.name;
        EXPECT_EQ(hostRecorder.chosenKinds, hostRecorder.saveDialogKinds) << operation.name; // no Open dialog
    }
}

TEST(UnwrittenTape, KeepCancelsTheOperationAndLosesNothing) {
    TempFolder folder;
    resetMachine(2);
    recordOnALostTape();
    hostRecorder.unwrittenAnswer = ImageChoice::cancel;
    unloadTape();
    EXPECT_TRUE(tapeDeck.tapeLoaded);
    EXPECT_TRUE(tapeDeck.tapeModified);
    writeBytes("other.k7", {9});
    mountTapeFile(emulator.programFolder + "other.k7");
    EXPECT_EQ(mediaSlots.tapeFileName, "tape.k7");
    hardReset();
    EXPECT_EQ(tapeDeck.tapeLength, 3);
    EXPECT_EQ(hostRecorder.unwrittenQuestions.size(), 3u);
    EXPECT_TRUE(hostRecorder.saveDialogs.empty());
}
