// The desktop's pacing without a window: the host clock standing in for the audio device
// (which buffers it hands back when, and when the next one is due), the choice of wake, and
// a wake's ticks refilling the sound ring. Driven by made-up times, never the real clock.
#include "devices/keyboard.h"
#include "devices/sound.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/pacing.h"
#include "emulator/settings.h"
#include "machine/run_control.h"
#include "machine/slice.h"
#include "recorder/host_recorder.h"
#include "tests/machine_fixture.h"
#include <gtest/gtest.h>

namespace {
constexpr std::int64_t second = 1000000000;
// The first moment at which `samples` samples have been played, rounded up to a nanosecond.
std::int64_t timeOfSamples(std::int64_t samples) {
    return (samples * second + sampleRate - 1) / sampleRate;
}
constexpr std::int64_t start = 5 * second; // any origin: the clock counts from it

class Pacing : public testing::Test {
  protected:
    void SetUp() override {
        resetMachine(2);
        hostRecorder.playSoundAtOnce = false; // the clock hands the buffers back here
        startSampleClock(start);
    }
    void TearDown() override { stopSampleClock(); }
    int freeBuffers() {
        std::lock_guard<std::mutex> lock(soundMutex);
        return sound.freeBuffers;
    }
    // A wake's ticks, each buffer they fill queued at the clock as the desktop's host queues it.
    int ticks() {
        const std::size_t before = hostRecorder.soundBuffers.size();
        const int run = pacedTicks();
        for (std::size_t n = before; n < hostRecorder.soundBuffers.size(); ++n)
            EXPECT_TRUE(clockQueueBuffer(static_cast<int>(hostRecorder.soundBuffers[n].size())));
        return run;
    }
};
} // namespace

