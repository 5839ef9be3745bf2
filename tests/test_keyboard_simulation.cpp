// The keyboard simulation's feeder on a small stand-in for the ROM's keyboard routine:
// a loop calls the routine at $F886 (PSHX, PSHB, then $F888 waits) and stores each key it
// returns on the screen; the exit sequence stands at $F8CA (MC10) or $F8E6 (Alice, disk).
#include "cpu/cpu6803.h"
#include "devices/sound.h"
#include "devices/tape_deck.h"
#include "emulator/emulation_tick.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/settings.h"
#include "recorder/host_recorder.h"
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

void put(std::uint16_t address, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes)
        memory.basicRom[(address++) & 0x1FFF] = byte;
}

void installKeyboardProgram(int machineType) {
    resetMachine(machineType);
    put(0xE000, {0xCE, 0x40, 0x00,                        // LDX #$4000
                 0xBD, 0xF8, 0x86,                        // JSR $F886
                 0xA7, 0x00,                              // STAA 0,X
                 0x08,                                    // INX
                 0x20, 0xF8});                            // BRA $E003
    put(0xF886, {0x3C, 0x37, 0x20, 0xFE});                // PSHX, PSHB, $F888: BRA $F888
    put(keyboardExitAddress(), {0x4D, 0x33, 0x38, 0x39}); // TSTA, PULB, PULX, RTS
    cpu.pc = 0xE000;
    cpu.s = 0x4FFF;
    keyboardSimulation.charsPerTick = 256;
}

std::string typedOnScreen(int count) {
    std::string text;
    for (int n = 0; n < count; ++n)
        text += static_cast<char>(memory.memoryImage[0x4000 + n]);
    return text;
}

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace

TEST(KeyboardSimulation, ExitAddressByMachineType) {
    const std::uint16_t expected[8] = {0xF8CA, 0xF8E6, 0xF8CA, 0xF8E6, 0xF8CA, 0xF8E6, 0xF8E6, 0xF8E6};
    for (int type = 0; type < 8; ++type) {
        settings.machineType = type;
        EXPECT_EQ(keyboardExitAddress(), expected[type]) << type;
    }
}

TEST(KeyboardSimulation, WholeLinesATickAtTheFastRate) {
    for (int type : {2, 3}) {
        installKeyboardProgram(type);
        startSimulationText(bytesOf("10 PRINT 1\r\nRUN\r\n"));
        // Each batch leaves the last character in A at the routine's exit; the program
        // stores it when it next runs.
        feedSimulation();
        EXPECT_EQ(keyboardSimulation.simulationState, SimulationState::waitingForTick);
        EXPECT_EQ(typedOnScreen(10), "10 PRINT 1") << type;
        EXPECT_EQ(cpu.a, 13);
        EXPECT_EQ(hostRecorder.presentFrameCalls, 1);
        feedSimulation();
        EXPECT_EQ(typedOnScreen(14), "10 PRINT 1\rRUN");
        EXPECT_EQ(hostRecorder.presentFrameCalls, 2);
        feedSimulation(); // the end of the text: no refresh
        EXPECT_EQ(keyboardSimulation.simulationState, SimulationState::idle);
        EXPECT_TRUE(keyboardSimulation.simulationText.empty());
        EXPECT_EQ(hostRecorder.presentFrameCalls, 2);
        emulationTick();
        EXPECT_EQ(typedOnScreen(15), "10 PRINT 1\rRUN\r");
        EXPECT_EQ(memory.memoryImage[0x400F], 0x00);
    }
}

TEST(KeyboardSimulation, OneCharacterATickSkipsControlCharacters) {
    installKeyboardProgram(2);
    keyboardSimulation.charsPerTick = 1;
    startSimulationText(bytesOf("10 PRINT 1\r\nRUN\r\n"));
    int ticks = 0;
    while (keyboardSimulation.simulationState != SimulationState::idle && ticks < 100) {
        emulationTick();
        ++ticks;
    }
    EXPECT_EQ(hostRecorder.presentFrameCalls, 15); // one per character sent
    EXPECT_EQ(ticks, 16);                          // and one that finds the end
    EXPECT_EQ(typedOnScreen(15), "10 PRINT 1\rRUN\r");
}

TEST(KeyboardSimulation, WorkByteZeroBytesAndTabs) {
    installKeyboardProgram(3);
    startSimulationText({0xE9, 0x09, 0x00, 0x41});
    keyboardSimulation.charsPerTick = 1;
    feedSimulation();
    EXPECT_EQ(cpu.a, 0xE9);
    EXPECT_EQ(memory.memoryImage[keyboardWorkByte], 0x69);
    feedSimulation(); // the tab is skipped, the zero byte became a space
    EXPECT_EQ(cpu.a, 0x20);
    feedSimulation();
    EXPECT_EQ(cpu.a, 0x41);
    EXPECT_EQ(memory.memoryImage[keyboardWorkByte], 0x0F);
}

