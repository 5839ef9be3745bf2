// Typing by character without a window: the characters of both keyboards, every one of the
// MC-10's typed on the real ROM and read back from its screen, the free firmware's keys on
// each type, the rub-out, the timing of taps and held keys, and the text screen for the
// clipboard.
#include "cpu/bus.h"
#include "devices/keyboard.h"
#include "emulator/character_keys.h"
#include "emulator/character_typing.h"
#include "emulator/emulation_tick.h"
#include "emulator/screen_text.h"
#include "emulator/settings.h"
#include "machine/slice.h"
#include "recorder/host_recorder.h"
#include "tests/machine_fixture.h"
#include "video/screen_text.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

bool keyIsDown(int code) {
    return (keyboard.keyMatrix[code >> 3] & (1 << (code & 7))) == 0;
}

// The screen's text from the line after the last "OK" on, its rows joined.
std::string typedAfterPrompt() {
    const std::vector<std::string> lines = screenLines();
    int prompt = -1;
    for (int row = 0; row < 16; ++row)
        if (lines[row].rfind("OK", 0) == 0) prompt = row;
    std::string typed;
    for (int row = prompt + 1; row < 16; ++row)
        typed += lines[row];
    return typed;
}

void tick(int count) {
    for (int n = 0; n < count; ++n)
        emulationTick();
}

// Ticks until `code` is down, at most ten.
void tickUntilDown(int code) {
    for (int n = 0; n < 10 && !keyIsDown(code); ++n)
        emulationTick();
}

// A machine of `type` on the free firmware, its sound buffers played at once.
void startMachine(int type) {
    resetMachine(type);
    hostRecorder.playSoundAtOnce = true;
    clearCharacterTyping();
}

// Ticks until no typed key is down or waiting.
void runUntilTyped() {
    for (int n = 0; n < 1000 && (characterTyping.keyDown || characterTyping.queueCount > 0); ++n)
        emulationTick();
    ASSERT_FALSE(characterTyping.keyDown || characterTyping.queueCount > 0);
}

PcKeyPress textKey(const std::u32string& text, int keyWord = 0) {
    return PcKeyPress{.keyWord = keyWord,
                      .text = text,
                      .keyCharacter = 0,
                      .shift = false,
                      .control = false,
                      .backspace = false};
}

bool startMc10AtItsPrompt() {
    if (!resetMachineWithMc10Rom(2)) return false;
    hostRecorder.playSoundAtOnce = true;
    clearCharacterTyping();
    const std::uint64_t end = sliceClock.cyclesExecuted + 890000;
    while (sliceClock.cyclesExecuted < end)
        emulationTick();
    return true;
}

#define REQUIRE_MC10_ROM()                                                                                   \
    if (!startMc10AtItsPrompt()) GTEST_SKIP() << "mc10.rom not found in " << testRomFolder() << "; skipping"

