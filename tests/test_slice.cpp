// The emulation slice (budget, traps, bands and frames, undefined opcodes) and the hard
// reset (ROM choice and patches, stack on the disk types, pause kept, missing ROMs told).
#include "cpu/cpu6803.h"
#include "cpu/executor.h"
#include "cpu/interrupts.h"
#include "devices/tape_deck.h"
#include "emulator/power_on.h"
#include "emulator/rom_files.h"
#include "emulator/settings.h"
#include "machine/board_reset.h"
#include "machine/rom_images.h"
#include "machine/run_control.h"
#include "machine/slice.h"
#include "recorder/host_recorder.h"
#include "tests/machine_fixture.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {
// A BRA to itself at $1000: 3 cycles an instruction, forever.
void idleLoopAt1000() {
    memory.memoryImage[0x1000] = 0x20;
    memory.memoryImage[0x1001] = 0xFE;
    cpu.pc = 0x1000;
}
} // namespace

TEST(Slice, EmptyBudgetRunsNothing) {
    resetMachine(2);
    idleLoopAt1000();
    for (int budget : {0, -5}) {
        EXPECT_EQ(runSlice(budget), SliceResult::budgetSpent);
        EXPECT_EQ(cpu.pc, 0x1000);
        EXPECT_EQ(timer.freeRunningCounter, 0xFFF8);
    }
    EXPECT_EQ(runSlice(1), SliceResult::budgetSpent); // one whole instruction
    EXPECT_EQ(timer.freeRunningCounter, 0xFFFB);
    EXPECT_EQ(runSlice(7), SliceResult::budgetSpent); // 3 instructions: 9 cycles reach the budget of 7
    EXPECT_EQ(timer.freeRunningCounter, 0x0004);
}

TEST(Slice, LeaderSyncIsSkippedToItsReturn) {
    resetMachine(2);
    memory.basicRom[0xFF6A - 0xE000] = 0x39; // RTS
    cpu.s = 0x4FFD;
    memory.memoryImage[0x4FFE] = 0x12;
    memory.memoryImage[0x4FFF] = 0x34;
    cpu.pc = 0xFF4E;
    EXPECT_EQ(runSlice(1), SliceResult::budgetSpent);
    EXPECT_EQ(cpu.pc, 0x1234);
    EXPECT_EQ(cpu.s, 0x4FFF);
}

TEST(Slice, DiskAddressesAreOrdinaryCodeOnPlainTypes) {
    resetMachine(2);
    memory.memoryImage[0x08E6] = 0x86; // LDAA #$5A
    memory.memoryImage[0x08E7] = 0x5A;
    cpu.pc = 0x08E6;
    EXPECT_EQ(runSlice(1), SliceResult::budgetSpent);
    EXPECT_EQ(cpu.a, 0x5A);
    EXPECT_EQ(cpu.pc, 0x08E8);
}

TEST(Slice, UndefinedOpcodeEndsTheSliceBeforeTimersAndBandsSeeIt) {
    resetMachine(2);
    memory.memoryImage[0x1000] = 0x01; // NOP, 2 cycles
    memory.memoryImage[0x1001] = 0x00; // undefined
    memory.memoryImage[0x1002] = 0x01;
    cpu.pc = 0x1000;
    EXPECT_EQ(runSlice(100), SliceResult::illegalOpcode);
    EXPECT_EQ(cpu.pc, 0x1002);
    EXPECT_EQ(sliceClock.illegalOpcodeAddress, 0x1001);
    EXPECT_EQ(videoTiming.bandCycles, 2);
    EXPECT_EQ(timer.periodicIrqCycles, 2);
    EXPECT_EQ(timer.freeRunningCounter, 0xFFFA);
    EXPECT_EQ(runSlice(1), SliceResult::budgetSpent); // goes on after the opcode
    EXPECT_EQ(cpu.pc, 0x1003);
}

TEST(Slice, BandsEvery3200CyclesAndAFrameAfterBand25) {
    resetMachine(2);
    idleLoopAt1000();
    videoTiming.bandCycles = 3197;
    runSlice(1); // exactly 3200: nothing drawn yet
    EXPECT_EQ(videoTiming.bandCycles, 3200);
    EXPECT_EQ(videoTiming.bandCounter, 0);
    runSlice(1);
    EXPECT_EQ(videoTiming.bandCycles, 3);
    EXPECT_EQ(videoTiming.bandCounter, 1);
    videoTiming.bandCounter = 25;
    videoTiming.bandCycles = 3200;
    runSlice(1);
    EXPECT_EQ(videoTiming.bandCounter, 0);
    EXPECT_EQ(hostRecorder.presentFrameCalls, 1);
    EXPECT_EQ(hostRecorder.updateStatusBarCalls, 1);
    runSlice(83200 - 3); // 26 more bands
    EXPECT_EQ(hostRecorder.presentFrameCalls, 2);
    EXPECT_EQ(videoTiming.bandCounter, 0);
}

