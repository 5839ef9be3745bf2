// The rewind ring: a state once an emulated second, kept for 60 seconds in bounded memory;
// going back N seconds and running them again ends where the first run ended; refused while
// a tape recording or a disk copy would be lost; forgotten by a hard reset.
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "devices/disk_drive.h"
#include "devices/tape_deck.h"
#include "emulator/input_recording.h"
#include "emulator/machine_state.h"
#include "emulator/power_on.h"
#include "emulator/rewind.h"
#include "emulator/settings.h"
#include "machine/slice.h"
#include "tests/compare_program.h"
#include "tests/machine_fixture.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<std::uint8_t> machineNow() {
    std::vector<std::uint8_t> bytes;
    saveMachineState(bytes);
    return bytes;
}

// Runs `buffers` sound buffers with a look at the ring after each, as the desktop does;
// returns the buffers after which a state was taken (counted from `first`).
std::vector<int> runNoting(int buffers, int first = 0) {
    std::vector<int> taken;
    for (int n = 0; n < buffers; ++n) {
        runBuffers(1);
        const std::uint64_t due = rewindRing.nextCaptureAt;
        noteRewindPoint();
        if (rewindRing.nextCaptureAt != due) taken.push_back(first + n + 1);
    }
    return taken;
}

class Rewind : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        resetMachine(2);
        settings.exactInterrupts = GetParam() ? 1 : 0;
        applyExactInterrupts();
        loadCompareProgram();
        clearRewind();
    }
};

} // namespace

TEST_P(Rewind, GoingBackNSecondsAndRunningThemAgainEndsInTheSameState) {
    // Ten states (about ten emulated seconds at 43 buffers a second), then 5 buffers more:
    // under half a second past the last state.
    std::vector<int> taken;
    int end = 0;
    while (taken.size() < 10) {
        for (int at : runNoting(1, end))
            taken.push_back(at);
        ++end;
    }
    runNoting(5, end);
    end += 5;
    const std::vector<std::uint8_t> ended = machineNow();
    const Cpu6803 cpuEnded = cpu;

    for (int seconds : {1, 3}) {
        SCOPED_TRACE(seconds);
        for (int press = 0; press < seconds; ++press)
            ASSERT_EQ(rewindOneSecond(), RewindResult::rewound);
        EXPECT_EQ(rewindRing.secondsBack, seconds);
        const int from = taken[taken.size() - 1 - static_cast<std::size_t>(seconds)];
        EXPECT_NE(machineNow(), ended);
        // From the state taken then, the same buffers again.
        const std::vector<int> again = runNoting(end - from, from);
        EXPECT_TRUE(cpu == cpuEnded);
        EXPECT_EQ(machineNow(), ended);
        EXPECT_EQ(rewindRing.secondsBack, 0); // the machine ran on
        // Running on dropped the later states: the ring holds those up to `from`, then new ones.
        ASSERT_FALSE(again.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(BothInterruptModes, Rewind, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Exact" : "EmulatorsOwn"; });

TEST(RewindRing, KeepsSixtySecondsInLittleMemory) {
    resetMachine(6); // the disk machine: its images stay out of the ring
    clearRewind();
    runNoting(43 * 70);
    EXPECT_EQ(rewindRing.count, rewindSeconds);
    EXPECT_LE(rewindMemoryUsed(), std::size_t{8} << 20);
    EXPECT_EQ(rewindRing.states[rewindRing.newest].bytes.size(), machineStateSize());
    // Sixty presses reach the oldest state; the next has nothing older.
    for (int press = 0; press < rewindSeconds; ++press)
        ASSERT_EQ(rewindOneSecond(), RewindResult::rewound) << press;
    EXPECT_EQ(rewindRing.count, 1);
    EXPECT_EQ(rewindOneSecond(), RewindResult::rewound); // the same oldest state again
}

TEST(RewindRing, RefusedWhileARecordingOrACopyWouldBeLostAndForgottenByAHardReset) {
    resetMachine(2);
    clearRewind();
    EXPECT_EQ(rewindOneSecond(), RewindResult::nothingKept);
    runNoting(100);
    const std::vector<std::uint8_t> before = machineNow();
    tapeDeck.recordingUnwritten = true;
    EXPECT_EQ(rewindOneSecond(), RewindResult::tapeRecording);
    tapeDeck.recordingUnwritten = false;
    diskCopy.showing = true;
    EXPECT_EQ(rewindOneSecond(), RewindResult::diskCopying);
    diskCopy.showing = false;
    inputRecording.mode = InputRecordingMode::recording;
    EXPECT_EQ(rewindOneSecond(), RewindResult::inputRecording);
    inputRecording.mode = InputRecordingMode::playing;
    EXPECT_EQ(rewindOneSecond(), RewindResult::inputRecording);
    inputRecording = InputRecording{};
    EXPECT_EQ(machineNow(), before);
    EXPECT_EQ(rewindRing.secondsBack, 0);
    hardReset();
    EXPECT_EQ(rewindRing.count, 0);
    EXPECT_EQ(rewindOneSecond(), RewindResult::nothingKept);
}
