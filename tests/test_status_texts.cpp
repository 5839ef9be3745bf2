// The status bar's texts: the machine name, the tape counter in 512-byte units with the
// protection and name, and the disk parts.
#include "devices/tape_deck.h"
#include "emulator/media_slots.h"
#include "emulator/settings.h"
#include "emulator/status_texts.h"
#include "tests/machine_fixture.h"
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
