// Interrupt entry and return, the internal timer's flags and interrupts, the periodic
// interrupt and the program reset.
#include "cpu/cpu6803.h"
#include "cpu/executor.h"
#include "cpu/interrupts.h"
#include "devices/keyboard.h"
#include "machine/board_reset.h"
#include "machine/slice.h"
#include "tests/machine_fixture.h"
#include <gtest/gtest.h>

namespace {
// Points the vector at $FFF0 + n of the mapped ROM at `handler`.
void setVector(int n, std::uint16_t handler) {
    memory.basicRom[0x1FF0 + n] = handler >> 8;
    memory.basicRom[0x1FF1 + n] = handler & 0xFF;
}
} // namespace

TEST(Interrupts, EntryStacksSevenBytesAndRtiRestores) {
    resetMachine(2);
    setVector(8, 0x2000);
    memory.memoryImage[0x2000] = 0x3B; // RTI
    cpu = Cpu6803{0x9A, 0xBC, 0x5678, 0x4FFF, 0x1234, 0xC0};
    requestInterrupt(8);
    const std::uint8_t stacked[] = {0x34, 0x12, 0x78, 0x56, 0x9A, 0xBC, 0xC0};
    for (int n = 0; n < 7; ++n)
        EXPECT_EQ(memory.memoryImage[0x4FFF - n], stacked[n]) << n;
    EXPECT_EQ(cpu.s, 0x4FF8);
    EXPECT_EQ(cpu.cc, 0xC0);
    EXPECT_EQ(cpu.pc, 0x2000);
    cpu.a = cpu.b = 0;
    cpu.x = 0;
    cpu.cc = 0xFF;
    EXPECT_EQ(executeInstruction(), 10);
    EXPECT_EQ(cpu.pc, 0x1234);
    EXPECT_EQ(cpu.x, 0x5678);
    EXPECT_EQ(cpu.a, 0x9A);
    EXPECT_EQ(cpu.b, 0xBC);
    EXPECT_EQ(cpu.cc, 0xC0);
    EXPECT_EQ(cpu.s, 0x4FFF);
}

TEST(Interrupts, MaskedPeriodicRequestIsDroppedButTheAccumulatorStillLosesAPeriod) {
    resetMachine(2);
    cpu.cc = 0xD0; // I set
    cpu.pc = 0x1000;
    timer.periodicIrqCycles = 19998;
    advanceTimers(4);
    EXPECT_EQ(timer.periodicIrqCycles, 2);
    EXPECT_EQ(cpu.pc, 0x1000);
    cpu.cc = 0xC0;
    timer.periodicIrqCycles = 19996;
    advanceTimers(4); // exactly 20000 is not past the period
    EXPECT_EQ(cpu.pc, 0x1000);
    advanceTimers(2);
    EXPECT_EQ(cpu.pc, readWord(0xFFF8));
    EXPECT_EQ(timer.periodicIrqCycles, 2);
}

TEST(Interrupts, CounterAfterProgramResetSetsFlagsWithoutInterrupts) {
    resetMachine(2);
    cpu.cc = 0xC0;
    cpu.pc = 0x1000;
    timer.timerControl = 0x80; // flags cleared by a read
    advanceTimers(6);
    EXPECT_EQ(timer.freeRunningCounter, 0xFFFE);
    EXPECT_EQ(timer.timerControl, 0x80);
    advanceTimers(1);
    EXPECT_EQ(timer.timerControl, 0x80 | timerBit::ocf);
    advanceTimers(1);
    EXPECT_EQ(timer.freeRunningCounter, 0x0000);
    EXPECT_EQ(timer.timerControl, 0xE0);
    EXPECT_EQ(cpu.pc, 0x1000); // enables clear: no request
}

TEST(Interrupts, CompareAndOverflowInOneCycleEnterBothOverflowOnTop) {
    resetMachine(2);
    setVector(2, 0x2200);
    setVector(4, 0x2400);
    cpu = Cpu6803{0, 0, 0, 0x4FFF, 0x1000, 0xC0};
    timer.freeRunningCounter = 0xFFFD;
    timer.outputCompare = 0x0000;
    timer.timerControl = 0x80 | timerBit::eoci | timerBit::etoi;
    advanceTimers(5);
    EXPECT_EQ(timer.freeRunningCounter, 0x0002);
    EXPECT_EQ(cpu.pc, 0x2200); // overflow handler runs first
    EXPECT_EQ(cpu.s, 0x4FFF - 14);
    EXPECT_EQ(readWord(0x4FFF - 8), 0x2400); // it returns into the compare handler
    EXPECT_EQ(readWord(0x4FFF - 1), 0x1000); // which returns to the program
}

TEST(Interrupts, CompareCrossedInsideAnSwiIsEnteredOnTopOfIt) {
    resetMachine(2);
    setVector(4, 0x2400);
    memory.basicRom[0x1FFA] = 0x23;
    memory.basicRom[0x1FFB] = 0x00;
    memory.memoryImage[0x1000] = 0x3F; // SWI
    cpu = Cpu6803{0, 0, 0, 0x4FFF, 0x1000, 0xC0};
    timer.freeRunningCounter = 0x0100;
    timer.outputCompare = 0x0105;
    timer.timerControl = 0x80 | timerBit::eoci;
    EXPECT_EQ(runSlice(1), SliceResult::budgetSpent);
    EXPECT_EQ(timer.freeRunningCounter, 0x010C);
    EXPECT_EQ(cpu.pc, 0x2400);
    EXPECT_EQ(readWord(0x4FFF - 8), 0x2300); // the SWI handler's first instruction
    EXPECT_EQ(readWord(0x4FFF - 1), 0x1001); // the SWI's return address
}

TEST(Interrupts, ProgramResetKeepsRegistersAndMemoryAndReleasesKeys) {
    resetMachine(2);
    cpu = Cpu6803{1, 2, 3, 4, 5, 0x00};
    memory.memoryImage[0x5000] = 0x42;
    keyboard.keyMatrix[0] = 0xFD;
    timer.periodicIrqCycles = 5;
    videoTiming.bandCounter = 7;
    videoTiming.bandCycles = 99;
    memory.soundLevel = 1;
    programReset();
    EXPECT_EQ(cpu.a, 1);
    EXPECT_EQ(cpu.b, 2);
    EXPECT_EQ(cpu.x, 3);
    EXPECT_EQ(cpu.s, 4);
    EXPECT_EQ(cpu.cc, 0xD0);
    EXPECT_EQ(cpu.pc, readWord(0xFFFE));
    EXPECT_EQ(memory.memoryImage[0x5000], 0x42);
    EXPECT_EQ(keyboard.keyMatrix[0], 0xFF);
    EXPECT_EQ(memory.soundLevel, 0);
    EXPECT_EQ(videoTiming.bandCounter, 0);
    EXPECT_EQ(videoTiming.bandCycles, 0);
    EXPECT_EQ(timer.periodicIrqCycles, 0);
    EXPECT_EQ(timer.freeRunningCounter, 0xFFF8);
    EXPECT_EQ(timer.outputCompare, 0xFFFF);
    EXPECT_EQ(timer.timerControl, 0xE0);
}