TEST(Slice, HardResetPatchesRomsAndSetsTheDiskStack) {
    for (int type = 0; type < 8; ++type) {
        resetMachine(type);
        EXPECT_EQ(readByte(0xFEC6), 0x4D) << type;
        EXPECT_EQ(readByte(0xFEC7), 0x01) << type;
        EXPECT_EQ(readByte(0xDEC6), 0x4D) << type;
    }
    cpu.s = 0x1234;
    resetMachine(7);
    EXPECT_EQ(cpu.s, 0xBD1F);
    EXPECT_EQ(readByte(0x0AD0), 0x21);
    EXPECT_EQ(readByte(0x0AE5), 0x20);
    cpu.s = 0x1234;
    settings.machineType = 3;
    hardReset();
    EXPECT_EQ(cpu.s, 0x1234);
    EXPECT_EQ(cpu.pc, 0xE000); // the firmware's reset entry
}

TEST(Slice, HardResetMapsTheTypesRom) {
    useFirmwareImages();
    roms.image[mc10BasicRomId][0x10] = 0x01;
    roms.image[aliceBasicRomId][0x10] = 0x02;
    roms.image[diskBasicRomId][0x10] = 0x03;
    const std::uint8_t expected[8] = {1, 2, 1, 2, 1, 2, 3, 3};
    for (int type = 0; type < 8; ++type) {
        resetMachineKeepingRoms(type);
        EXPECT_EQ(readByte(0xE010), expected[type]) << type;
    }
}

// The slice fetches instructions straight from the pages it mapped; a hard reset to a type
// with another memory map between two slices must be seen: $1000 is RAM on type 2 and the
// low ROM on the disk types.
TEST(Slice, AHardResetToAnotherMapChangesWhereInstructionsComeFrom) {
    resetMachine(2);
    idleLoopAt1000();
    EXPECT_EQ(runSlice(30), SliceResult::budgetSpent);
    EXPECT_EQ(cpu.pc, 0x1000);
    settings.machineType = 6;
    hardReset();
    idleLoopAt1000();             // in RAM, now hidden under the low ROM
    memory.lowRom[0x1000] = 0x86; // LDAA #$77
    memory.lowRom[0x1001] = 0x77;
    EXPECT_EQ(runSlice(1), SliceResult::budgetSpent);
    EXPECT_EQ(cpu.a, 0x77);
    EXPECT_EQ(cpu.pc, 0x1002);
}

TEST(Slice, HardResetKeepsThePauseStateAndReportsPlaceholders) {
    resetMachine(6);
    setPaused(true);
    hostRecorder = HostRecorder{};
    romFiles.missingSeen = -1; // told at the power-on: told again as at the start of a run
    hardReset();
    EXPECT_EQ(runControl.paused, 1);
    ASSERT_EQ(hostRecorder.romReports.size(), 2u);
    EXPECT_EQ(hostRecorder.romReports[0].fileName, "diskbasic.rom");
    EXPECT_EQ(hostRecorder.romReports[1].fileName, "disklow.rom");
    EXPECT_EQ(hostRecorder.updateStatusBarCalls, 1);
    setPaused(false);
    hardReset();
    EXPECT_EQ(runControl.paused, 0);
    runControl.debuggerOpen = true; // pause requests ignored, the reset still completes
    cpu.pc = 0;
    hardReset();
    EXPECT_EQ(cpu.pc, 0xE000);
    EXPECT_EQ(runControl.paused, 0);
    runControl.debuggerOpen = false;
}

namespace {

struct MachineState {
    Cpu6803 cpu;
    Timer6803 timer;
    int bandCycles, bandCounter, frames;
    std::array<std::uint8_t, memoryImageSize> memoryImage;
};

MachineState captureState() {
    return {cpu,
            timer,
            videoTiming.bandCycles,
            videoTiming.bandCounter,
            hostRecorder.presentFrameCalls,
            memory.memoryImage};
}

void put(std::uint16_t address, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes) {
        if (address >= 0xE000)
            memory.basicRom[address - 0xE000] = byte;
        else
            memory.memoryImage[address] = byte;
        ++address;
    }
}

