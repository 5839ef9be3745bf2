// A breakpoint on a BASIC line number on the real MC-10 ROM: a typed program stops when line
// 120 starts, through the emulation tick's stepping mode as the runner uses it, and the
// debugger's line display reads the interpreter's current-line variable.
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "emulator/breakpoints.h"
#include "emulator/debugger.h"
#include "emulator/emulation_tick.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/settings.h"
#include "emulator/stepping.h"
#include "machine/slice.h"
#include "recorder/host_recorder.h"
#include "tests/machine_fixture.h"
#include <gtest/gtest.h>
#include <string>

namespace {

void noteStart(void*) {
    noteInstructionStart();
}
bool hit(void*) {
    return breakpointHit();
}
const InstructionObserver listObserver{noteStart, hit, nullptr};

struct BasicLineTest : testing::Test {
    void SetUp() override {
        if (!resetMachineWithMc10Rom(2))
            GTEST_SKIP() << "mc10.rom not found in " << testRomFolder()
                         << "; the BASIC line tests need the real ROM";
        hostRecorder.playSoundAtOnce = true;
        breakpoints = BreakpointList{};
    }
    void TearDown() override {
        setSteppingObserver(nullptr);
        breakpoints = BreakpointList{};
    }
    static void runSeconds(double seconds) {
        const auto end = sliceClock.cyclesExecuted + static_cast<std::uint64_t>(seconds * 890000);
        while (sliceClock.cyclesExecuted < end && !stepping.stopped)
            emulationTick();
    }
    static void type(const std::string& text) {
        startSimulationText({text.begin(), text.end()});
        for (int ticks = 0; keyboardSimulation.simulationState != SimulationState::idle && ticks < 100000 &&
                            !stepping.stopped;
             ++ticks)
            emulationTick();
    }
    static int currentLine() { return readByte(basicLineAddress) << 8 | readByte(basicLineAddress + 1); }
};

TEST_F(BasicLineTest, StopsWhenLine120StartsAndNotBefore) {
    runSeconds(1.5); // to the prompt
    settings.language = 1;
    EXPECT_EQ(basicLineText(), "BASIC: direct command");
    type("10 A=5\n120 A=A+1\n130 GOTO 120\n");
    std::string problem;
    breakpoints.items.push_back(*parseBreakpoint("LINE 120", problem));
    breakpoints.items.push_back(*parseBreakpoint("LINE 125", problem)); // no such line: never met
    setSteppingObserver(&listObserver);
    type("RUN\n");
    runSeconds(1);
    ASSERT_TRUE(stepping.stopped);
    EXPECT_EQ(breakpoints.hit.index, 0);
    EXPECT_EQ(currentLine(), 120);
    EXPECT_GE(cpu.pc, 0xE000); // inside the interpreter
    EXPECT_EQ(basicLineText(), "BASIC line 120");
    // Each go on stops at the next start of line 120, after 130's GOTO.
    for (int pass = 0; pass < 3; ++pass) {
        stepping.stopped = false;
        runSeconds(1);
        ASSERT_TRUE(stepping.stopped) << pass;
        EXPECT_EQ(currentLine(), 120);
        EXPECT_EQ(breakpoints.hit.index, 0);
    }
    // With line 120's breakpoint off, the program runs on and never starts line 125.
    breakpoints.items[0].enabled = false;
    stepping.stopped = false;
    runSeconds(0.5);
    EXPECT_FALSE(stepping.stopped);
    const int line = currentLine();
    EXPECT_TRUE(line == 120 || line == 130) << line;
}

} // namespace
