// The exact interrupt mode beside the emulator's own: timer interrupts held pending while
// masked and taken when I clears, in the 6803's order; I set on entry; WAI waiting; no
// periodic interrupt; the setting in the settings file and the runner's option; and the
// machine-code, BASIC and firmware programs that must run in both modes (those on the real
// MC-10 ROM skip when it is absent).
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "cpu/executor.h"
#include "cpu/interrupts.h"
#include "emulator/emulation_tick.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/settings.h"
#include "emulator/settings_rules.h"
#include "machine/board_reset.h"
#include "machine/run_control.h"
#include "machine/slice.h"
#include "recorder/host_recorder.h"
#include "tests/gtest_report.h"
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"
#include "video/screen_text.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

enum class Mode { part, exact };
const char* nameOf(Mode mode) {
    return mode == Mode::exact ? "exact" : "emulator's own";
}

// A fresh 16K machine on the free firmware, its interrupts in `mode`.
void resetIn(Mode mode) {
    resetMachine(2);
    settings.exactInterrupts = mode == Mode::exact;
    applyExactInterrupts();
}

// Points the vector at $FFF0 + n of the mapped ROM at `handler`.
void setVector(int n, std::uint16_t handler) {
    memory.basicRom[0x1FF0 + n] = handler >> 8;
    memory.basicRom[0x1FF1 + n] = handler & 0xFF;
}

void storeAt(std::uint16_t address, std::initializer_list<std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes)
        writeByte(address++, byte);
}

// One instruction, with the interrupt check after it, as a slice runs it.
void step() {
    ASSERT_EQ(runSlice(1), SliceResult::budgetSpent);
}

// The word a seven-byte interrupt frame at S holds for PC, and its CC.
std::uint16_t stackedPc() {
    return readWord(static_cast<std::uint16_t>(cpu.s + 6));
}
std::uint8_t stackedCc() {
    return readByte(static_cast<std::uint16_t>(cpu.s + 1));
}

constexpr std::uint16_t program = 0x1000, stackTop = 0x4FFF;
constexpr std::uint16_t overflowHandler = 0x2200, compareHandler = 0x2400, periodicHandler = 0x2800;

// The machine at `program` with S at stackTop, the handlers' vectors set, the counter at
// `counter`, the compare register at `compare` and the timer control at `control`.
void prepare(std::uint8_t cc, std::uint16_t counter, std::uint16_t compare, std::uint8_t control) {
    setVector(2, overflowHandler);
    setVector(4, compareHandler);
    setVector(8, periodicHandler);
    cpu = Cpu6803{0x11, 0x22, 0x3333, stackTop, program, cc};
    timer.freeRunningCounter = counter;
    timer.outputCompare = compare;
    timer.timerControl = control;
    timer.periodicIrqCycles = 0;
}

} // namespace

// ---------------------------------------------------------------------------------------

TEST(ExactInterrupts, ACompareRequestMadeWhileMaskedIsTakenRightAfterCli) {
    for (const Mode mode : {Mode::part, Mode::exact}) {
        SCOPED_TRACE(nameOf(mode));
        resetIn(mode);
        // Four NOPs while I = 1 (the match falls in the third), then CLI and a NOP.
        storeAt(program, {0x01, 0x01, 0x01, 0x01, 0x0E, 0x01});
        storeAt(compareHandler, {0x3B}); // RTI
        prepare(0xD0, 0x0100, 0x0105, 0x80 | timerBit::eoci);
        for (int n = 0; n < 4; ++n)
            step();
        EXPECT_EQ(cpu.pc, program + 4);
        EXPECT_TRUE(timer.timerControl & timerBit::ocf);
        step(); // CLI
        if (mode == Mode::exact) {
            EXPECT_EQ(cpu.pc, compareHandler);
            EXPECT_EQ(cpu.s, stackTop - 7);
            EXPECT_EQ(stackedPc(), program + 5); // the instruction after CLI
            EXPECT_EQ(stackedCc(), 0xC0);        // I clear as CLI left it
            EXPECT_EQ(cpu.cc, 0xD0);             // entry set I
            step();                              // RTI, with the flag still set: taken again at once
            EXPECT_EQ(cpu.pc, compareHandler);
            EXPECT_EQ(cpu.s, stackTop - 7);
        } else {
            EXPECT_EQ(cpu.pc, program + 5); // the request was dropped when it was made
            EXPECT_EQ(cpu.s, stackTop);
            EXPECT_EQ(cpu.cc, 0xC0);
        }
    }
}