// A program that keeps reading the counter, moves the compare value, and takes the
// periodic, compare and overflow interrupts (the periodic handler presets the counter).
void loadTimerProgram() {
    resetMachine(2);
    put(0x1000, {0x0E,                                 // CLI
                 0x86, 0x0C, 0x97, 0x08,               // LDAA #$0C, STAA $08: compare and overflow enabled
                 0xCE, 0x20, 0x00,                     // LDX #$2000
                 0x96, 0x09, 0xD6, 0x0A,               // $1008: LDAA $09, LDAB $0A
                 0xED, 0x00, 0x08, 0x08,               // STD 0,X; INX; INX
                 0x8C, 0x30, 0x00,                     // CPX #$3000
                 0x26, 0x03,                           // BNE $1018
                 0xCE, 0x20, 0x00,                     // LDX #$2000
                 0xDC, 0x09,                           // $1018: LDD $09
                 0xC3, 0x00, 0x20,                     // ADDD #$0020
                 0xDD, 0x0B,                           // STD $0B
                 0x7C, 0x01, 0x00,                     // INC $0100
                 0x20, 0xE4});                         // BRA $1008
    put(0x1100, {0x97, 0x09, 0x7C, 0x01, 0x01, 0x3B}); // periodic: STAA $09, INC $0101, RTI
    put(0x1110, {0x96, 0x08, 0x7C, 0x01, 0x02, 0x3B}); // compare: LDAA $08, INC $0102, RTI
    put(0x1120, {0x96, 0x08, 0x7C, 0x01, 0x03, 0x3B}); // overflow: LDAA $08, INC $0103, RTI
    put(0xFFF8, {0x11, 0x00});
    put(0xFFF4, {0x11, 0x10});
    put(0xFFF2, {0x11, 0x20});
    cpu.pc = 0x1000;
    cpu.s = 0x4FFF;
}

// Delay loops of `DEX; BNE *-1` (which the slice may take many turns at a time) whose
// counts come from the free-running counter, so that they end anywhere, start at X = 0
// now and then, and are cut by every kind of interrupt; each handler keeps the X it met.
void loadDelayLoopProgram() {
    resetMachine(2);
    put(0x1000, {0x0E,                         // CLI
                 0x86, 0x0C, 0x97, 0x08,       // LDAA #$0C, STAA $08: compare and overflow enabled
                 0xDE, 0x09,                   // $1005: LDX $09
                 0x09, 0x26, 0xFD,             // $1007: DEX, BNE $1007
                 0x7C, 0x01, 0x00,             // INC $0100
                 0xDC, 0x09,                   // LDD $09
                 0xC3, 0x00, 0x40,             // ADDD #$0040
                 0xDD, 0x0B,                   // STD $0B
                 0x20, 0xEF});                 // BRA $1005
    put(0x1100, {0xFF, 0x01, 0x04, 0x97, 0x09, // periodic: STX $0104, STAA $09,
                 0x7C, 0x01, 0x01, 0x3B});     //   INC $0101, RTI
    put(0x1110, {0xFF, 0x01, 0x06, 0x96, 0x08, // compare: STX $0106, LDAA $08,
                 0x7C, 0x01, 0x02, 0x3B});     //   INC $0102, RTI
    put(0x1120, {0xFF, 0x01, 0x08, 0x96, 0x08, // overflow: STX $0108, LDAA $08,
                 0x7C, 0x01, 0x03, 0x3B});     //   INC $0103, RTI
    put(0xFFF8, {0x11, 0x00});
    put(0xFFF4, {0x11, 0x10});
    put(0xFFF2, {0x11, 0x20});
    cpu.pc = 0x1000;
    cpu.s = 0x4FFF;
}

