// Host key codes (Linux evdev numbering) to set-1 scan codes: every key of the built-in key
// map reaches its emulated key, the E0-prefixed and other keys get their set-1 codes, and
// keys without one translate to nothing; which scan codes are the main window's own keys.
#include <gtest/gtest.h>

#include <map>

#include "devices/keyboard.h"
#include "emulator/key_translation.h"

namespace {

int pcKeyIndexOf(ScanCode scan) {
    return (scan.code & 0x7F) | (scan.extended ? 0x80 : 0);
}

struct DefaultMapKey {
    int evdevCode;  // linux/input-event-codes.h
    int emuKeyCode; // row * 8 + column
    const char* name;
};

// Written from the kernel's key numbers and the emulated keyboard's layout (MC10 legends).
const DefaultMapKey defaultMapKeys[] = {
    {2, 33, "1"},
    {3, 34, "2"},
    {4, 35, "3"},
    {5, 36, "4"},
    {6, 37, "5"},
    {7, 38, "6"},
    {8, 39, "7"},
    {9, 40, "8"},
    {10, 41, "9"},
    {11, 32, "0"},
    {12, 42, "minus -> :"},
    {13, 45, "equals -> -"},
    {14, 50, "Backspace -> Break"},
    {16, 17, "Q"},
    {17, 23, "W"},
    {18, 5, "E"},
    {19, 18, "R"},
    {20, 20, "T"},
    {21, 25, "Y"},
    {22, 21, "U"},
    {23, 9, "I"},
    {24, 15, "O"},
    {25, 16, "P"},
    {27, 0, "right bracket -> @"},
    {28, 30, "Enter"},
    {29, 48, "left Ctrl"},
    {30, 1, "A"},
    {31, 19, "S"},
    {32, 4, "D"},
    {33, 6, "F"},
    {34, 7, "G"},
    {35, 8, "H"},
    {36, 10, "J"},
    {37, 11, "K"},
    {38, 12, "L"},
    {39, 43, "semicolon"},
    {42, 55, "left Shift"},
    {44, 26, "Z"},
    {45, 24, "X"},
    {46, 3, "C"},
    {47, 22, "V"},
    {48, 2, "B"},
    {49, 14, "N"},
    {50, 13, "M"},
    {51, 44, "comma"},
    {52, 46, "full stop"},
    {53, 47, "slash"},
    {57, 31, "Space"},
    {71, 82, "keypad 7 -> stick 1 left"},
    {72, 81, "keypad 8 -> stick 1 down"},
    {73, 83, "keypad 9 -> stick 1 right"},
    {76, 64, "keypad 5 -> stick 0 up"},
    {78, 84, "keypad + -> stick 1 fire"},
    {79, 66, "keypad 1 -> stick 0 left"},
    {80, 65, "keypad 2 -> stick 0 down"},
    {81, 67, "keypad 3 -> stick 0 right"},
    {96, 68, "keypad Enter -> stick 0 fire"},
    {98, 80, "keypad / -> stick 1 up"},
    {103, 54, "up arrow -> ^"},
    {105, 51, "left arrow -> <"},
    {106, 53, "right arrow -> >"},
    {108, 52, "down arrow -> v"},
};

TEST(KeyTranslation, EveryKeyOfTheDefaultMapReachesItsEmulatedKey) {
    for (const DefaultMapKey& key : defaultMapKeys) {
        const ScanCode scan = scanCodeFromEvdev(key.evdevCode);
        ASSERT_NE(scan.code, 0) << key.name;
        EXPECT_EQ(defaultKeyMap[pcKeyIndexOf(scan)], key.emuKeyCode) << key.name;
    }
}

TEST(KeyTranslation, KeysOutsideTheDefaultMapGetTheirSetOneCodes) {
    struct Case {
        int evdevCode;
        int code;
        bool extended;
        const char* name;
    };
    // The ones where evdev and set 1 part ways, plus keys the main window acts on.
    const Case cases[] = {
        {1, 0x01, false, "Escape"},       {15, 0x0F, false, "Tab"},       {26, 0x1A, false, "left bracket"},
        {40, 0x28, false, "apostrophe"},  {41, 0x29, false, "grave"},     {43, 0x2B, false, "backslash"},
        {54, 0x36, false, "right Shift"}, {55, 0x37, false, "keypad *"},  {56, 0x38, false, "left Alt"},
        {58, 0x3A, false, "Caps Lock"},   {59, 0x3B, false, "F1"},        {66, 0x42, false, "F8"},
        {67, 0x43, false, "F9"},          {68, 0x44, false, "F10"},       {69, 0x45, true, "Num Lock"},
        {70, 0x46, false, "Scroll Lock"}, {74, 0x4A, false, "keypad -"},  {75, 0x4B, false, "keypad 4"},
        {77, 0x4D, false, "keypad 6"},    {82, 0x52, false, "keypad 0"},  {83, 0x53, false, "keypad ."},
        {87, 0x57, false, "F11"},         {88, 0x58, false, "F12"},       {97, 0x1D, true, "right Ctrl"},
        {100, 0x38, true, "right Alt"},   {102, 0x47, true, "Home"},      {104, 0x49, true, "Page Up"},
        {107, 0x4F, true, "End"},         {109, 0x51, true, "Page Down"}, {110, 0x52, true, "Insert"},
        {111, 0x53, true, "Delete"},      {119, 0x45, false, "Pause"},
    };
    for (const Case& c : cases) {
        const ScanCode scan = scanCodeFromEvdev(c.evdevCode);
        EXPECT_EQ(scan.code, c.code) << c.name;
        EXPECT_EQ(scan.extended, c.extended) << c.name;
    }
}

TEST(KeyTranslation, NoTwoHostKeysShareAPcKey) {
    // A slip in the table would make two host keys act as one in the key map.
    std::map<int, int> hostKeyOfIndex;
    for (int evdevCode = 0; evdevCode < 1024; ++evdevCode) {
        const ScanCode scan = scanCodeFromEvdev(evdevCode);
        if (scan.code == 0) {
            EXPECT_FALSE(scan.extended) << "evdev " << evdevCode;
            continue;
        }
        EXPECT_LT(scan.code, 0x80) << "evdev " << evdevCode; // bit 7 is the break flag in set 1
        const auto [entry, added] = hostKeyOfIndex.emplace(keyWordOf(scan), evdevCode);
        EXPECT_TRUE(added) << "evdev " << evdevCode << " and " << entry->second;
    }
}

TEST(KeyTranslation, KeysWithoutASetOneCodeTranslateToNothing) {
    // 0 KEY_RESERVED, 84 unassigned, 113 KEY_MUTE, 240 KEY_UNKNOWN, then out of range.
    for (int evdevCode : {0, 84, 113, 240, 255, 256, 0x1000, -1, -255}) {
        const ScanCode scan = scanCodeFromEvdev(evdevCode);
        EXPECT_EQ(scan.code, 0) << "evdev " << evdevCode;
        EXPECT_FALSE(scan.extended) << "evdev " << evdevCode;
    }
}

TEST(KeyTranslation, RightShiftPressesTheEmulatedShift) {
    keyboard.keyMap = defaultKeyMap;
    keyboard.keyMatrix.fill(0xFF);
    const int keyWord = keyWordOf(scanCodeFromEvdev(54)); // KEY_RIGHTSHIFT
    EXPECT_EQ(keyEvent(keyWord, KeyAction::press), 6);
    EXPECT_EQ(keyboard.keyMatrix[6], 0x7F); // Shift: row 6, column 7
    keyEvent(keyWord, KeyAction::release);
    EXPECT_EQ(keyboard.keyMatrix[6], 0xFF);
}

TEST(WindowKeys, OnlyTheirOwnScanCodesAreTheWindowsKeys) {
    struct Case {
        int evdevCode;
        WindowKey key;
        const char* name;
    };
    const Case cases[] = {
        {119, WindowKey::pause, "Pause"},
        {1, WindowKey::programReset, "Escape"},
        {104, WindowKey::fullScreenOn, "Page Up"},
        {109, WindowKey::fullScreenOff, "Page Down"},
        {62, WindowKey::fastForwardSwitch, "F4"},
        {63, WindowKey::fastForward, "F5"}, // while held
        {64, WindowKey::rewind, "F6"},      // one second back
        {65, WindowKey::typingWay, "F7"},   // by character or by position
        {66, WindowKey::quickRestore, "F8"},
        {67, WindowKey::debugger, "F9"},
        {68, WindowKey::menu, "F10"},
        {87, WindowKey::quickSnapshot, "F11"},
        {88, WindowKey::quickScreenshot, "F12"},
        {70, WindowKey::hardReset, "Scroll Lock"},
    };
    std::map<int, WindowKey> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(windowKeyOf(scanCodeFromEvdev(c.evdevCode)), c.key) << c.name;
        expected[keyWordOf(scanCodeFromEvdev(c.evdevCode))] = c.key;
    }
    // Every other key is an ordinary one, among them those that share a code with a window
    // key: the keypad's 9 and 3 (Page Up and Page Down without Num Lock) and Num Lock (Pause).
    for (int evdevCode : {73, 81, 69})
        EXPECT_EQ(windowKeyOf(scanCodeFromEvdev(evdevCode)), WindowKey::none) << "evdev " << evdevCode;
    for (int code = 0; code < 0x80; ++code) {
        for (bool extended : {false, true}) {
            const ScanCode scan{static_cast<std::uint8_t>(code), extended};
            const auto found = expected.find(keyWordOf(scan));
            EXPECT_EQ(windowKeyOf(scan), found == expected.end() ? WindowKey::none : found->second)
                << "code " << code << " extended " << extended;
        }
    }
}

} // namespace