TEST(KeyboardSimulation, AProgramThatNeverReadsTheKeyboardKeepsItsCharacter) {
    installKeyboardProgram(2);
    put(0xE000, {0x20, 0xFE}); // BRA $E000
    startSimulationText(bytesOf("A"));
    feedSimulation();
    EXPECT_EQ(keyboardSimulation.simulationState, SimulationState::waitingForTick);
    EXPECT_EQ(keyboardSimulation.simulationReadPos, 0u);
    EXPECT_EQ(cpu.pc, 0xE000);
}

TEST(KeyboardSimulation, FileLoading) {
    TempFolder folder;
    installKeyboardProgram(2);
    keyboardSimulation.simulationFilePath = "missing.txt";
    EXPECT_EQ(loadSimulationFile(), TextFileProblem::missing);
    EXPECT_TRUE(keyboardSimulation.simulationText.empty());
    emulationTick(); // nothing loaded: the normal tick runs
    { std::ofstream("list.txt", std::ios::binary) << "AB\r\n"; }
    keyboardSimulation.simulationFilePath = "list.txt";
    EXPECT_EQ(loadSimulationFile(), TextFileProblem::none);
    ASSERT_EQ(keyboardSimulation.simulationState, SimulationState::waitingForTick);
    feedSimulation();
    EXPECT_EQ(typedOnScreen(2), "AB");
    EXPECT_EQ(cpu.a, 13);
}

TEST(KeyboardSimulation, OnlyRegularFilesUpToTheBoundAreRead) {
    TempFolder folder;
    std::filesystem::create_directory("folder.txt");
    writeBytes("limit.txt", std::vector<std::uint8_t>(maxSimulationFileSize, 'A'));
    writeBytes("big.txt", std::vector<std::uint8_t>(2 * 1024 * 1024, 'A'));
    std::filesystem::create_symlink("limit.txt", "link.txt");
    const struct {
        const char* path;
        TextFileProblem problem;
        std::size_t size;
    } cases[] = {
        {"missing.txt", TextFileProblem::missing, 0},
        {"folder.txt", TextFileProblem::notRegularFile, 0},
        {"/dev/zero", TextFileProblem::notRegularFile, 0},
        {"big.txt", TextFileProblem::tooLarge, 0},
        {"limit.txt", TextFileProblem::none, maxSimulationFileSize},
        {"link.txt", TextFileProblem::none, maxSimulationFileSize}, // read through the link
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes{1, 2, 3};
        EXPECT_EQ(readSimulationFile(c.path, bytes), c.problem) << c.path;
        EXPECT_EQ(bytes.size(), c.size) << c.path;
    }
    EXPECT_EQ(textFileProblemText(TextFileProblem::tooLarge, "big.txt", 1),
              "The text file big.txt is larger than 1 MiB.");
    EXPECT_EQ(textFileProblemText(TextFileProblem::notRegularFile, "/dev/zero", 0),
              "Le fichier texte /dev/zero n'est pas un fichier ordinaire.");
}

TEST(KeyboardSimulation, ALineFeedAloneEndsALine) {
    const struct {
        const char* text;
        const char* loaded;
    } cases[] = {
        {"10 PRINT 1\nRUN\n", "10 PRINT 1\rRUN\r"},         // Linux
        {"10 PRINT 1\r\nRUN\r\n", "10 PRINT 1\r\nRUN\r\n"}, // CR LF stays one Enter
        {"A\rB", "A\rB"},
        {"\n\nA", "\r\rA"}, // empty lines are Enters too
    };
    for (const auto& c : cases) {
        startSimulationText(bytesOf(c.text));
        std::vector<std::uint8_t> expected = bytesOf(c.loaded);
        expected.push_back(0);
        EXPECT_EQ(keyboardSimulation.simulationText, expected) << c.text;
    }
    installKeyboardProgram(2);
    startSimulationText(bytesOf("10 PRINT 1\nRUN\n"));
    feedSimulation();
    EXPECT_EQ(typedOnScreen(10), "10 PRINT 1");
    EXPECT_EQ(cpu.a, 13); // the first line alone, ended by its Enter
}

