// Files named on the desktop program's command line: opened by extension as the File menu
// would, the tape named by the status bar once mounted.
#include "cpu/bus.h"
#include "devices/disk_drive.h"
#include "devices/tape_deck.h"
#include "emulator/media_slots.h"
#include "emulator/open_given_file.h"
#include "emulator/snapshot.h"
#include "emulator/status_texts.h"
#include "emulator/tape_files.h"
#include "recorder/host_recorder.h"
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"
#include <gtest/gtest.h>

namespace {

TEST(GivenFile, KindFollowsTheExtensionInAnyCase) {
    const struct {
        const char* path;
        GivenFileKind kind;
    } cases[] = {
        {"game.k7", GivenFileKind::tape},       {"/a/b/GAME.K7", GivenFileKind::tape},
        {"state.mrx", GivenFileKind::snapshot}, {"State.MRX", GivenFileKind::snapshot},
        {"dos.fd", GivenFileKind::disk},        {"game.c10", GivenFileKind::tape},
        {"GAME.CAS", GivenFileKind::tape},      {"notes.txt", GivenFileKind::unknown},
        {"k7", GivenFileKind::unknown},         {"archive.k7.gz", GivenFileKind::unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(givenFileKind(c.path), c.kind) << c.path;
}

TEST(GivenFile, ATapeIsMountedAndNamedInTheStatusBar) {
    TempFolder folder;
    resetMachine(3);
    writeBytes("game.k7", {0x55, 0x3C, 0x00, 0x01, 0x41});
    std::string problem;
    ASSERT_TRUE(openGivenFile("game.k7", problem)) << problem;
    EXPECT_TRUE(tapeDeck.tapeLoaded);
    ASSERT_EQ(tapeDeck.tapeLength, 5);
    EXPECT_EQ(tapeDeck.tapeImage[4], 0x41);
    EXPECT_EQ(tapeFilePath(), (folder.path() / "game.k7").string());
    EXPECT_NE(statusBarTexts()[2].find("game.k7"), std::string::npos) << statusBarTexts()[2];
}

TEST(GivenFile, ANewTapeNameMakesAWritableTape) {
    TempFolder folder;
    resetMachine(3);
    std::string problem;
    ASSERT_TRUE(openGivenFile("new.k7", problem)) << problem;
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "new.k7"));
    EXPECT_TRUE(tapeDeck.tapeLoaded);
    EXPECT_FALSE(tapeDeck.tapeWriteProtected);
}

TEST(GivenFile, ASnapshotIsRestoredAndABadOneRefusedWithTheMenusNotice) {
    TempFolder folder;
    resetMachine(3);
    memory.memoryImage[0x4400] = 0x5A;
    ASSERT_TRUE(saveSnapshot("state.mrx"));
    memory.memoryImage[0x4400] = 0;
    std::string problem;
    ASSERT_TRUE(openGivenFile("state.mrx", problem)) << problem;
    EXPECT_EQ(memory.memoryImage[0x4400], 0x5A);

    writeBytes("bad.mrx", {1, 2, 3});
    EXPECT_FALSE(openGivenFile("bad.mrx", problem));
    ASSERT_EQ(hostRecorder.notices.size(), 1u);
    EXPECT_NE(hostRecorder.notices[0].second.find("bad.mrx"), std::string::npos);
}

TEST(GivenFile, ADiskGoesIntoDriveZero) {
    TempFolder folder;
    resetMachine(6);
    writeBytes("dos.fd", std::vector<std::uint8_t>(diskImageSize, 0xE5));
    mediaSlots.unconfirmed[1] = true; // left by a stranger's snapshot
    std::string problem;
    ASSERT_TRUE(openGivenFile("dos.fd", problem)) << problem;
    EXPECT_FALSE(mediaSlots.unconfirmed[1]); // the user named this file
    EXPECT_TRUE(diskDrives[0].diskInserted);
    EXPECT_EQ(diskDrives[0].diskImage[1000], 0xE5);
    EXPECT_EQ(mediaSlots.diskFileName[0], "dos.fd");
    EXPECT_FALSE(openGivenFile("missing.fd", problem));
    EXPECT_EQ(problem, "the disk could not be mounted");
}

TEST(GivenFile, AnUnknownFileIsRefusedWithItsReason) {
    TempFolder folder;
    resetMachine(3);
    for (const char* path : {"notes.txt", "missing.k7.txt"}) {
        std::string problem;
        EXPECT_FALSE(openGivenFile(path, problem)) << path;
        EXPECT_FALSE(problem.empty()) << path;
    }
    EXPECT_FALSE(tapeDeck.tapeLoaded);
}

} // namespace
