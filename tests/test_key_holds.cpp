// Keys typed by position are held long enough for the ROM to see them: the release of a
// quick tap waits for minimumHoldCycles of the machine's time, a key pressed again keeps
// down, and on the real ROM taps whose press and release come together type a command.
#include "cpu/slice_clock.h"
#include "devices/keyboard.h"
#include "emulator/character_typing.h"
#include "emulator/emulation_tick.h"
#include "emulator/key_holds.h"
#include "recorder/host_recorder.h"
#include "tests/machine_fixture.h"
#include "video/screen_text.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int scanA = 0x1E; // the MC-10's A by the default map: row 0, column 1

bool aIsDown() {
    return (keyboard.keyMatrix[0] & 0x02) == 0;
}

void machineRuns(int cycles) {
    sliceClock.cyclesExecuted += static_cast<std::uint64_t>(cycles);
    advanceKeyHolds();
}

class KeyHoldsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetMachine(2);
        clearKeyHolds();
    }
    void TearDown() override { clearKeyHolds(); }
};

} // namespace

TEST_F(KeyHoldsTest, AQuickTapIsHeldForTheMinimumAndAKeyHeldLongerGoesUpAtOnce) {
    pressKeyByPosition(scanA);
    ASSERT_TRUE(aIsDown());
    releaseKeyByPosition(scanA); // in the same instant: a tap
    EXPECT_TRUE(aIsDown());
    machineRuns(minimumHoldCycles - 1);
    EXPECT_TRUE(aIsDown());
    machineRuns(1);
    EXPECT_FALSE(aIsDown());
    EXPECT_EQ(keyHolds.waitingCount, 0);

    pressKeyByPosition(scanA);
    machineRuns(minimumHoldCycles);
    releaseKeyByPosition(scanA);
    EXPECT_FALSE(aIsDown());
    EXPECT_EQ(keyHolds.waitingCount, 0);
}

TEST_F(KeyHoldsTest, AKeyPressedAgainWhileItsReleaseWaitsStaysDown) {
    pressKeyByPosition(scanA);
    releaseKeyByPosition(scanA);
    machineRuns(minimumHoldCycles / 2);
    pressKeyByPosition(scanA); // held on the PC again: the waiting release is forgotten
    machineRuns(minimumHoldCycles);
    EXPECT_TRUE(aIsDown());
    releaseKeyByPosition(scanA);
    EXPECT_FALSE(aIsDown());

    // A clear forgets waiting releases (the window releases the whole matrix with it).
    pressKeyByPosition(scanA);
    releaseKeyByPosition(scanA);
    clearKeyHolds();
    EXPECT_EQ(keyHolds.waitingCount, 0);
    keyboard.keyMatrix.fill(0xFF);
    machineRuns(minimumHoldCycles);
    EXPECT_FALSE(aIsDown());
}

// PRINT 7 and ENTER typed as taps whose press and release reach the emulator together, as a
// remote desktop or a typing tool sends them, with about 70 ms of the machine between taps.
TEST(KeyHoldsOnTheMc10Rom, TapsWithTheirReleaseAtOnceTypeACommand) {
    if (!resetMachineWithMc10Rom(2))
        GTEST_SKIP() << "mc10.rom not found in " << testRomFolder() << "; skipping";
    hostRecorder.playSoundAtOnce = true;
    clearCharacterTyping();
    clearKeyHolds();
    auto ticks = [](int count) {
        for (int n = 0; n < count; ++n)
            emulationTick();
    };
    ticks(45); // about a second: the ROM at its prompt
    // P R I N T space 7 ENTER, as PC scan codes
    for (const int scan : {0x19, 0x13, 0x17, 0x31, 0x14, 0x39, 0x08, 0x1C}) {
        pressKeyByPosition(scan);
        releaseKeyByPosition(scan);
        ticks(3);
    }
    ticks(10);
    const std::vector<std::string> lines = screenLines();
    int command = -1;
    for (int row = 0; row < 15; ++row)
        if (lines[row].rfind("PRINT 7", 0) == 0) command = row;
    ASSERT_GE(command, 0) << lines[0] << "/" << lines[1] << "/" << lines[2] << "/" << lines[3];
    EXPECT_EQ(lines[command + 1].substr(0, 3), " 7 ");
}