TEST(CharacterKeys, FollowEachMachinesLegends) {
    constexpr int none = notEmulated;
    const struct {
        char32_t character;
        int mc10Code;
        bool mc10Shift;
        int aliceCode;
        bool aliceShift;
    } cases[] = {
        {'A', 1, false, 17, false},      {'a', 1, false, 17, false},       {'Q', 17, false, 1, false},
        {'W', 23, false, 26, false},     {'Z', 26, false, 23, false},      {'M', 13, false, 43, false},
        {';', 43, false, 47, false},     {'/', 47, false, 13, false},      {'+', 43, true, 47, true},
        {'?', 47, true, 13, true},       {'"', 34, true, 34, true},        {'@', 0, false, 0, false},
        {' ', 31, false, 31, false},     {'0', 32, false, 32, false},      {'=', 45, true, 45, true},
        {'<', 44, true, 44, true},       {'*', 42, true, 42, true},        {'{', none, false, none, false},
        {'_', none, false, none, false}, {U'é', none, false, none, false}, {'\r', none, false, none, false},
    };
    for (const auto& c : cases) {
        const MachineKey mc10 = machineKeyOfCharacter(c.character, 2);
        const MachineKey alice = machineKeyOfCharacter(c.character, 3);
        EXPECT_EQ(mc10.code, c.mc10Code) << static_cast<int>(c.character);
        EXPECT_EQ(alice.code, c.aliceCode) << static_cast<int>(c.character);
        if (c.mc10Code != none) {
            EXPECT_EQ(mc10.shift, c.mc10Shift) << static_cast<int>(c.character);
        }
        if (c.aliceCode != none) {
            EXPECT_EQ(alice.shift, c.aliceShift) << static_cast<int>(c.character);
        }
        EXPECT_FALSE(mc10.control || alice.control) << static_cast<int>(c.character);
    }
    // The ROM's own combinations, with Ctrl.
    const MachineKey caret = machineKeyOfCharacter('^', 2);
    EXPECT_EQ(caret.code, 23);
    EXPECT_TRUE(caret.control && !caret.shift);
    EXPECT_EQ(machineKeyOfCharacter('^', 3).code, none);
    for (int type : {2, 3}) {
        const MachineKey rubOut = rubOutKey(type);
        EXPECT_EQ(rubOut.code, 1);
        EXPECT_TRUE(rubOut.control && !rubOut.shift);
    }
}

TEST(CharacterKeys, ADroppedCharacterIsNamedWithTheMachine) {
    EXPECT_EQ(droppedCharacterText('{', 2, 1), "The MC10 keyboard has no key for \"{\": character dropped");
    EXPECT_EQ(droppedCharacterText(U'€', 3, 0),
              "Le clavier Alice n'a pas de touche pour « € » : caractère ignoré");
}

// The free firmware reads the keys with the legends of the machine it runs on, as typing by
// character does: the letters and signs whose places differ between the two keyboards come
// out as typed on every type, the MC-10 disk machine included.
TEST(CharacterTypingOnTheFreeFirmware, EachTypeShowsTheCharactersTyped) {
    for (int type : {2, 3, 6, 7}) {
        SCOPED_TRACE(type);
        startMachine(type);
        tick(40); // to the monitor's prompt
        for (const char32_t c : std::u32string(U"QAZWM;/")) {
            EXPECT_TRUE(pressKeyByCharacter(textKey(std::u32string(1, c))).empty());
            runUntilTyped();
        }
        tick(3);
        std::string line;
        for (const std::string& shown : screenLines())
            if (shown.rfind(">", 0) == 0) line = shown.substr(0, 8);
        EXPECT_EQ(line, ">QAZWM;/");
    }
}

