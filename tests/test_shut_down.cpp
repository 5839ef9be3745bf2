// The tape's last write-back as the program ends: a tape that cannot be written may be saved
// under another name, and a deliberate No to a restored path is not asked about again.
#include "cpu/cpu6803.h"
#include "devices/tape_deck.h"
#include "emulator/frontend.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/settings.h"
#include "emulator/shut_down.h"
#include "emulator/tape_files.h"
#include "recorder/host_recorder.h"
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// A writable tape t/tape.k7 with three recorded bytes whose folder is gone: a file stands in
// its place, so the write-back fails.
void recordOnALostTape() {
    resetMachine(2);
    emulator.programFolder = fs::current_path().string() + "/";
    fs::remove_all("t");
    fs::create_directory("t");
    writeBytes("t/tape.k7", {});
    tapeDeck.tapeWriteProtected = 0;
    hostRecorder.nextChosenPath = emulator.programFolder + "t/tape.k7";
    mountTape(TapeMount::chooseFile);
    for (std::uint8_t byte : {1, 2, 3}) {
        cpu.a = byte;
        cpu.pc = 0xFD03;
        tapeWriteTrap();
    }
    fs::remove_all("t");
    writeBytes("t", {0});
    hostRecorder.chosenKinds.clear();
    hostRecorder.warnings.clear();
}

} // namespace

TEST(ShutDown, ATapeThatCannotBeWrittenIsSavedUnderAnotherName) {
    TempFolder folder;
    recordOnALostTape();
    const std::string lost = emulator.programFolder + "t/tape.k7";
    using Q = std::vector<std::pair<std::string, bool>>;
    // A cancelled Save dialog: the question comes again (keep not offered); discard then quits.
    hostRecorder.unwrittenAnswers = {ImageChoice::saveElsewhere, ImageChoice::drop};
    writeBackTapeAtExit();
    EXPECT_EQ(unwrittenQuestionsAsked(), (Q{{lost, false}, {lost, false}}));
    EXPECT_EQ(hostRecorder.saveDialogs.size(), 1u);

    // A name that cannot be written either: asked again, naming it.
    recordOnALostTape();
    const std::string missing = emulator.programFolder + "missing/x.k7";
    hostRecorder.unwrittenAnswers = {ImageChoice::saveElsewhere, ImageChoice::saveElsewhere};
    hostRecorder.savePaths = {missing, emulator.programFolder + "copy.k7"};
    writeBackTapeAtExit();
    EXPECT_EQ(unwrittenQuestionsAsked(), (Q{{lost, false}, {missing, false}}));
    EXPECT_EQ(hostRecorder.saveDialogs, (std::vector<std::pair<FileKind, std::string>>{
                                            {FileKind::tape, lost}, {FileKind::tape, missing}}));
    EXPECT_EQ(readBytes("copy.k7"), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(mediaSlots.tapeFileName, "copy.k7"); // the next run mounts the copy
    EXPECT_FALSE(tapeDeck.tapeModified);
    EXPECT_TRUE(hostRecorder.warnings.empty());                        // no "written again later" at the end
    EXPECT_EQ(hostRecorder.chosenKinds, hostRecorder.saveDialogKinds); // no Open dialog
}

TEST(ShutDown, DiscardQuitsWithoutTheTapeAndWithoutAWarning) {
    TempFolder folder;
    recordOnALostTape();
    hostRecorder.unwrittenAnswer = ImageChoice::drop;
    writeBackTapeAtExit();
    EXPECT_EQ(hostRecorder.unwrittenQuestions.size(), 1u);
    EXPECT_TRUE(hostRecorder.saveDialogs.empty());
    EXPECT_TRUE(hostRecorder.warnings.empty());
}

TEST(ShutDown, ADeclinedWriteBackIsNotAskedAboutAgain) {
    TempFolder folder;
    recordOnALostTape();
    fs::remove("t");
    fs::create_directory("t");
    mediaSlots.unconfirmed[0] = true; // a path restored from a snapshot
    hostRecorder.confirmAnswer = false;
    writeBackTapeAtExit();
    EXPECT_EQ(hostRecorder.confirmedPaths.size(), 1u);
    EXPECT_TRUE(hostRecorder.unwrittenQuestions.empty());
    EXPECT_TRUE(hostRecorder.warnings.empty());
    EXPECT_FALSE(fs::exists("t/tape.k7") && fs::file_size("t/tape.k7") > 0);
}
