// Fast-forward's tick runs the machine exactly as the paced tick does: the same emulated
// state after the same number of ticks, with a program on the compare interrupt and keys
// typed by character meanwhile, and nothing queued at the audio device.
#include "cpu/cpu6803.h"
#include "devices/sound.h"
#include "emulator/character_typing.h"
#include "emulator/emulation_tick.h"
#include "emulator/machine_state.h"
#include "emulator/settings.h"
#include "machine/run_control.h"
#include "recorder/host_recorder.h"
#include "tests/compare_program.h"
#include "tests/machine_fixture.h"
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// 300 ticks of `tick` from a fresh machine running the compare program in `exact` mode, a
// line typed by character after the first 20; the machine's state at the end.
std::vector<std::uint8_t> runWith(const std::function<void()>& tick, bool exact) {
    resetMachine(2);
    hostRecorder.playSoundAtOnce = true;
    clearCharacterTyping();
    settings.exactInterrupts = exact ? 1 : 0;
    applyExactInterrupts();
    loadCompareProgram();
    for (int n = 0; n < 300; ++n) {
        if (n == 20)
            for (char32_t c : std::u32string(U"AB1\n"))
                pressKeyByCharacter(PcKeyPress{.keyWord = 0,
                                               .text = std::u32string(1, c),
                                               .keyCharacter = 0,
                                               .shift = false,
                                               .control = false,
                                               .backspace = false});
        tick();
    }
    std::vector<std::uint8_t> state;
    saveMachineState(state);
    return state;
}

} // namespace

TEST(FastForward, RunsTheMachineAsThePacedTicksDo) {
    for (const bool exact : {false, true}) {
        SCOPED_TRACE(exact);
        const std::vector<std::uint8_t> paced = runWith(emulationTick, exact);
        const int queuedPaced = static_cast<int>(hostRecorder.soundBuffers.size());
        const std::vector<std::uint8_t> fast = runWith(fastForwardTick, exact);
        EXPECT_EQ(fast, paced);
        EXPECT_GT(queuedPaced, 250);
        EXPECT_TRUE(hostRecorder.soundBuffers.empty()); // muted: nothing reached the device
        EXPECT_GT(compareCalls(), 3000);
    }
}

TEST(FastForward, RunsNothingWhilePaused) {
    resetMachine(2);
    loadCompareProgram();
    setPaused(true);
    const Cpu6803 before = cpu;
    for (int n = 0; n < 10; ++n)
        fastForwardTick();
    EXPECT_TRUE(cpu == before);
    setPaused(false);
}