TEST(ExactInterrupts, TheWaysOfClearingIEachLetAPendingInterruptIn) {
    // CLI, TAP with I clear and RTI to a frame with I clear; SEI and TAP with I set do not.
    // A frame below S for the RTI: CC = $C0 or $D0, B, A, X, then PC = $3000.
    const struct {
        const char* name;
        std::initializer_list<std::uint8_t> code;
        int instructions;
        std::uint8_t stackedCc;
        bool entered;
    } cases[] = {
        {"CLI", {0x0E}, 1, 0, true},
        {"TAP $C0", {0x86, 0xC0, 0x06}, 2, 0, true},
        {"TAP $D0", {0x86, 0xD0, 0x06}, 2, 0, false},
        {"SEI", {0x0F}, 1, 0, false},
        {"RTI to I clear", {0x3B}, 1, 0xC0, true},
        {"RTI to I set", {0x3B}, 1, 0xD0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetIn(Mode::exact);
        storeAt(program, c.code);
        prepare(0xD0, 0x0100, 0x0100, 0x80 | timerBit::ocf | timerBit::eoci);
        if (c.stackedCc) {
            cpu.s = stackTop - 7;
            storeAt(stackTop - 6, {c.stackedCc, 0x00, 0x00, 0x00, 0x00, 0x30, 0x00});
        }
        for (int n = 0; n < c.instructions; ++n)
            step();
        EXPECT_EQ(cpu.pc == compareHandler, c.entered) << "PC=" << cpu.pc;
        EXPECT_TRUE(cpu.cc & ccBit::i); // set by the entry, or never cleared
    }
}

TEST(ExactInterrupts, TheCompareGoesBeforeTheOverflowAndEachRunsWithIMasked) {
    resetIn(Mode::exact);
    storeAt(program, {0x0E, 0x01, 0x01}); // CLI, NOP, NOP
    // The compare handler turns its own enable off and returns; the overflow handler reads
    // the flags (which clears them) and returns.
    storeAt(compareHandler, {0x86, timerBit::etoi, 0x97, 0x08, 0x3B}); // LDAA #ETOI; STAA $08; RTI
    storeAt(overflowHandler, {0x96, 0x08, 0x3B});                      // LDAA $08; RTI
    prepare(0xD0, 0x1000, 0x2000, 0x80 | timerBit::ocf | timerBit::tof | timerBit::eoci | timerBit::etoi);
    std::vector<std::uint16_t> path;
    for (int n = 0; n < 8; ++n) {
        path.push_back(cpu.pc);
        step();
        if (cpu.pc == compareHandler || cpu.pc == overflowHandler) {
            EXPECT_TRUE(cpu.cc & ccBit::i);
        }
    }
    const std::vector<std::uint16_t> expected = {
        program,                                                  // CLI, then the compare
        compareHandler,  compareHandler + 2,  compareHandler + 4, // its RTI lets the overflow in
        overflowHandler, overflowHandler + 2,                     // whose RTI returns
        program + 1,     program + 2};                            // the NOPs after CLI
    EXPECT_EQ(path, expected);
    EXPECT_EQ(cpu.s, stackTop);
    EXPECT_EQ(timer.timerControl & (timerBit::ocf | timerBit::tof), 0);
}

TEST(ExactInterrupts, AnEventWhileIClearIsEnteredAtOnceAndOneInTheHandlerWaitsForItsRti) {
    for (const Mode mode : {Mode::part, Mode::exact}) {
        SCOPED_TRACE(nameOf(mode));
        resetIn(mode);
        storeAt(program, {0x01, 0x20, 0xFD}); // NOP; BRA back
        // The compare handler counts its entries at $3000 and turns its own enable off; the
        // counter wraps during its INC. The overflow handler keeps S at $3004 and reads the
        // flags, which clears them.
        storeAt(compareHandler, {0x7C, 0x30, 0x00,  // INC $3000
                                 0x86, 0x04,        // LDAA #ETOI
                                 0x97, 0x08,        // STAA $08
                                 0x3B});            // RTI
        storeAt(overflowHandler, {0xBF, 0x30, 0x04, // STS $3004
                                  0x96, 0x08,       // LDAA $08
                                  0x3B});           // RTI
        writeByte(0x3000, 0);
        prepare(0xC0, 0xFFF0, 0xFFFC, 0x80 | timerBit::eoci | timerBit::etoi);
        ASSERT_EQ(runSlice(80), SliceResult::budgetSpent);
        EXPECT_EQ(readByte(0x3000), 1);
        // The emulator's own mode leaves I clear in the handler, so the overflow nests on top
        // of it as soon as it falls due; in exact mode it is held until the handler's RTI and
        // then taken from the program's level.
        EXPECT_EQ(readWord(0x3004), mode == Mode::exact ? stackTop - 7 : stackTop - 14);
        EXPECT_EQ(cpu.s, stackTop);
        EXPECT_GE(cpu.pc, program);
        EXPECT_LE(cpu.pc, program + 1);
    }
}

TEST(ExactInterrupts, ThereIsNoPeriodicInterrupt) {
    for (const Mode mode : {Mode::part, Mode::exact}) {
        SCOPED_TRACE(nameOf(mode));
        resetIn(mode);
        storeAt(program, {0x20, 0xFE});                     // BRA to itself
        storeAt(periodicHandler, {0x7C, 0x30, 0x00, 0x3B}); // INC $3000; RTI
        writeByte(0x3000, 0);
        prepare(0xC0, 0x0000, 0xFFFF, 0x80);
        for (int n = 0; n < 100; ++n)
            runSlice(2000); // 200000 cycles: ten periods
        if (mode == Mode::exact)
            EXPECT_EQ(readByte(0x3000), 0);
        else
            EXPECT_NEAR(readByte(0x3000), 10, 1);
        // The accumulator keeps its count in both modes, so switching is seamless.
        EXPECT_LE(timer.periodicIrqCycles, timer.periodicIrqPeriod);
    }
}

TEST(ExactInterrupts, WritingAnEnableWhileItsFlagIsSetLetsTheInterruptInAfterTheWrite) {
    resetIn(Mode::exact);
    storeAt(program, {0x86, timerBit::eoci, 0x97, 0x08, 0x01}); // LDAA #EOCI; STAA $08; NOP
    prepare(0xC0, 0x0100, 0x0100, 0x80 | timerBit::ocf);
    step();
    step(); // the store
    EXPECT_EQ(cpu.pc, compareHandler);
    EXPECT_EQ(stackedPc(), program + 4);
}

TEST(ExactInterrupts, SwiSetsIOnlyInExactMode) {
    for (const Mode mode : {Mode::part, Mode::exact}) {
        SCOPED_TRACE(nameOf(mode));
        resetIn(mode);
        memory.basicRom[0x1FFA] = 0x23;
        memory.basicRom[0x1FFB] = 0x00;
        storeAt(program, {0x3F});
        prepare(0xC0, 0x0100, 0xFFFF, 0x80);
        EXPECT_EQ(executeInstruction(), 12);
        EXPECT_EQ(cpu.pc, 0x2300);
        EXPECT_EQ(stackedCc(), 0xC0);
        EXPECT_EQ(cpu.cc, mode == Mode::exact ? 0xD0 : 0xC0);
    }
}

// ---------------------------------------------------------------------------------------

TEST(ExactInterruptsWai, WaitsStackedOnceUntilTheCompareAndReturnsPastIt) {
    resetIn(Mode::exact);
    storeAt(program, {0x3E, 0x4C});              // WAI; INCA
    storeAt(compareHandler, {0x96, 0x08, 0x3B}); // LDAA $08; RTI
    prepare(0xC0, 0x0000, 0x1000, 0x80 | timerBit::eoci);
    step();
    EXPECT_EQ(cpu.pc, program); // waiting on the WAI
    EXPECT_EQ(cpu.s, stackTop - 7);
    EXPECT_EQ(stackedPc(), program + 1);
    // It waits through whole slices, as many as come, and stacks nothing more.
    for (int n = 0; n < 20; ++n)
        runSlice(40);
    EXPECT_EQ(cpu.pc, program);
    EXPECT_EQ(cpu.s, stackTop - 7);
    while (cpu.pc == program && timer.freeRunningCounter < 0x2000)
        runSlice(1); // one cycle at a time, to stop right at the entry
    // Taken at the cycle of the match, without a second frame.
    EXPECT_EQ(cpu.pc, compareHandler);
    EXPECT_EQ(timer.freeRunningCounter, 0x1000);
    EXPECT_EQ(cpu.s, stackTop - 7);
    EXPECT_TRUE(cpu.cc & ccBit::i);
    step();
    step(); // RTI
    EXPECT_EQ(cpu.pc, program + 1);
    EXPECT_EQ(cpu.s, stackTop);
    EXPECT_EQ(cpu.a, 0x11); // the handler's A came off the stack
}

TEST(ExactInterruptsWai, ModesCompared) {
    // One WAI at `program`, the counter at $0100; a compare at $0104 falls in its 9 cycles.
    const struct {
        Mode mode;
        std::uint8_t cc;
        std::uint16_t compare;
        std::uint16_t pcAfter; // after the WAI
        std::uint16_t sAfter;
    } cases[] = {
        {Mode::part, 0xC0, 0xFFFF, program + 1, stackTop},         // a 9-cycle NOP
        {Mode::part, 0xC0, 0x0104, compareHandler, stackTop - 7},  // the request, as after any instruction
        {Mode::exact, 0xC0, 0xFFFF, program, stackTop - 7},        // waits
        {Mode::exact, 0xC0, 0x0104, compareHandler, stackTop - 7}, // taken at its end, stacked once
        {Mode::exact, 0xD0, 0x0104, program, stackTop - 7},        // masked: waits on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.mode)) + " CC=" + std::to_string(c.cc) +
                     " compare=" + std::to_string(c.compare));
        resetIn(c.mode);
        storeAt(program, {0x3E, 0x01});
        storeAt(compareHandler, {0x3B});
        prepare(c.cc, 0x0100, c.compare, 0x80 | timerBit::eoci);
        step();
        EXPECT_EQ(cpu.pc, c.pcAfter);
        EXPECT_EQ(cpu.s, c.sAfter);
        if (c.sAfter != stackTop) {
            EXPECT_EQ(stackedPc(), program + 1);
        }
    }
}