TEST(KeyboardSimulation, TheFeederGoesThroughTheRomTraps) {
    installKeyboardProgram(2);
    // The program reads a tape byte through the ROM's byte input before each key; without
    // the trap, the routine at $FF14 would wait for cassette bits for ever.
    put(0xE000, {0xCE, 0x40, 0x00, // LDX #$4000
                 0xBD, 0xFF, 0x14, // JSR $FF14
                 0xB7, 0x41, 0x00, // STAA $4100
                 0xBD, 0xF8, 0x86, // JSR $F886
                 0xA7, 0x00,       // STAA 0,X
                 0x08,             // INX
                 0x20, 0xF2});     // BRA $E003
    put(0xFF14, {0x20, 0xFE});     // BRA *: the cassette's bit loop
    put(0xFF21, {0x39});           // RTS
    tapeDeck.tapeLoaded = true;
    tapeDeck.tapeImage = {0x42, 0x43, 0, 0};
    tapeDeck.tapeLength = 2;
    tapeDeck.tapeCapacity = 4;
    tapeDeck.tapePosition = 0;
    startSimulationText(bytesOf("XY"));
    feedSimulation();
    EXPECT_EQ(typedOnScreen(1), "X");
    EXPECT_EQ(memory.memoryImage[0x4100], 0x43); // both tape bytes were read
    EXPECT_EQ(tapeDeck.tapePosition, 2);
    EXPECT_FALSE(keyboardSimulation.waitingForKeyboardRoutine);
}

TEST(KeyboardSimulation, WhileTheProgramRunsTheTicksRunTheMachineUntilItReadsKeysAgain) {
    installKeyboardProgram(2);
    hostRecorder.playSoundAtOnce = true;
    // After each key, a delay of 300,000 instructions, longer than the feeder's bound.
    put(0xE000, {0xCE, 0x40, 0x00, // LDX #$4000
                 0xBD, 0xF8, 0x86, // JSR $F886
                 0xA7, 0x00,       // STAA 0,X
                 0x08,             // INX
                 0x3C,             // PSHX
                 0xC6, 0x03,       // LDAB #3
                 0xCE, 0xC3, 0x50, // LDX #50000
                 0x09,             // DEX
                 0x26, 0xFD,       // BNE back to DEX
                 0x5A,             // DECB
                 0x26, 0xF7,       // BNE back to LDX
                 0x38,             // PULX
                 0x20, 0xEB});     // BRA $E003
    keyboardSimulation.charsPerTick = 1;
    startSimulationText(bytesOf("AB"));
    emulationTick(); // "A" typed
    EXPECT_EQ(hostRecorder.soundBuffers.size(), 0u);
    emulationTick(); // the delay outlasts the bound: the tick runs the machine as usual
    EXPECT_TRUE(keyboardSimulation.waitingForKeyboardRoutine);
    EXPECT_EQ(keyboardSimulation.simulationState, SimulationState::waitingForTick);
    EXPECT_EQ(hostRecorder.soundBuffers.size(), 1u);
    EXPECT_EQ(typedOnScreen(1), "A");
    int ticks = 0;
    while (keyboardSimulation.simulationState != SimulationState::idle && ticks < 200) {
        emulationTick();
        ++ticks;
    }
    EXPECT_EQ(typedOnScreen(2), "AB");
    EXPECT_GT(hostRecorder.soundBuffers.size(), 5u); // the delay ran in normal ticks
    EXPECT_FALSE(keyboardSimulation.waitingForKeyboardRoutine);
}

// The feeder runs the machine through the slice: a program that reads the free-running
// counter between the keys it reads sees it advance by the cycles of its own loop, as on the
// machine (47 a turn: LDD 4, STD 5, INX 3, INX 3, BRA 3, JSR 6, PSHX 4, PSHB 3, then the
// exit sequence TSTA 2, PULB 4, PULX 5, RTS 5).
TEST(KeyboardSimulation, TheTimerRunsWhileTheTextIsTyped) {
    installKeyboardProgram(2);
    put(0xE000, {0xCE, 0x41, 0x00, // LDX #$4100
                 0xBD, 0xF8, 0x86, // JSR $F886
                 0xDC, 0x09,       // LDD $09: the free-running counter
                 0xED, 0x00,       // STD 0,X
                 0x08, 0x08,       // INX, INX
                 0x20, 0xF5});     // BRA $E003
    startSimulationText(bytesOf("ABCD"));
    feedSimulation(); // the program stores the counter after A, B and C
    const auto counterAt = [](int n) {
        return memory.memoryImage[0x4100 + 2 * n] << 8 | memory.memoryImage[0x4101 + 2 * n];
    };
    for (int n = 1; n < 3; ++n)
        EXPECT_EQ((counterAt(n) - counterAt(n - 1)) & 0xFFFF, 47) << n;
}
