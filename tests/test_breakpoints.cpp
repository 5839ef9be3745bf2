// The breakpoint list on small 6803 programs: write, change and read watchpoints with the
// instruction and the old and new values, conditions, execution breakpoints of the list,
// step out, and the texts a breakpoint is read from and shown with.
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "emulator/breakpoints.h"
#include "emulator/debugger.h"
#include "machine/run_control.h"
#include "tests/machine_fixture.h"
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct BreakpointTest : testing::Test {
    void SetUp() override {
        resetMachine(2);
        runControl = RunControl{};
        cpu.cc = 0xD0; // interrupts masked: only the program runs
        cpu.s = 0x7F00;
        breakpoints = BreakpointList{};
        openDebugger();
    }
    void TearDown() override {
        closeDebugger();
        breakpoints = BreakpointList{};
    }

    static void poke(int address, const std::vector<std::uint8_t>& bytes) {
        for (std::size_t n = 0; n < bytes.size(); ++n)
            writeByte(static_cast<std::uint16_t>(address + n), bytes[n]);
    }
    static void add(const std::string& text) {
        std::string problem;
        const std::optional<Breakpoint> breakpoint = parseBreakpoint(text, problem);
        ASSERT_TRUE(breakpoint) << text << ": " << problem;
        breakpoints.items.push_back(*breakpoint);
    }
    // Exec in the Inactive mode (only the list stops it), run to the stop.
    static bool runToStop() {
        if (exec(BreakpointMode::Inactive, "0") != ExecOutcome::runStarted) return false;
        for (int tick = 0; tick < 20; ++tick)
            if (runTick()) return true;
        return false;
    }
};

// LDAA #$41; STAA $5000; STAA $5000 (the same value); INCA; STAA $5000; BRA *
const std::vector<std::uint8_t> storesProgram = {0x86, 0x41, 0xB7, 0x50, 0x00, 0xB7, 0x50,
                                                 0x00, 0x4C, 0xB7, 0x50, 0x00, 0x20, 0xFE};

TEST_F(BreakpointTest, AWriteWatchpointStopsAfterEachWriteWithTheOldAndNewValues) {
    poke(0x4000, storesProgram);
    poke(0x5000, {0x00});
    cpu.pc = 0x4000;
    add("5000:W");
    struct Stop {
        int instruction, pc, oldValue, newValue;
    };
    for (const Stop& stop : {Stop{0x4002, 0x4005, 0x00, 0x41}, Stop{0x4005, 0x4008, 0x41, 0x41},
                             Stop{0x4009, 0x400C, 0x41, 0x42}}) {
        ASSERT_TRUE(runToStop()) << std::hex << stop.instruction;
        EXPECT_EQ(debugger.stopReason, StopReason::breakpoint);
        EXPECT_EQ(breakpoints.hit.index, 0);
        EXPECT_EQ(breakpoints.hit.instructionAddress, stop.instruction);
        EXPECT_EQ(cpu.pc, stop.pc);
        EXPECT_EQ(breakpoints.hit.address, 0x5000);
        EXPECT_EQ(breakpoints.hit.oldValue, stop.oldValue);
        EXPECT_EQ(breakpoints.hit.newValue, stop.newValue);
    }
    EXPECT_EQ(stopReasonText().find("4002"), std::string::npos); // the last stop's instruction
    EXPECT_NE(stopReasonText().find("4009"), std::string::npos);
    EXPECT_NE(stopReasonText().find("STAA"), std::string::npos);
}

TEST_F(BreakpointTest, AChangeWatchpointIgnoresAWriteOfTheSameValue) {
    poke(0x4000, storesProgram);
    poke(0x5000, {0x00});
    cpu.pc = 0x4000;
    add("4FF0-500F:C");
    ASSERT_TRUE(runToStop());
    EXPECT_EQ(breakpoints.hit.instructionAddress, 0x4002);
    ASSERT_TRUE(runToStop());
    EXPECT_EQ(breakpoints.hit.instructionAddress, 0x4009); // not the STAA at $4005
    EXPECT_EQ(breakpoints.hit.oldValue, 0x41);
    EXPECT_EQ(breakpoints.hit.newValue, 0x42);
}