TEST(ExactInterruptsWai, SwitchingOffOrResettingEndsTheWait) {
    resetIn(Mode::exact);
    storeAt(program, {0x3E, 0x01, 0x3E});
    prepare(0xC0, 0x0100, 0xFFFF, 0x80);
    step();
    ASSERT_EQ(cpu.pc, program);
    settings.exactInterrupts = 0;
    applyExactInterrupts();
    EXPECT_EQ(cpu.pc, program + 1); // as the emulator's own WAI leaves it
    EXPECT_EQ(cpu.s, stackTop);
    step();
    step(); // a WAI in the emulator's own mode: nothing more
    EXPECT_EQ(cpu.pc, program + 3);
    EXPECT_EQ(cpu.s, stackTop);

    // A program reset ends a wait: the next WAI stacks its frame again.
    resetIn(Mode::exact);
    storeAt(program, {0x3E});
    prepare(0xC0, 0x0100, 0xFFFF, 0x80);
    step();
    ASSERT_TRUE(interruptControl.waitingForInterrupt);
    programReset();
    EXPECT_FALSE(interruptControl.waitingForInterrupt);
    cpu.pc = program;
    cpu.s = stackTop;
    cpu.cc = 0xC0;
    step();
    EXPECT_EQ(cpu.s, stackTop - 7);
}