// A queued buffer comes back once all its samples are due, not one nanosecond before, and
// the clock names that moment as the next wake.
TEST_F(Pacing, TheClockHandsEachBufferBackWhenItsLastSampleIsDue) {
    ticks(); // fills the ring
    ASSERT_EQ(freeBuffers(), 0);
    ASSERT_EQ(sampleClock.size, soundBufferCount);
    const struct {
        std::int64_t at; // since the start
        int handedBack;  // by this call
        int playedSoFar; // buffers
    } cases[] = {
        {0, 0, 0},
        {timeOfSamples(samplesPerBuffer) - 1, 0, 0},
        {timeOfSamples(samplesPerBuffer), 1, 1},
        {timeOfSamples(samplesPerBuffer), 0, 1}, // the same moment again hands back nothing
        {timeOfSamples(3 * samplesPerBuffer + 100), 2, 3},
        {timeOfSamples(4 * samplesPerBuffer) - 1, 0, 3},
        {timeOfSamples(4 * samplesPerBuffer), 1, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(playClockSamples(start + c.at), c.handedBack) << c.at;
        EXPECT_EQ(freeBuffers(), c.playedSoFar) << c.at;
        EXPECT_EQ(clockBufferEnd(), start + timeOfSamples((c.playedSoFar + 1) * samplesPerBuffer)) << c.at;
    }
    EXPECT_EQ(sampleClock.underruns, 0u);
    // Further on: the end of the next two, and of all when more are asked for than queued.
    EXPECT_EQ(clockBufferEnd(2), start + timeOfSamples(6 * samplesPerBuffer));
    EXPECT_EQ(clockBufferEnd(soundBufferCount + 3), start + timeOfSamples(8 * samplesPerBuffer)); // 4 queued
}

// Two buffers a wake while the picture comes about 11 times a second, one with the 60 frames
// of the exact video timing or while a key is down.
TEST_F(Pacing, TheLowWaterMarkFollowsThePicturesRateAndTheKeys) {
    setExactVideo(false);
    EXPECT_EQ(buffersPerWake(), 2);
    keyboard.keyMatrix[3] = 0xFB;
    EXPECT_EQ(buffersPerWake(), 1);
    keyboard.keyMatrix[3] = 0xFF;
    EXPECT_EQ(buffersPerWake(), 2);
    setExactVideo(true);
    EXPECT_EQ(buffersPerWake(), 1);
}

// Samples due with nothing queued are silence: one underrun a time, none before anything was
// queued or while fast-forward leaves the queue empty on purpose, and the clock does not
// catch up afterwards (the next buffer takes its full length from then on).
TEST_F(Pacing, AnEmptyQueueIsSilenceAndTheClockMovesOn) {
    playClockSamples(start + second); // nothing queued yet
    EXPECT_EQ(sampleClock.underruns, 0u);
    ASSERT_TRUE(clockQueueBuffer(samplesPerBuffer));
    EXPECT_EQ(playClockSamples(start + 2 * second), 1);
    EXPECT_EQ(sampleClock.underruns, 1u); // the rest of that second
    sampleClock.gapExpected = true;
    playClockSamples(start + 3 * second);
    EXPECT_EQ(sampleClock.underruns, 1u);
    sampleClock.gapExpected = false;
    ASSERT_TRUE(clockQueueBuffer(samplesPerBuffer));
    EXPECT_EQ(clockBufferEnd(), start + timeOfSamples(3 * sampleRate + samplesPerBuffer));
    EXPECT_EQ(clockBufferEnd() - (start + 3 * second), timeOfSamples(samplesPerBuffer));
}

TEST_F(Pacing, TheQueueHoldsARingAndNoMore) {
    for (int n = 0; n < soundBufferCount; ++n)
        EXPECT_TRUE(clockQueueBuffer(samplesPerBuffer)) << n;
    EXPECT_FALSE(clockQueueBuffer(samplesPerBuffer));
    EXPECT_FALSE(clockQueueBuffer(0));
}

// Where the desktop waits: on the device or the clock while buffers are in flight, at once
// while fast-forwarding (a paused machine is paced as usual), every millisecond while the
// keyboard simulation types or while nothing is queued to wake on.
TEST_F(Pacing, TheWakeFollowsTheMachinesState) {
    ticks();
    EXPECT_EQ(nextWake(false), WakeKind::clockDue);
    EXPECT_EQ(nextWake(true), WakeKind::now);
    setPaused(true);
    EXPECT_EQ(nextWake(true), WakeKind::clockDue);
    setPaused(false);
    keyboardSimulation.simulationState = SimulationState::waitingForTick;
    EXPECT_EQ(nextWake(false), WakeKind::soon);
    keyboardSimulation.simulationState = SimulationState::idle;
    stopSampleClock();
    EXPECT_EQ(nextWake(false), WakeKind::deviceDemand);
    for (int n = 0; n < soundBufferCount; ++n)
        soundBufferPlayed();
    EXPECT_EQ(nextWake(false), WakeKind::soon); // nothing in flight
}

// A wake refills every buffer handed back, one tick each, and still runs one tick when none is.
TEST_F(Pacing, AWakeRefillsTheRingOneTickPerFreeBuffer) {
    EXPECT_EQ(ticks(), soundBufferCount);
    EXPECT_EQ(hostRecorder.soundBuffers.size(), static_cast<std::size_t>(soundBufferCount));
    EXPECT_EQ(freeBuffers(), 0);
    EXPECT_EQ(ticks(), 1); // the tick that finds no buffer
    EXPECT_EQ(hostRecorder.soundBuffers.size(), static_cast<std::size_t>(soundBufferCount));
    playClockSamples(start + timeOfSamples(3 * samplesPerBuffer));
    EXPECT_EQ(ticks(), 3);
    EXPECT_EQ(hostRecorder.soundBuffers.size(), static_cast<std::size_t>(soundBufferCount + 3));
}

// Woken only when the clock says, the machine runs at its speed setting: after 10 seconds of
// the clock, the cycles of every sample played plus the ring filled ahead, to one buffer.
TEST_F(Pacing, WakesAtTheClocksTimesRunTheMachineAtItsSpeed) {
    for (const int kHz : {890, 1780, 445}) {
        SetUp();
        settings.cpuSpeedKHz = kHz;
        std::int64_t now = start;
        int wakes = 0;
        const std::uint64_t before = sliceClock.cyclesExecuted;
        while (now < start + 10 * second) {
            playClockSamples(now);
            ticks();
            ASSERT_EQ(nextWake(false), WakeKind::clockDue);
            ASSERT_GT(clockBufferEnd(), now);
            now = clockBufferEnd();
            ++wakes;
        }
        const double samples =
            static_cast<double>(sampleClock.samplesPlayed + soundBufferCount * samplesPerBuffer);
        const double expected = samples * kHz * 1000.0 / sampleRate;
        EXPECT_NEAR(static_cast<double>(sliceClock.cyclesExecuted - before), expected,
                    kHz * 1000.0 / sampleRate * 2)
            << kHz;
        EXPECT_NEAR(wakes, 10 * sampleRate / samplesPerBuffer, 2) << kHz; // about 43 a second
    }
}
