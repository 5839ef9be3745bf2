// The desktop's pacing: the host clock standing in for an audio device, and when to wake.
#include "emulator/pacing.h"
#include "devices/keyboard.h"
#include "emulator/emulation_tick.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/rewind.h"
#include "machine/run_control.h"
#include "machine/slice.h"
#include <algorithm>

SampleClock sampleClock;

namespace {
constexpr std::int64_t nanosecondsPerSecond = 1000000000;

// Samples due from sample 0 to `elapsed` nanoseconds, without overflow for any run.
std::int64_t samplesIn(std::int64_t elapsed) {
    if (elapsed <= 0) return 0;
    return elapsed / nanosecondsPerSecond * sampleRate +
           elapsed % nanosecondsPerSecond * sampleRate / nanosecondsPerSecond;
}

// The first moment at which `samples` samples have been played.
std::int64_t timeOf(std::int64_t samples) {
    return samples / sampleRate * nanosecondsPerSecond +
           (samples % sampleRate * nanosecondsPerSecond + sampleRate - 1) / sampleRate;
}
} // namespace

void startSampleClock(std::int64_t nowNanoseconds) {
    sampleClock = SampleClock{};
    sampleClock.on = true;
    sampleClock.startNanoseconds = nowNanoseconds;
}

void stopSampleClock() {
    sampleClock = SampleClock{};
}

bool clockQueueBuffer(int count) {
    SampleClock& clock = sampleClock;
    if (clock.size >= soundBufferCount || count <= 0) return false;
    clock.lengths[static_cast<std::size_t>((clock.head + clock.size) % soundBufferCount)] = count;
    ++clock.size;
    clock.queuedOnce = true;
    return true;
}

int playClockSamples(std::int64_t nowNanoseconds) {
    SampleClock& clock = sampleClock;
    if (!clock.on) return 0;
    const std::int64_t due = samplesIn(nowNanoseconds - clock.startNanoseconds);
    std::int64_t toPlay = due - clock.samplesPlayed;
    if (toPlay <= 0) return 0;
    clock.samplesPlayed = due;
    int handedBack = 0;
    while (toPlay > 0 && clock.size > 0) {
        const int length = clock.lengths[static_cast<std::size_t>(clock.head)];
        const std::int64_t taken = std::min<std::int64_t>(toPlay, length - clock.position);
        toPlay -= taken;
        clock.position += static_cast<int>(taken);
        if (clock.position < length) break;
        clock.head = (clock.head + 1) % soundBufferCount;
        --clock.size;
        clock.position = 0;
        soundBufferPlayed();
        ++handedBack;
    }
    if (toPlay > 0 && clock.queuedOnce && !clock.gapExpected) ++clock.underruns;
    return handedBack;
}

std::int64_t clockBufferEnd(int buffers) {
    const SampleClock& clock = sampleClock;
    if (!clock.on || clock.size == 0) return -1;
    std::int64_t left = -clock.position;
    for (int n = 0; n < std::min(std::max(buffers, 1), clock.size); ++n)
        left += clock.lengths[static_cast<std::size_t>((clock.head + n) % soundBufferCount)];
    return clock.startNanoseconds + timeOf(clock.samplesPlayed + left);
}

int buffersPerWake() {
    const bool keyDown = std::any_of(keyboard.keyMatrix.begin(), keyboard.keyMatrix.end(),
                                     [](std::uint8_t row) { return row != 0xFF; });
    return videoTiming.exactVideo || keyDown ? 1 : 2;
}

WakeKind nextWake(bool fastForwarding) {
    if (fastForwarding && !runControl.paused) return WakeKind::now;
    // The feeder types a text a few characters a tick, on the tick and not on the sound.
    if (keyboardSimulation.simulationState == SimulationState::waitingForTick) return WakeKind::soon;
    // Nothing queued: no buffer will come back to wake on (the stepping mode fills none).
    if (freeSoundBuffers() >= soundBufferCount) return WakeKind::soon;
    return sampleClock.on ? WakeKind::clockDue : WakeKind::deviceDemand;
}

int pacedTicks() {
    int ticks = 0;
    for (;;) {
        const int before = freeSoundBuffers();
        emulationTick();
        ++ticks;
        if (!runControl.paused && machineRunsNormally()) noteRewindPoint(); // between ticks
        const int after = freeSoundBuffers();
        if (after <= 0 || after >= before || ticks > soundBufferCount) return ticks;
    }
}
