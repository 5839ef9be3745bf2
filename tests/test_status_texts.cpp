// The status bar's texts: the machine name, the tape counter in 512-byte units with the
// protection and name, and the disk parts.
#include "devices/disk_drive.h"
#include "devices/tape_deck.h"
#include "emulator/media_slots.h"
#include "emulator/settings.h"
#include "emulator/status_texts.h"
#include "tests/machine_fixture.h"
#include <functional>
#include <gtest/gtest.h>

TEST(StatusTexts, TapeCounterAndProtection) {
    resetMachine(6);
    std::array<std::string, 5> parts = statusBarTexts();
    EXPECT_EQ(parts[0], "MC10+32K+Disk");
    for (int part = 1; part < 5; ++part)
        EXPECT_EQ(parts[part], "") << part;
    mediaSlots.tapeFileName = "game.k7";
    tapeDeck.tapeLength = 2048;
    tapeDeck.tapePosition = 700;
    tapeDeck.tapeWriteProtected = 0;
    parts = statusBarTexts();
    EXPECT_EQ(parts[1], "0001/0004");
    EXPECT_EQ(parts[2], "(W) game.k7");
    tapeDeck.tapeWriteProtected = 1;
    mediaSlots.diskFileName[0] = "boot.fd";
    parts = statusBarTexts();
    EXPECT_EQ(parts[2], "(R) game.k7");
    EXPECT_EQ(parts[3], "(R)\u00B0  boot.fd");
}

// The texts are rebuilt only when what they show changes: a check per change that matters,
// none for moves within one 512-byte block.
TEST(StatusTexts, ChangesAreSeenOnlyWhenTheyShow) {
    resetMachine(6);
    forgetStatusBar();
    EXPECT_TRUE(statusBarChanged());
    EXPECT_FALSE(statusBarChanged());
    const struct {
        const char* what;
        std::function<void()> change;
        bool shows;
    } cases[] = {
        {"a tape mounted", [] { mediaSlots.tapeFileName = "game.k7"; }, true},
        {"a move within the block", [] { tapeDeck.tapePosition = 100; }, false},
        {"the next block", [] { tapeDeck.tapePosition = 512; }, true},
        {"a longer tape", [] { tapeDeck.tapeLength = 1024; }, true},
        {"the protection", [] { tapeDeck.tapeWriteProtected = !tapeDeck.tapeWriteProtected; }, true},
        {"a disk", [] { mediaSlots.diskFileName[1] = "b.fd"; }, true},
        {"the disk mark hops", [] { diskDrives[1].trackIndicator += 1; }, true},
        {"the mark stays", [] { diskDrives[1].trackIndicator += 2; }, false},
        {"the machine", [] { settings.machineType = 7; }, true},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_EQ(statusBarChanged(), c.shows) << c.what;
        EXPECT_FALSE(statusBarChanged()) << c.what;
    }
    forgetStatusBar();
    EXPECT_TRUE(statusBarChanged());
}