// Code that runs on across page boundaries, out of the RAM into the ROM's mirror and its
// trap pages and back, and in page 0 (code that changes its own operand, as the BASIC ROM's
// character fetch does, and code at the first address of page 0 read without side effects),
// while it moves the compare value (which makes the slice look at its countdown again in
// the middle of a run of pages) and the interrupts come: wherever the slice's loop fetches
// from, it must find the bytes that readByte gives.
void loadPageCrossingProgram() {
    loadTimerProgram();                              // its interrupt handlers and vectors
    put(0x1000, {0x0E,                               // CLI
                 0x86, 0x0C, 0x97, 0x08,             // LDAA #$0C, STAA $08: compare and overflow enabled
                 0xCE, 0x00, 0x00,                   // LDX #$0000
                 0x7E, 0x12, 0xF0});                 // JMP $12F0
    put(0x12F0, {0xDC, 0x09,                         // $12F0: LDD $09
                 0xC3, 0x00, 0x30,                   // ADDD #$0030
                 0xDD, 0x0B,                         // STD $0B
                 0x08, 0x01, 0x01, 0x01, 0x01, 0x01, // INX, NOPs up to $12FC
                 0x86, 0x5A,                         // $12FD: LDAA #$5A
                 0xC6, 0xA5,                         // $12FF: LDAB #$A5, its operand on the next page
                 0x7C, 0x01, 0x00,                   // $1301: INC $0100
                 0xBD, 0xDF, 0xFE,                   // JSR $DFFE: the mirror's last bytes, then $E000
                 0xBD, 0xF8, 0xFE,                   // JSR $F8FE: on into the trap page $F9
                 0xBD, 0x00, 0xF0,                   // JSR $00F0: the internal RAM
                 0xBD, 0x00, 0x10,                   // JSR $0010: page 0's first plain address
                 0x20, 0xDE});                       // BRA $12F0, back over the page boundary
    put(0xFFFE, {0x01, 0x01});                       // $DFFE in the mirror: NOP, NOP, then on at $E000
    put(0xE000, {0x39});                             // RTS
    put(0xF8FE, {0x01, 0x01});                       // NOP, NOP, then on at $F900
    put(0xF900, {0x39});                             // RTS
    put(0x00F0, {0x7C, 0x00, 0xF5,                   // $00F0: INC $00F5, the next operand's low byte
                 0xB6, 0x13, 0x00,                   // $00F3: LDAA $1300 (then $1301, ...)
                 0x97, 0xE0, 0x39});                 // STAA $E0, RTS
    put(0x0010, {0x01, 0x39});                       // NOP, RTS
}

} // namespace

// Inside a slice the counters are advanced only at events (and delay loops may run many
// turns at once); the result must be exactly that of applying the per-instruction rules
// after every instruction.
class SliceRules : public ::testing::TestWithParam<void (*)()> {};

TEST_P(SliceRules, MatchesThePerInstructionRules) {
    constexpr int cycles = 400000;
    const auto loadProgram = GetParam();
    loadProgram();
    int spent = 0;
    while (spent < cycles) {
        const int c = executeInstruction();
        ASSERT_GT(c, 0);
        spent += c;
        advanceTimers(c);
        videoTiming.bandCycles += c;
        if (videoTiming.bandCycles > cyclesPerBand) {
            videoTiming.bandCycles -= cyclesPerBand;
            if (++videoTiming.bandCounter >= bandsPerFrame) {
                videoTiming.bandCounter = 0;
                ++hostRecorder.presentFrameCalls;
            }
        }
    }
    const MachineState expected = captureState();
    EXPECT_GT(memory.memoryImage[0x0101], 0); // every kind of interrupt was taken
    EXPECT_GT(memory.memoryImage[0x0102], 0);
    EXPECT_GT(memory.memoryImage[0x0103], 0);

    for (int sliceBudget : {cycles, 40, 1}) {
        loadProgram();
        for (int run = 0; run < cycles;) {
            const std::uint64_t before = sliceClock.cyclesExecuted;
            ASSERT_EQ(runSlice(std::min(sliceBudget, cycles - run)), SliceResult::budgetSpent);
            run += static_cast<int>(sliceClock.cyclesExecuted - before);
        }
        const MachineState actual = captureState();
        EXPECT_EQ(std::memcmp(&actual.cpu, &expected.cpu, sizeof(Cpu6803)), 0) << sliceBudget;
        EXPECT_EQ(actual.timer.freeRunningCounter, expected.timer.freeRunningCounter) << sliceBudget;
        EXPECT_EQ(actual.timer.outputCompare, expected.timer.outputCompare) << sliceBudget;
        EXPECT_EQ(actual.timer.timerControl, expected.timer.timerControl) << sliceBudget;
        EXPECT_EQ(actual.timer.periodicIrqCycles, expected.timer.periodicIrqCycles) << sliceBudget;
        EXPECT_EQ(actual.bandCycles, expected.bandCycles) << sliceBudget;
        EXPECT_EQ(actual.bandCounter, expected.bandCounter) << sliceBudget;
        EXPECT_EQ(actual.frames, expected.frames) << sliceBudget;
        EXPECT_TRUE(actual.memoryImage == expected.memoryImage) << sliceBudget;
    }
}

