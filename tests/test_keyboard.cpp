// The key map, the key map file "quodlin.key" and the key messages, seen in keyboard.keyMatrix.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "devices/keyboard.h"
#include "emulator/key_map_file.h"
#include "emulator/keyboard_simulation.h"
#include "tests/temp_folder.h"

namespace {

// Scan code words as the window delivers them: bits 0-7 the scan code, bit 8 extended.
constexpr int extended = 0x100;
constexpr int scanA = 0x1E, scanLeftShift = 0x2A, scanRightShift = 0x36;
constexpr int upArrow = extended | 0x48, keypadEnter = extended | 0x1C;
constexpr KeyAction pressed = KeyAction::press, released = KeyAction::release;

class KeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        keyboard.keyMatrix.fill(0xFF);
        keyboard.keyMap = defaultKeyMap;
        keyboardSimulation.simulationState = SimulationState::idle;
    }
    // The matrix with every row released except `row`, which holds `value`.
    static std::array<std::uint8_t, 16> matrixWith(int row, std::uint8_t value) {
        std::array<std::uint8_t, 16> rows;
        rows.fill(0xFF);
        rows[row] = value;
        return rows;
    }
    static std::array<std::uint8_t, 16> allReleased() { return matrixWith(0, 0xFF); }

    TempFolder folder; // "quodlin.key" is read from the current folder
};

TEST_F(KeyboardTest, DefaultMapHoldsExactlyTheBuiltInKeys) {
    // PcKeyIndex -> EmuKeyCode (row * 8 + column), MC10 legends.
    const std::map<int, int> expected = {
        {0x02, 33}, {0x03, 34}, {0x04, 35}, {0x05, 36}, {0x06, 37}, {0x07, 38},
        {0x08, 39}, {0x09, 40}, {0x0A, 41}, {0x0B, 32}, // 1..9, 0
        {0x0C, 42}, {0x0D, 45}, {0x0E, 50},             // : - Break
        {0x10, 17}, {0x11, 23}, {0x12, 5},  {0x13, 18}, {0x14, 20}, {0x15, 25},
        {0x16, 21}, {0x17, 9},  {0x18, 15}, {0x19, 16}, // Q W E R T Y U I O P
        {0x1B, 0},  {0x1C, 30}, {0x1D, 48},             // @ Enter Ctrl
        {0x1E, 1},  {0x1F, 19}, {0x20, 4},  {0x21, 6},  {0x22, 7},  {0x23, 8},
        {0x24, 10}, {0x25, 11}, {0x26, 12}, {0x27, 43}, // A S D F G H J K L ;
        {0x2A, 55},                                     // Shift
        {0x2C, 26}, {0x2D, 24}, {0x2E, 3},  {0x2F, 22}, {0x30, 2},  {0x31, 14},
        {0x32, 13}, {0x33, 44}, {0x34, 46}, {0x35, 47}, {0x39, 31}, // Z X C V B N M , . / space
        {0x47, 82}, {0x48, 81}, {0x49, 83}, {0x4E, 84}, {0xB5, 80}, // stick 1 left down right fire up
        {0x4C, 64}, {0x4F, 66}, {0x50, 65}, {0x51, 67}, {0x9C, 68}, // stick 0 up left down right fire
        {0xC8, 54}, {0xCB, 51}, {0xCD, 53}, {0xD0, 52},             // ^ < > v
    };
    for (int index = 0; index < 256; ++index) {
        const auto entry = expected.find(index);
        const int code = entry == expected.end() ? notEmulated : entry->second;
        EXPECT_EQ(defaultKeyMap[index], code) << "index " << std::hex << index;
    }
}

TEST_F(KeyboardTest, PcKeyAPressesColumnOneOfRowZeroAndReleasesIt) {
    EXPECT_EQ(keyEvent(scanA, pressed), 0);
    EXPECT_EQ(keyboard.keyMatrix, matrixWith(0, 0xFD));
    EXPECT_EQ(keyEvent(scanA, released), 0);
    EXPECT_EQ(keyboard.keyMatrix, allReleased());
}

TEST_F(KeyboardTest, AnyNonZeroReleaseFlagReleases) {
    keyEvent(scanA, pressed);
    keyEvent(scanA, KeyAction::release);
    EXPECT_EQ(keyboard.keyMatrix, allReleased());
}

TEST_F(KeyboardTest, RepeatedPressesChangeNothingAndOneReleaseReleases) {
    keyEvent(scanA, pressed);
    keyEvent(scanA, pressed);
    keyEvent(scanA, pressed);
    EXPECT_EQ(keyboard.keyMatrix, matrixWith(0, 0xFD));
    keyEvent(scanA, released);
    EXPECT_EQ(keyboard.keyMatrix, allReleased());
}

TEST_F(KeyboardTest, TwoPcKeysOnOneEmulatedKeyShareIt) {
    keyboard.keyMap[0x1B] = 1; // right bracket also on A
    keyEvent(scanA, pressed);
    keyEvent(0x1B, pressed);
    keyEvent(0x1B, released);
    EXPECT_EQ(keyboard.keyMatrix, allReleased()); // nothing counts presses
}