// ---------------------------------------------------------------------------------------

// With nothing pending, every defined opcode but WAI and SWI leaves the registers, memory
// and cycles exactly as in the emulator's own mode, from many machine states.
TEST(ExactInterruptsCpu, EveryOtherInstructionBehavesAlikeInBothModes) {
    std::mt19937 random(6803);
    struct Outcome {
        int cycles;
        Cpu6803 cpu;
        std::vector<std::uint8_t> memory;
        std::uint8_t timerControl;
    };
    resetMachine(2);
    const auto pristine = memory.memoryImage;
    auto run = [&](Mode mode, std::uint8_t opcode, const Cpu6803& start, const std::uint8_t* operands,
                   std::uint16_t fill) {
        setExactInterrupts(mode == Mode::exact);
        memory.memoryImage = pristine;
        for (int address = 0x100; address < 0x8000; ++address)
            memory.memoryImage[address] = static_cast<std::uint8_t>(address * fill >> 8);
        cpu = start;
        storeAt(start.pc, {opcode, operands[0], operands[1]});
        timer.timerControl = 0x80 | timerBit::eoci | timerBit::etoi; // enabled, no flag set
        Outcome outcome{};
        outcome.cycles = executeInstruction();
        outcome.cpu = cpu;
        outcome.memory.assign(memory.memoryImage.begin(), memory.memoryImage.end());
        outcome.timerControl = timer.timerControl;
        return outcome;
    };
    for (int opcode = 0; opcode < 256; ++opcode) {
        if (opcodeTable[opcode].cycles == 0 || opcode == 0x3E || opcode == 0x3F) continue;
        for (int trial = 0; trial < 4; ++trial) {
            const Cpu6803 start{static_cast<std::uint8_t>(random()),
                                static_cast<std::uint8_t>(random()),
                                static_cast<std::uint16_t>(0x2000 + random() % 0x4000),
                                static_cast<std::uint16_t>(0x6000 + random() % 0x1000),
                                0x1000,
                                static_cast<std::uint8_t>(0xC0 | (random() & 0x3F))};
            const std::uint8_t operands[2] = {static_cast<std::uint8_t>(0x20 + random() % 0x40),
                                              static_cast<std::uint8_t>(random())};
            const std::uint16_t fill = static_cast<std::uint16_t>(random() | 1);
            const Outcome part = run(Mode::part, static_cast<std::uint8_t>(opcode), start, operands, fill);
            const Outcome exact = run(Mode::exact, static_cast<std::uint8_t>(opcode), start, operands, fill);
            SCOPED_TRACE(std::string(opcodeTable[opcode].mnemonic) + " trial " + std::to_string(trial));
            EXPECT_EQ(exact.cycles, part.cycles);
            EXPECT_EQ(exact.cpu.a, part.cpu.a);
            EXPECT_EQ(exact.cpu.b, part.cpu.b);
            EXPECT_EQ(exact.cpu.x, part.cpu.x);
            EXPECT_EQ(exact.cpu.s, part.cpu.s);
            EXPECT_EQ(exact.cpu.pc, part.cpu.pc);
            EXPECT_EQ(exact.cpu.cc, part.cpu.cc);
            EXPECT_TRUE(exact.memory == part.memory);
            EXPECT_EQ(exact.timerControl, part.timerControl);
        }
    }
}