std::string sliceRulesProgramName(const ::testing::TestParamInfo<void (*)()>& info) {
    static const char* const names[] = {"TimerProgram", "DelayLoopProgram", "PageCrossingProgram"};
    return names[info.index];
}
INSTANTIATE_TEST_SUITE_P(Slice, SliceRules,
                         ::testing::Values(&loadTimerProgram, &loadDelayLoopProgram,
                                           &loadPageCrossingProgram),
                         sliceRulesProgramName);

namespace {
// A tape of two bytes in the deck, at its start.
void loadTwoByteTape() {
    tapeDeck.tapeLoaded = true;
    tapeDeck.tapeImage = {0x42, 0x43, 0, 0};
    tapeDeck.tapeLength = 2;
    tapeDeck.tapeCapacity = 4;
    tapeDeck.tapePosition = 0;
}
// The byte input at $FF14 run once on the machine as it stands, called from $1234; whether
// the trap gave the tape's byte (A = $42 and back at the caller).
bool tapeByteReadByTrap() {
    loadTwoByteTape();
    cpu.s = 0x4FFD;
    memory.memoryImage[0x4FFE] = 0x12;
    memory.memoryImage[0x4FFF] = 0x34;
    cpu.a = 0;
    cpu.pc = 0xFF14;
    runSlice(1);
    return cpu.a == 0x42 && cpu.pc == 0x1234 && tapeDeck.tapePosition == 1;
}
} // namespace

// A trap serves the ROM it was written for: one whose routine does not return where the
// trap goes on (another image in the socket) runs its own code, and its tape search is not
// patched.
TEST(Slice, ATrapActsOnlyWhereTheRomKeepsItsReturn) {
    const struct {
        const char* trap;
        std::uint16_t returnAt;
        bool ServedTraps::*served;
    } cases[] = {
        {"tape input", 0xFF21, &ServedTraps::tapeInput},
        {"tape output", 0xFD28, &ServedTraps::tapeOutput},
        {"leader", 0xFF6A, &ServedTraps::leaderSync},
        {"printer", 0xF9EE, &ServedTraps::printer},
    };
    resetMachine(2);
    for (const auto& c : cases)
        EXPECT_TRUE(romTraps.served.*c.served) << c.trap << ": the firmware keeps every return";
    EXPECT_TRUE(tapeByteReadByTrap());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trap);
        resetMachine(2);
        auto& image = roms.image[mc10BasicRomId];
        const std::uint8_t kept = image[c.returnAt & 0x1FFF];
        image[c.returnAt & 0x1FFF] = 0x01; // a NOP where the routine's return was
        resetMachineKeepingRoms(2);
        EXPECT_FALSE(romTraps.served.*c.served);
        int others = 0;
        for (const auto& other : cases)
            others += romTraps.served.*other.served;
        EXPECT_EQ(others, 3);
        if (c.served == &ServedTraps::tapeInput) {
            EXPECT_FALSE(tapeByteReadByTrap()) << "the ROM's own routine runs";
            EXPECT_EQ(readByte(0xFEC6), image[0xFEC6 & 0x1FFF]); // the search as the image has it
        }
        image[c.returnAt & 0x1FFF] = kept;
    }
    resetMachine(6); // the disk routines: the low image's RTS at $0960
    EXPECT_TRUE(romTraps.served.diskCommand && romTraps.served.diskCopy);
    resetMachine(2);
    EXPECT_FALSE(romTraps.served.diskCommand || romTraps.served.diskCopy);
}

// "Fast tape and disk" off: the tape and disk traps and the tape search's patch go at once,
// the printer's trap stays; on again, all are back.
TEST(Slice, TheFastTapeAndDiskSwitchesAsAWhole) {
    resetMachine(6);
    setFastTapeAndDisk(false, 6);
    EXPECT_FALSE(romTraps.served.tapeInput || romTraps.served.tapeOutput || romTraps.served.leaderSync ||
                 romTraps.served.diskCommand || romTraps.served.diskCopy);
    EXPECT_TRUE(romTraps.served.printer);
    EXPECT_EQ(readByte(0xFEC6), roms.image[diskBasicRomId][0xFEC6 & 0x1FFF]);
    EXPECT_FALSE(tapeByteReadByTrap());
    setFastTapeAndDisk(true, 6);
    EXPECT_EQ(readByte(0xFEC6), 0x4D);
    EXPECT_TRUE(romTraps.served.diskCommand);
    EXPECT_TRUE(tapeByteReadByTrap());
}
