// The keyboard simulation's feeder on a small stand-in for the ROM's keyboard routine:
// a loop calls the routine at $F886 (PSHX, PSHB, then $F888 waits) and stores each key it
// returns on the screen; the exit sequence stands at $F8CA (MC10) or $F8E6 (Alice, disk).
#include <gtest/gtest.h>
#include <fstream>
#include "app/emulation_tick.h"
#include "app/keyboard_simulation.h"
#include "app/settings.h"
#include "core/cpu6803.h"
#include "devices/sound.h"
#include "tests/host_recorder.h"
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"

namespace {

void put(std::uint16_t address, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes) memory.basicRom[(address++) & 0x1FFF] = byte;
}

void installKeyboardProgram(int machineType) {
    resetMachine(machineType);
    put(0xE000, {0xCE, 0x40, 0x00,   // LDX #$4000
                 0xBD, 0xF8, 0x86,   // JSR $F886
                 0xA7, 0x00,         // STAA 0,X
                 0x08,               // INX
                 0x20, 0xF8});       // BRA $E003
    put(0xF886, {0x3C, 0x37, 0x20, 0xFE}); // PSHX, PSHB, $F888: BRA $F888
    put(keyboardExitAddress(), {0x4D, 0x33, 0x38, 0x39}); // TSTA, PULB, PULX, RTS
    cpu.pc = 0xE000;
    cpu.s = 0x4FFF;
    keyboardSimulation.charsPerTick = 256;
}

std::string typedOnScreen(int count) {
    std::string text;
    for (int n = 0; n < count; ++n) text += static_cast<char>(memory.memoryImage[0x4000 + n]);
    return text;
}

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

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
        EXPECT_EQ(keyboardSimulation.simulationState, 1);
        EXPECT_EQ(typedOnScreen(10), "10 PRINT 1") << type;
        EXPECT_EQ(cpu.a, 13);
        EXPECT_EQ(hostRecorder.presentFrameCalls, 1);
        feedSimulation();
        EXPECT_EQ(typedOnScreen(14), "10 PRINT 1\rRUN");
        EXPECT_EQ(hostRecorder.presentFrameCalls, 2);
        feedSimulation(); // the end of the text: no refresh
        EXPECT_EQ(keyboardSimulation.simulationState, 0);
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
    while (keyboardSimulation.simulationState != 0 && ticks < 100) {
        emulationTick();
        ++ticks;
    }
    EXPECT_EQ(hostRecorder.presentFrameCalls, 15); // one per character sent
    EXPECT_EQ(ticks, 16);                           // and one that finds the end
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
    EXPECT_EQ(keyboardSimulation.simulationState, 1);
    EXPECT_EQ(keyboardSimulation.simulationReadPos, 0u);
    EXPECT_EQ(cpu.pc, 0xE000);
}

TEST(KeyboardSimulation, FileLoading) {
    TempFolder folder;
    installKeyboardProgram(2);
    keyboardSimulation.simulationFilePath = "missing.txt";
    loadSimulationFile();
    EXPECT_TRUE(keyboardSimulation.simulationText.empty());
    emulationTick(); // nothing loaded: the normal tick runs
    {
        std::ofstream("list.txt", std::ios::binary) << "AB\r\n";
    }
    keyboardSimulation.simulationFilePath = "list.txt";
    loadSimulationFile();
    ASSERT_EQ(keyboardSimulation.simulationState, 1);
    feedSimulation();
    EXPECT_EQ(typedOnScreen(2), "AB");
    EXPECT_EQ(cpu.a, 13);
}