// ---------------------------------------------------------------------------------------

TEST(ExactInterruptsSetting, BitFourOfTheFlagsByteHoldsItOlderFilesReadAsOffAndNoFileAsOn) {
    TempFolder folder;
    // The default header, its flags byte as given.
    auto header = [](std::uint8_t flags) {
        return std::vector<std::uint8_t>{4,    0,    2,    flags, 0x03, 0x7A, 0, 0x00, 0xC8, 0x00,
                                         0xC8, 0x00, 0x00, 0xF0,  0x00, 4,    0, 0,    0};
    };
    const struct {
        std::uint8_t flags;
        int expected;
    } cases[] = {{0x07, 0}, {0x0F, 0}, {0x17, 1}, {0x10, 1}, {0xE7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        setExactInterrupts(c.expected == 0); // the opposite, so that loading must change it
        writeBytes(settingsFileName, header(c.flags));
        initSettings();
        EXPECT_EQ(settings.exactInterrupts, c.expected);
        EXPECT_EQ(interruptControl.exactInterrupts, c.expected == 1); // applied to the processor
        saveSettings();
        EXPECT_EQ(readBytes(settingsFileName).at(3), c.flags); // every bit kept
    }
    // Without a file (a first run) the exact interrupts are on, as in the defaults.
    std::filesystem::remove(settingsFileName);
    setExactInterrupts(false);
    initSettings();
    EXPECT_EQ(settings.exactInterrupts, 1);
    EXPECT_TRUE(interruptControl.exactInterrupts);
    setExactInterrupts(false);
    setDefaultSettings();
    EXPECT_EQ(settings.exactInterrupts, 1);
    EXPECT_TRUE(interruptControl.exactInterrupts);
    EXPECT_EQ(defaultSettingsChoice().exactInterrupts, 1); // "Restore all default values"
}

// ---------------------------------------------------------------------------------------
// Programs on the real MC-10 ROM and on the firmware, run by the emulation tick.

namespace {

// Runs the emulation tick for `seconds` of the machine, or until it stops (paused).
void runFor(double seconds) {
    const std::uint64_t end = sliceClock.cyclesExecuted + static_cast<std::uint64_t>(seconds * 890000);
    while (sliceClock.cyclesExecuted < end && !runControl.paused)
        emulationTick();
}

void typeText(const std::string& text) {
    startSimulationText({text.begin(), text.end()});
    for (int ticks = 0; keyboardSimulation.simulationState != SimulationState::idle && ticks < 100000;
         ++ticks)
        emulationTick();
    ASSERT_EQ(keyboardSimulation.simulationState, SimulationState::idle) << "the text was not consumed";
}

// A machine-code program that fills the 128 x 96 four-colour graphics screen, $4000-$4BFF,
// with $55, over the RAM jump table at $4200-$4214 that the ROM's interrupt vectors point
// to, and then counts with interrupts enabled for about 1.8 s before it stops at `done`.
constexpr std::uint16_t cgProgram = 0x5000, cgDone = 0x5022;
const std::vector<std::uint8_t> cgProgramBytes = {
    0x0F,             // 5000 SEI
    0x8E, 0x7F, 0xFF, // 5001 LDS #$7FFF
    0x86, 0x28,       // 5004 LDAA #$28   graphics, 128 x 96 in four colours
    0xB7, 0xBF, 0xFF, // 5006 STAA $BFFF
    0xCE, 0x40, 0x00, // 5009 LDX #$4000
    0x86, 0x55,       // 500C LDAA #$55
    0xA7, 0x00,       // 500E STAA 0,X
    0x08,             // 5010 INX
    0x8C, 0x4C, 0x00, // 5011 CPX #$4C00
    0x26, 0xF8,       // 5014 BNE $500E
    0x0E,             // 5016 CLI
    0xC6, 0x04,       // 5017 LDAB #4
    0xCE, 0x00, 0x00, // 5019 LDX #0
    0x09,             // 501C DEX
    0x26, 0xFD,       // 501D BNE $501C    65536 x 6 cycles
    0x5A,             // 501F DECB
    0x26, 0xF7,       // 5020 BNE $5019
    0x20, 0xFE,       // 5022 BRA $5022    done
};

bool pictureIntact() {
    for (int address = 0x4000; address < 0x4C00; ++address)
        if (memory.memoryImage[address] != 0x55) return false;
    return true;
}

} // namespace

TEST(ExactInterruptsPrograms, AProgramThatFillsTheGraphicsScreenRunsOnlyWithTheOption) {
    for (const Mode mode : {Mode::part, Mode::exact}) {
        SCOPED_TRACE(nameOf(mode));
        if (!resetMachineWithMc10Rom(2)) GTEST_SKIP() << "mc10.rom not found in " << testRomFolder();
        settings.exactInterrupts = mode == Mode::exact;
        applyExactInterrupts();
        settings.stopOnInvalidOpcode = 1; // the machine stops at an undefined opcode
        hostRecorder.playSoundAtOnce = true;
        runFor(1.0); // to the prompt
        for (std::size_t n = 0; n < cgProgramBytes.size(); ++n)
            writeByte(static_cast<std::uint16_t>(cgProgram + n), cgProgramBytes[n]);
        cpu.pc = cgProgram;
        bool reachedDone = false;
        for (int n = 0; n < 300 && !reachedDone && !runControl.paused; ++n) {
            runFor(0.01);
            reachedDone = cpu.pc == cgDone;
        }
        if (mode == Mode::exact) {
            EXPECT_TRUE(reachedDone) << "PC=" << cpu.pc;
            EXPECT_TRUE(pictureIntact());
            EXPECT_TRUE(hostRecorder.illegalOpcodes.empty());
            EXPECT_FALSE(runControl.paused);
            EXPECT_EQ(cpu.s, 0x7FFF);
        } else {
            // The first periodic interrupt jumps through $420C into the picture: $55 is no
            // opcode, and the program never gets back.
            EXPECT_FALSE(reachedDone);
            EXPECT_TRUE(runControl.paused);
            ASSERT_FALSE(hostRecorder.illegalOpcodes.empty());
            EXPECT_EQ(hostRecorder.illegalOpcodes.front().first, 0x55);
            EXPECT_EQ(hostRecorder.illegalOpcodes.front().second, 0x420C);
        }
    }
}

TEST(ExactInterruptsPrograms, BasicScreensAreTheSameInBothModes) {
    const char* typed = "10 FOR I=1 TO 3: PRINT I*I;: NEXT\r20 A$=\"DONE\": PRINT A$\rRUN\rPRINT 2+2\r";
    std::vector<std::string> screens[2];
    for (const Mode mode : {Mode::part, Mode::exact}) {
        SCOPED_TRACE(nameOf(mode));
        if (!resetMachineWithMc10Rom(2)) GTEST_SKIP() << "mc10.rom not found in " << testRomFolder();
        settings.exactInterrupts = mode == Mode::exact;
        applyExactInterrupts();
        hostRecorder.playSoundAtOnce = true;
        runFor(1.0);
        typeText(typed);
        runFor(1.0);
        screens[static_cast<int>(mode)] = screenLines();
        const std::vector<std::string>& shown = screens[static_cast<int>(mode)];
        const std::vector<std::string> expected = {"MICROCOLOR BASIC 1.0",
                                                   "COPYRIGHT 1982 MICROSOFT",
                                                   "OK",
                                                   "10 FOR I=1 TO 3: PRINT I*I;: NEX",
                                                   "T",
                                                   "20 A$=\"DONE\": PRINT A$",
                                                   "RUN",
                                                   " 1  4  9 DONE",
                                                   "OK",
                                                   "PRINT 2+2",
                                                   " 4",
                                                   "OK"};
        for (std::size_t n = 0; n < expected.size(); ++n) {
            std::string line = shown[n];
            line.erase(line.find_last_not_of(' ') + 1);
            EXPECT_EQ(line, expected[n]) << "line " << n;
        }
    }
    // The cursor blinks from the ROM's own loop, so even it is in the same phase.
    EXPECT_EQ(screens[0], screens[1]);
}

TEST(ExactInterruptsPrograms, TheFirmwaresCursorBlinksInBothModes) {
    for (const Mode mode : {Mode::part, Mode::exact}) {
        SCOPED_TRACE(nameOf(mode));
        resetIn(mode);
        hostRecorder.playSoundAtOnce = true;
        runFor(0.25);
        const std::uint16_t cursor = 0x40C1; // line 6, after the prompt
        int changes = 0;
        std::uint8_t last = readByte(cursor);
        for (int n = 0; n < 100; ++n) {
            runFor(0.02);
            const std::uint8_t cell = readByte(cursor);
            EXPECT_TRUE(cell == 0x60 || cell == 0xBF) << int(cell);
            changes += cell != last;
            last = cell;
        }
        EXPECT_GE(changes, 4); // a change every 0.44 s
        EXPECT_LE(changes, 5);
        typeText("M 5000 86 41 39\r");
        runFor(0.3);
        bool shown = false;
        for (const std::string& line : screenLines())
            shown |= line.rfind("5000 86413903", 0) == 0;
        EXPECT_TRUE(shown);
    }
}

// ---------------------------------------------------------------------------------------
// The runner's option, and the CPU and BASIC suites of this program run in exact mode.

namespace {
int runShell(const std::string& command) {
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}
} // namespace

TEST(ExactInterruptsRunner, TheGraphicsProgramReachesItsEndOnlyWithoutThePeriodicInterrupt) {
    std::ifstream rom(testRomFolder() / "mc10.rom");
    if (!rom) GTEST_SKIP() << "mc10.rom not found in " << testRomFolder();
    TempFolder folder;
    // BASIC pokes the program in and starts it with EXEC.
    std::string data;
    for (const std::uint8_t byte : cgProgramBytes) {
        if (!data.empty()) data += ',';
        data += std::to_string(byte);
    }
    std::ofstream("typed.txt") << "10 FOR I=0 TO " << cgProgramBytes.size() - 1 << ":READ A:POKE "
                               << cgProgram << "+I,A:NEXT:EXEC " << cgProgram << "\n"
                               << "20 DATA " << data.substr(0, data.find(',', 60)) << "\n"
                               << "30 DATA " << data.substr(data.find(',', 60) + 1) << "\nRUN\n";
    static_assert(cgDone == 0x5022);
    const std::string base = std::string(QUODLIN_CLI_PATH) + " --machine 2 --rom-dir " +
                             testRomFolder().string() + " --type-file typed.txt --seconds 8 --break 5022" +
                             " >out.txt 2>err.txt";
    EXPECT_EQ(runShell(base + " --exact-interrupts"), 0);
    EXPECT_EQ(runShell(base + " --periodic-interrupt"), 1); // not reached: the periodic interrupt crashed it
    EXPECT_EQ(runShell(base), 0);                           // the runner's default: the exact interrupts
    EXPECT_EQ(runShell(base + " --exact-interrupts --periodic-interrupt"), 2);
}

TEST(ExactInterruptsRunner, TheCpuBasicAndFirmwareSuitesPassInExactMode) {
    // The tests that check the emulator's own WAI, SWI and periodic interrupt are left out:
    // the cases above check the exact mode's instead.
    const std::vector<std::string> suites = {
        "OpcodeTable",  "Executor",        "ExecutorEdgeCases",  "CpuArithmetic",      "Mc10Rom",
        "Mc10Tape",     "Mc10Printer",     "FirmwareStart",      "FirmwareMonitor",    "FirmwareKeyboard",
        "FirmwareTape", "FirmwarePrinter", "FirmwareAndMc10Rom", "KeyboardSimulation", "Slice",
        "MemoryMap"};
    std::string filter;
    for (const std::string& suite : suites)
        filter += (filter.empty() ? "" : ":") + suite + ".*";
    filter += "-Executor.EveryDefinedOpcodeReturnsItsCyclesAndAdvancesItsLength:"
              "Executor.EffectsOfEveryDefinedOpcode:ExecutorEdgeCases.WaiGoesOnWithTheNextByte:"
              "ExecutorEdgeCases.SwiThenRtiRestoresEveryRegister:"
              "FirmwareStart.InterruptsGoThroughTheJumpTableThatProgramsMayHook";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    TempFolder folder; // for the report; the suites make their own folders
    const int status = runShell("QUODLIN_TEST_EXACT_INTERRUPTS=1 " + self + " --gtest_filter='" + filter +
                                "' --gtest_output=xml:exact_suites.xml >exact_suites.txt 2>&1");
    std::vector<TestOutcome> outcomes;
    ASSERT_TRUE(readTestReport("exact_suites.xml", outcomes))
        << "no report from the child run (status " << status << ")";
    EXPECT_EQ(status, 0);
    for (const std::string& suite : suites) {
        int run = 0;
        for (const TestOutcome& outcome : outcomes)
            run += outcome.suite == suite && outcome.run;
        EXPECT_GT(run, 0) << "no test of " << suite << " ran";
    }
    const bool haveRom = static_cast<bool>(std::ifstream(testRomFolder() / "mc10.rom"));
    for (const TestOutcome& outcome : outcomes) {
        for (const std::string& message : outcome.failureMessages)
            ADD_FAILURE() << outcome.suite << "." << outcome.name << " failed in exact mode:\n" << message;
        if (haveRom) {
            EXPECT_FALSE(outcome.skipped)
                << outcome.suite << "." << outcome.name << " was skipped although the real ROM is there";
        }
    }
}
