// The PC joysticks on the emulated sticks: which row each joystick drives, the direction
// limits, the ports at $BF30 / $BF34, and how moves, buttons and keypad keys share a row.
#include <gtest/gtest.h>

#include "cpu/bus.h"
#include "devices/joystick.h"
#include "devices/keyboard.h"
#include "emulator/settings.h"
#include "tests/machine_fixture.h"

namespace {

constexpr int centre = 32767;
constexpr int keypad5 = 0x4C; // stick 0 up
constexpr int keypad1 = 0x4F; // stick 0 left
constexpr KeyAction keyPressed = KeyAction::press, keyReleased = KeyAction::release;

class JoystickTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetMachine(2);
        keyboard.keyMap = defaultKeyMap;
    }
    static std::uint8_t row(int index) { return keyboard.keyMatrix[index]; }
};

TEST_F(JoystickTest, FirstJoystickFollowsTheSettingSecondAlwaysDrivesStick1) {
    joysticks.pcJoystick1Stick = 0;
    EXPECT_EQ(stickRow(1), 8);
    EXPECT_EQ(stickRow(2), 10);
    joysticks.pcJoystick1Stick = 1;
    EXPECT_EQ(stickRow(1), 10);
    EXPECT_EQ(stickRow(2), 10);
}

TEST_F(JoystickTest, WithBothJoysticksOnStick1Stick0AnswersOnlyToItsKeys) {
    joysticks.pcJoystick1Stick = 1;
    onJoystickMove(1, 0, centre); // left
    EXPECT_EQ(row(10), 0xFB);
    onJoystickButton(1, true);
    EXPECT_EQ(row(10), 0xEB);
    onJoystickMove(2, 65535, centre); // right, and the fire bit released
    EXPECT_EQ(row(10), 0xF7);
    EXPECT_EQ(row(8), 0xFF);

    keyEvent(keypad5, keyPressed);
    EXPECT_EQ(row(8), 0xFE);
    onJoystickMove(1, centre, centre);
    onJoystickMove(2, centre, centre);
    EXPECT_EQ(row(8), 0xFE);
    EXPECT_EQ(row(10), 0xFF);
}

TEST_F(JoystickTest, DirectionLimitsOnBothAxes) {
    // Bits cleared for a coordinate on one axis, the other axis at the centre.
    const struct {
        int coordinate;
        std::uint8_t onX, onY;
    } cases[] = {
        {0, 0xFB, 0xFE},     {27767, 0xFB, 0xFE}, // left / up
        {27768, 0xFF, 0xFF}, {32767, 0xFF, 0xFF}, {37767, 0xFF, 0xFF},
        {37768, 0xF7, 0xFD}, {65535, 0xF7, 0xFD}, // right / down
    };
    for (const auto& c : cases) {
        onJoystickMove(1, c.coordinate, centre);
        EXPECT_EQ(row(8), c.onX) << "x " << c.coordinate;
        onJoystickMove(1, centre, c.coordinate);
        EXPECT_EQ(row(8), c.onY) << "y " << c.coordinate;
    }
}

TEST_F(JoystickTest, CornersCombineBothAxes) {
    const struct {
        int x, y;
        std::uint8_t row;
    } cases[] = {
        {0, 0, 0xFA},
        {65535, 0, 0xF6},
        {0, 65535, 0xF9},
        {65535, 65535, 0xF5},
    };
    for (const auto& c : cases) {
        onJoystickMove(1, c.x, c.y);
        EXPECT_EQ(row(8), c.row) << c.x << "," << c.y;
    }
}

TEST_F(JoystickTest, PortsReadTheRowsMaskedToSixBits) {
    onJoystickMove(1, 0, 0); // upper left on stick 0
    EXPECT_EQ(row(8), 0xFA);
    EXPECT_EQ(readByte(0xBF30), 0x3A);
    EXPECT_EQ(readByte(0xBF34), 0x3F);
    onJoystickButton(2, true); // fire on stick 1
    EXPECT_EQ(readByte(0xBF34), 0x2F);
    EXPECT_EQ(readByte(0xBF30), 0x3A);
}

TEST_F(JoystickTest, ButtonChangesOnlyTheFireBit) {
    onJoystickMove(1, 0, 65535); // down left: $F9
    onJoystickButton(1, true);
    EXPECT_EQ(row(8), 0xE9);
    onJoystickButton(1, true); // a second button down changes nothing
    EXPECT_EQ(row(8), 0xE9);
    onJoystickButton(1, false); // one of the two released: fire released
    EXPECT_EQ(row(8), 0xF9);
}

TEST_F(JoystickTest, MoveReleasesFireAndHeldKeypadKeys) {
    onJoystickButton(1, true);
    EXPECT_EQ(readByte(0xBF30) & 0x10, 0);
    onJoystickMove(1, centre, 0);
    EXPECT_EQ(readByte(0xBF30) & 0x10, 0x10);
    EXPECT_EQ(row(8), 0xFE);

    keyEvent(keypad1, keyPressed);
    EXPECT_EQ(row(8), 0xFA);
    onJoystickMove(1, centre, centre);
    EXPECT_EQ(row(8), 0xFF); // the key is still down on the PC, but the last event wins
    keyEvent(keypad1, keyReleased);
    EXPECT_EQ(row(8), 0xFF);
}

} // namespace