TEST_F(BreakpointTest, AReadWatchpointCatchesIndexedAndStackReadsButNotWrites) {
    // LDX #$5000; LDAA 5,X; PSHA; PULA; BRA *
    poke(0x4000, {0xCE, 0x50, 0x00, 0xA6, 0x05, 0x36, 0x32, 0x20, 0xFE});
    poke(0x5005, {0x99});
    cpu.pc = 0x4000;
    add("5005:R");
    add("7F00:R"); // the byte PSHA writes and PULA reads back
    ASSERT_TRUE(runToStop());
    EXPECT_EQ(breakpoints.hit.index, 0);
    EXPECT_EQ(breakpoints.hit.instructionAddress, 0x4003);
    EXPECT_EQ(breakpoints.hit.newValue, 0x99);
    ASSERT_TRUE(runToStop());
    EXPECT_EQ(breakpoints.hit.index, 1);
    EXPECT_EQ(breakpoints.hit.instructionAddress, 0x4006); // PULA, not PSHA
    EXPECT_EQ(cpu.a, 0x99);
}

TEST_F(BreakpointTest, ConditionsOnRegistersAndBytesHoldBackTheStop) {
    poke(0x4000, storesProgram);
    poke(0x5000, {0x00});
    cpu.pc = 0x4000;
    add("5000:W IF A=$42");
    ASSERT_TRUE(runToStop());
    EXPECT_EQ(breakpoints.hit.instructionAddress, 0x4009);

    // LDX #$3FFE; INX; BRA to the INX: the list's execution breakpoint when X passes $4000.
    breakpoints.items.clear();
    poke(0x4000, {0xCE, 0x3F, 0xFE, 0x08, 0x20, 0xFD});
    cpu.pc = 0x4000;
    add("4003 IF X>$4000");
    ASSERT_TRUE(runToStop());
    EXPECT_EQ(cpu.pc, 0x4003);
    EXPECT_EQ(cpu.x, 0x4001);

    breakpoints.items.clear();
    poke(0x00E3, {0x07});
    add("4003 IF [$00E3]=0");
    add("4004 IF [$E3]=7");
    breakpoints.items[1].enabled = false; // a disabled one never stops
    exec(BreakpointMode::Inactive, "0");
    EXPECT_FALSE(runTick());
    breakpoints.items[1].enabled = true;
    ASSERT_TRUE(runToStop());
    EXPECT_EQ(breakpoints.hit.index, 1);
    EXPECT_EQ(cpu.pc, 0x4004);
}

TEST_F(BreakpointTest, StepOutRunsUntilTheCurrentSubroutineReturns) {
    // $4000 JSR $4010; NOP; BRA *. $4010 JSR $4020; RTS. $4020 RTS.
    poke(0x4000, {0xBD, 0x40, 0x10, 0x01, 0x20, 0xFE});
    poke(0x4010, {0xBD, 0x40, 0x20, 0x39});
    poke(0x4020, {0x39});
    cpu.pc = 0x4000;
    exec(BreakpointMode::NextStep, "0");
    ASSERT_EQ(cpu.pc, 0x4010);
    EXPECT_EQ(exec(BreakpointMode::StepOut, "0"), ExecOutcome::runStarted);
    ASSERT_TRUE(runTick());
    EXPECT_EQ(debugger.stopReason, StopReason::stepOut);
    EXPECT_EQ(cpu.pc, 0x4003); // past the nested call's return, back in the caller
    EXPECT_EQ(cpu.s, 0x7F00);
    EXPECT_EQ(cyclesSinceLastStop(), 6u + 5 + 5); // the nested JSR and the two RTS
}

TEST_F(BreakpointTest, TextsAreReadAndShownAlike) {
    struct Case {
        const char* text;
        const char* shown;
    };
    for (const Case& c :
         {Case{"c000", "C000"}, Case{"4000-40ff:w", "4000-40FF:W"},
          Case{"5000:r if a=$41", "5000:R IF A=$41"}, Case{"line 120", "LINE 120"},
          Case{"LIGNE 65", "LINE 65"}, Case{"4000:c if [$00e3]=0", "4000:C IF [$00E3]=$00"},
          Case{"4000 IF X>$4000", "4000 IF X>$4000"}, Case{"4000 if cc<>$d0", "4000 IF CC<>$D0"},
          Case{"4000 if d>=300", "4000 IF D>=$012C"}}) {
        std::string problem;
        const std::optional<Breakpoint> breakpoint = parseBreakpoint(c.text, problem);
        ASSERT_TRUE(breakpoint) << c.text << ": " << problem;
        EXPECT_EQ(breakpointText(*breakpoint), c.shown);
    }
    for (const char* bad : {"4000:q", "LINE 70000", "LINE x", "4000-3000:W", "4000-4010", "NOSUCHNAME",
                            "4000 IF Q=1", "4000 IF A=", "4000 IF A", ""}) {
        std::string problem;
        EXPECT_FALSE(parseBreakpoint(bad, problem)) << bad;
        EXPECT_FALSE(problem.empty()) << bad;
    }
}

} // namespace