// Every printable ASCII character that the MC-10's table types, typed on the real ROM, one
// tap each: the screen shows each one as itself (letters in capitals, no semigraphic cell).
TEST(CharacterTypingOnTheMc10Rom, EveryCharacterOfTheTableComesOutOnTheScreen) {
    REQUIRE_MC10_ROM();
    std::string expected;
    std::vector<char32_t> typed;
    for (char32_t c = 0x20; c < 0x7F; ++c) {
        if (machineKeyOfCharacter(c, 2).code == notEmulated) continue;
        typed.push_back(c);
        expected += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    // The letters, digits, space and the signs of the legends, and the ROM's '^'; the
    // lower-case letters count twice.
    ASSERT_EQ(expected.size(), 26u * 2 + 10 + 1 + 7 + 15 + 1);
    // In pieces of whole lines, so that no line of input grows too long for the ROM.
    for (std::size_t start = 0; start < typed.size(); start += 30) {
        SCOPED_TRACE(start);
        const std::size_t end = std::min(typed.size(), start + 30);
        for (std::size_t n = start; n < end; ++n) {
            EXPECT_TRUE(pressKeyByCharacter(textKey(std::u32string(1, typed[n]))).empty());
            runUntilTyped();
        }
        tick(3);
        const std::string screen = typedAfterPrompt();
        EXPECT_EQ(screen.substr(0, end - start), expected.substr(start, end - start)) << screen;
        // No semigraphic cell stands for a sign (the screen's '#' reads the same as a '#' sign).
        int row = 0;
        for (int r = 0; r < 16; ++r)
            if (screenLines()[r].rfind("OK", 0) == 0) row = r + 1;
        for (std::size_t n = 0; n < end - start; ++n)
            EXPECT_EQ(memory.memoryImage[0x4000 + row * 32 + static_cast<int>(n)] & 0x80, 0) << n;
        // ENTER ends the line; the ROM answers with an error or nothing, then "OK".
        EXPECT_TRUE(pressKeyByCharacter(textKey(U"\r", 0x1C)).empty());
        releaseKeyByCharacter(0x1C);
        runUntilTyped();
        tick(10);
    }
}

// Backspace rubs out the last character on the real ROM: PRINT 123, Backspace, ENTER prints 12.
TEST(CharacterTypingOnTheMc10Rom, BackspaceRubsOutTheLastCharacter) {
    REQUIRE_MC10_ROM();
    for (const char32_t c : std::u32string(U"PRINT 123")) {
        pressKeyByCharacter(textKey(std::u32string(1, c)));
        runUntilTyped();
    }
    PcKeyPress backspace = textKey(U"\b", 0x0E);
    backspace.backspace = true;
    pressKeyByCharacter(backspace);
    releaseKeyByCharacter(0x0E);
    runUntilTyped();
    tick(2);
    EXPECT_EQ(typedAfterPrompt().substr(0, 8), "PRINT 12");
    EXPECT_NE(typedAfterPrompt()[8], '3');
    pressKeyByCharacter(textKey(U"\r", 0x1C));
    releaseKeyByCharacter(0x1C);
    runUntilTyped();
    tick(10);
    const std::vector<std::string> lines = screenLines();
    int command = -1;
    for (int row = 0; row < 16; ++row)
        if (lines[row].rfind("PRINT 12", 0) == 0) command = row;
    ASSERT_GE(command, 0) << screenText();
    EXPECT_EQ(lines[command + 1].substr(0, 4), " 12 ") << screenText();
}

// A tap (press and release at once) stays down for minimumHoldCycles, and the same key typed
// again waits minimumReleaseCycles with no key down: both are seen, and the machine's Shift is
// down exactly with the signs that need it.
TEST(CharacterTyping, TapsAreHeldAndSpacedOutInEmulatedCycles) {
    startMachine(2);
    const std::uint64_t start = sliceClock.cyclesExecuted;
    pressKeyByCharacter(textKey(U"\"", 0x28)); // the US apostrophe key with Shift: the MC10's Shift+2
    releaseKeyByCharacter(0x28);
    pressKeyByCharacter(textKey(U"2", 0x03));
    releaseKeyByCharacter(0x03);
    EXPECT_TRUE(keyIsDown(34) && keyIsDown(shiftKeyCode));
    std::uint64_t shiftedUp = 0, plainDown = 0, plainUp = 0;
    for (int n = 0; n < 200 && plainUp == 0; ++n) {
        emulationTick();
        if (!shiftedUp && !keyIsDown(34)) shiftedUp = sliceClock.cyclesExecuted;
        if (shiftedUp && !plainDown && keyIsDown(34)) {
            plainDown = sliceClock.cyclesExecuted;
            EXPECT_FALSE(keyIsDown(shiftKeyCode)); // the same key, now without Shift
        }
        if (plainDown && !plainUp && !keyIsDown(34)) plainUp = sliceClock.cyclesExecuted;
    }
    ASSERT_NE(plainUp, 0u);
    EXPECT_GE(shiftedUp - start, static_cast<std::uint64_t>(minimumHoldCycles));
    EXPECT_GE(plainDown - shiftedUp, static_cast<std::uint64_t>(minimumReleaseCycles));
    EXPECT_GE(plainUp - plainDown, static_cast<std::uint64_t>(minimumHoldCycles));
    EXPECT_EQ(keyboard.keyMatrix[6], 0xFF); // Shift and Ctrl up again
}

// A held PC key keeps its machine key down as long as it is held, here for a second of the
// machine's time; the PC's own Shift never reaches the matrix.
TEST(CharacterTyping, AHeldKeyStaysDownUntilItsRelease) {
    startMachine(2);
    PcKeyPress shift = textKey(U"", 0x2A);
    pressKeyByCharacter(shift);
    PcKeyPress a = textKey(U"A", 0x1E);
    a.shift = true;
    pressKeyByCharacter(a);
    const std::uint64_t end = sliceClock.cyclesExecuted + 890000;
    while (sliceClock.cyclesExecuted < end) {
        ASSERT_TRUE(keyIsDown(1));
        ASSERT_FALSE(keyIsDown(shiftKeyCode));
        emulationTick();
    }
    releaseKeyByCharacter(0x1E);
    EXPECT_FALSE(keyIsDown(1)); // held long enough: up at once
    releaseKeyByCharacter(0x2A);
    EXPECT_EQ(keyboard.keyMatrix,
              (std::array<std::uint8_t, 16>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// The keys that keep their key map entry: Enter, space, Break (Shift+Backspace), the arrows go
// down while held; the joystick keys act at once; Ctrl with a letter gives the machine's Ctrl.
TEST(CharacterTyping, PlaceKeysJoysticksAndCtrlChords) {
    startMachine(3); // the Alice
    const struct {
        int keyWord;
        bool shift;
        int code;
    } placeKeys[] = {
        {0x1C, false, 30}, {0x39, false, 31}, {0x0E, true, 50}, {0x148, false, 54}, {0x14B, false, 51}};
    for (const auto& k : placeKeys) {
        PcKeyPress press = textKey(U"", k.keyWord);
        press.shift = k.shift;
        press.backspace = k.keyWord == 0x0E;
        pressKeyByCharacter(press);
        tickUntilDown(k.code);
        EXPECT_TRUE(keyIsDown(k.code)) << k.keyWord;
        EXPECT_FALSE(keyIsDown(shiftKeyCode)) << k.keyWord;
        releaseKeyByCharacter(k.keyWord);
        runUntilTyped();
        EXPECT_FALSE(keyIsDown(k.code)) << k.keyWord;
    }
    pressKeyByCharacter(textKey(U"5", 0x4C)); // keypad 5: stick 0 up, whatever its text
    EXPECT_EQ(keyboard.keyMatrix[8], 0xFE);
    releaseKeyByCharacter(0x4C);
    EXPECT_EQ(keyboard.keyMatrix[8], 0xFF);
    // Ctrl with the key that the PC's layout calls A: the Alice's A key (code 17) with Ctrl.
    PcKeyPress chord = textKey(U"\x01", 0x10);
    chord.control = true;
    chord.keyCharacter = 'A';
    pressKeyByCharacter(chord);
    tickUntilDown(17);
    EXPECT_TRUE(keyIsDown(17) && keyIsDown(controlKeyCode));
    releaseKeyByCharacter(0x10);
    runUntilTyped();
    EXPECT_EQ(keyboard.keyMatrix[6], 0xFF);
    // A character without a key is dropped and reported; nothing goes down.
    EXPECT_EQ(pressKeyByCharacter(textKey(U"{", 0x1A)), U"{");
    EXPECT_FALSE(characterTyping.keyDown || characterTyping.queueCount > 0);
}

TEST(ScreenText, SixteenLinesWithLowerCaseInverseLettersAndSemigraphicStandIns) {
    startMachine(2);
    for (int cell = 0; cell < 512; ++cell)
        memory.memoryImage[0x4000 + cell] = 0x60; // spaces
    const std::uint8_t first[] = {0x48, 0x49, 0x60, 0x08, 0x09, 0x60, 0x8F, 0x71, 0x60, 0x60};
    std::copy(std::begin(first), std::end(first), memory.memoryImage.begin() + 0x4000);
    memory.memoryImage[0x4000 + 15 * 32 + 31] = 0x41; // the last cell
    const std::string text = screenText();
    EXPECT_EQ(text, "HI hi #1\n" + std::string(14, '\n') + std::string(31, ' ') + "A\n");
}

} // namespace