TEST_F(KeyboardTest, RightShiftActsAsLeftShift) {
    EXPECT_EQ(keyEvent(scanRightShift, pressed), 6);
    EXPECT_EQ(keyboard.keyMatrix, matrixWith(6, 0x7F));
    keyEvent(scanRightShift, released);
    EXPECT_EQ(keyboard.keyMatrix, allReleased());
}

TEST_F(KeyboardTest, RightShiftFollowsAChangedLeftShiftEntryAndIgnoresItsOwn) {
    keyboard.keyMap[scanLeftShift] = 0;  // @
    keyboard.keyMap[scanRightShift] = 1; // never used
    EXPECT_EQ(keyEvent(scanRightShift, pressed), 0);
    EXPECT_EQ(keyboard.keyMatrix, matrixWith(0, 0xFE));
    // The low byte decides, whatever the extended flag.
    keyEvent(extended | scanRightShift, released);
    EXPECT_EQ(keyboard.keyMatrix, allReleased());
}

TEST_F(KeyboardTest, ExtendedKeysUseTheUpperHalfOfTheMap) {
    struct Case {
        int keyWord, row;
        std::uint8_t pressedRow;
    };
    const Case cases[] = {
        {upArrow, 6, 0xBF},          // ^: row 6 bit 6
        {keypadEnter, 8, 0xEF},      // stick 0 fire: row 8 bit 4
        {extended | 0x35, 10, 0xFE}, // keypad /: stick 1 up, row 10 bit 0
        {0x48, 10, 0xFD},            // keypad 8 (not extended): stick 1 down
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyEvent(c.keyWord, pressed), c.row) << std::hex << c.keyWord;
        EXPECT_EQ(keyboard.keyMatrix, matrixWith(c.row, c.pressedRow)) << std::hex << c.keyWord;
        keyEvent(c.keyWord, released);
        EXPECT_EQ(keyboard.keyMatrix, allReleased()) << std::hex << c.keyWord;
    }
}

TEST_F(KeyboardTest, ScanCodeBitSevenIsNotPartOfTheIndex) {
    EXPECT_EQ(keyEvent(0x80 | scanA, pressed), 0);
    EXPECT_EQ(keyboard.keyMatrix, matrixWith(0, 0xFD));
}

TEST_F(KeyboardTest, UnmappedKeysFallOnRowFifteenBitSeven) {
    EXPECT_EQ(keyEvent(0x01, pressed), 15); // Escape is not emulated
    EXPECT_EQ(keyboard.keyMatrix, matrixWith(15, 0x7F));
}

TEST_F(KeyboardTest, ReleaseAfterTheMatrixWasResetSetsAnAlreadySetBit) {
    keyEvent(scanA, pressed);
    keyboard.keyMatrix.fill(0xFF); // program reset while A is still held
    keyEvent(scanA, released);
    EXPECT_EQ(keyboard.keyMatrix, allReleased());
}

TEST_F(KeyboardTest, WithoutAFileTheDefaultsStay) {
    keyboard.keyMap.fill(0);
    loadKeyMap();
    EXPECT_EQ(keyboard.keyMap, defaultKeyMap);
}

TEST_F(KeyboardTest, KeyMapFilesOfAnyLength) {
    struct Case {
        std::size_t length, fromFile; // bytes in the file, entries taken from it
    };
    const Case cases[] = {{0, 0}, {10, 10}, {256, 256}, {300, 256}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes(c.length);
        for (std::size_t i = 0; i < c.length; ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
        writeBytes("quodlin.key", bytes);
        loadKeyMap();
        for (std::size_t i = 0; i < 256; ++i) {
            const int expected = i < c.fromFile ? bytes[i] : notEmulated;
            EXPECT_EQ(keyboard.keyMap[i], expected) << c.length << "-byte file, entry " << i;
        }
    }
}

TEST_F(KeyboardTest, ATenByteFileLeavesEveryOtherKeyUnmapped) {
    writeBytes("quodlin.key", std::vector<std::uint8_t>(10, 1));
    loadKeyMap();
    EXPECT_EQ(keyEvent(scanA, pressed), 15);
    EXPECT_EQ(keyboard.keyMatrix, matrixWith(15, 0x7F));
}

TEST_F(KeyboardTest, AFileEntryZeroAtIndex1EMakesKeyAPressAt) {
    std::vector<std::uint8_t> bytes(defaultKeyMap.begin(), defaultKeyMap.end());
    bytes[scanA] = 0;
    writeBytes("quodlin.key", bytes);
    loadKeyMap();
    keyEvent(scanA, pressed);
    EXPECT_EQ(keyboard.keyMatrix, matrixWith(0, 0xFE));
}

TEST_F(KeyboardTest, AFolderNamedLikeTheFileLeavesTheDefaults) {
    std::filesystem::create_directory("quodlin.key");
    loadKeyMap();
    EXPECT_EQ(keyboard.keyMap, defaultKeyMap);
}

TEST_F(KeyboardTest, LoadingTheMapStopsAKeyboardSimulation) {
    keyboardSimulation.simulationState = SimulationState::feeding;
    loadKeyMap();
    EXPECT_EQ(keyboardSimulation.simulationState, SimulationState::idle);
    writeBytes("quodlin.key", std::vector<std::uint8_t>(256, 0));
    keyboardSimulation.simulationState = SimulationState::waitingForTick;
    loadKeyMap();
    EXPECT_EQ(keyboardSimulation.simulationState, SimulationState::idle);
}

} // namespace
