// The window's pacing at 100 %, driven by a made-up clock: without an audio device the window
// wakes when the sample clock has played its next two buffers (about 21 times a second, 43
// with the exact video timing; never on a 1-millisecond timer) and runs the machine at its speed setting;
// with a device it waits for the device; fast-forward runs again at once and its end refills the ring.
#include "app/main_window.h"
#include "app/platform/audio_output.h"
#include "devices/keyboard.h"
#include "devices/sound.h"
#include "emulator/pacing.h"
#include "emulator/settings.h"
#include "machine/slice.h"
#include "tests/desktop/reset_window.h"
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {
constexpr std::int64_t millisecond = 1000000, second = 1000 * millisecond;
std::int64_t now; // the made-up clock
std::int64_t madeUpClock() {
    return now;
}

struct WindowPacing : testing::Test {
    void SetUp() override {
        resetDesktopRecords();
        closeAudio(); // no device: the sample clock plays
        openSoundRing();
        window.reset(newResetWindow());
        window->setWakeClock(madeUpClock);
        now = 7 * second;
        startSampleClock(now);
        window->startEmulationTimer();
    }
    void TearDown() override {
        window.reset();
        stopSampleClock();
    }
    // Wakes the window at the times it plans, for `seconds` of the made-up clock; the wakes.
    int wakeFor(std::int64_t duration) {
        const std::int64_t end = now + duration;
        int wakes = 0;
        window->paceWake(now);
        while (now < end) {
            const int planned = window->plannedWakeMilliseconds();
            EXPECT_GE(planned, 20) << "at " << now; // a buffer's time, 23.2 ms
            if (planned < 20) break;
            now += planned * millisecond;
            window->paceWake(now);
            ++wakes;
        }
        return wakes;
    }
    std::unique_ptr<MainWindow> window;
};
} // namespace

TEST_F(WindowPacing, AtFullSpeedTheWindowWakesPerBufferAndRunsTheMachineAtItsSpeed) {
    wakeFor(100 * millisecond); // the ring filled: from here on it is full after every wake
    for (const auto& [kHz, exact] : {std::pair{890, false}, {3560, false}, {890, true}}) {
        settings.cpuSpeedKHz = kHz;
        setExactVideo(exact);
        const std::uint64_t before = sliceClock.cyclesExecuted;
        const std::int64_t playedBefore = sampleClock.samplesPlayed;
        const int wakes = wakeFor(10 * second);
        // Every sample the clock played was run, at kHz x 1000 / 22050 cycles each (the ring
        // ahead by the same buffers at both ends, to within a tick's last instruction).
        const double samples = static_cast<double>(sampleClock.samplesPlayed - playedBefore);
        const double cycles = static_cast<double>(sliceClock.cyclesExecuted - before);
        EXPECT_NEAR(cycles / samples, kHz * 1000.0 / sampleRate, kHz * 1000.0 / sampleRate * 0.002)
            << kHz << " " << exact;
        EXPECT_NEAR(samples, 10.0 * sampleRate, samplesPerBuffer * buffersPerWake()) << kHz << " " << exact;
        // About 21 a second (two buffers a wake), or 43 with the exact video timing.
        EXPECT_NEAR(wakes, 10 * sampleRate / samplesPerBuffer / buffersPerWake(), 3) << kHz << " " << exact;
    }
    EXPECT_EQ(sampleClock.underruns, 0u);
}

TEST_F(WindowPacing, FastForwardRunsAgainAtOnceAndItsEndRefillsTheRing) {
    wakeFor(second);
    window->action(fastForwardCommand)->trigger();
    window->paceWake(now);
    EXPECT_EQ(window->plannedWakeMilliseconds(), 0);
    now += 200 * millisecond; // the ring has run dry meanwhile
    window->paceWake(now);
    window->action(fastForwardCommand)->trigger();
    EXPECT_EQ(window->plannedWakeMilliseconds(), 0); // the paced ticks at once
    window->paceWake(now);
    EXPECT_EQ(sampleClock.size, soundBufferCount);
    EXPECT_GE(window->plannedWakeMilliseconds(), 20);
    EXPECT_EQ(sampleClock.underruns, 0u); // the gap was fast-forward's
}

TEST_F(WindowPacing, WithADeviceTheWindowWaitsForIt) {
    window->paceWake(now);
    stopSampleClock(); // as if a device played the queued buffers
    window->paceWake(now);
    EXPECT_EQ(window->plannedWakeMilliseconds(), -1);
}

// A key pressed between two wakes brings the next wake to the next buffer (23 ms), so that a
// tap is seen by the machine as with one buffer a wake; released, the wakes are two buffers apart.
TEST_F(WindowPacing, AKeyDownWakesAtTheNextBuffer) {
    settings.typingByCharacter = 0;
    wakeFor(100 * millisecond);
    ASSERT_GE(window->plannedWakeMilliseconds(), 40);
    const auto send = [&](QEvent::Type type) {
        QKeyEvent event(type, Qt::Key_A, Qt::NoModifier, 30 + 8, 0, 0); // evdev 30: A
        QApplication::sendEvent(window.get(), &event);
    };
    send(QEvent::KeyPress);
    const int planned = window->plannedWakeMilliseconds();
    EXPECT_GE(planned, 1);
    EXPECT_LE(planned, 24);
    const std::uint64_t before = sliceClock.cyclesExecuted;
    now += planned * millisecond;
    window->paceWake(now);
    EXPECT_GT(sliceClock.cyclesExecuted, before); // the machine ran with the key down
    EXPECT_LE(window->plannedWakeMilliseconds(), 24);
    send(QEvent::KeyRelease);
    now += window->plannedWakeMilliseconds() * millisecond;
    window->paceWake(now);
    EXPECT_GE(window->plannedWakeMilliseconds(), 40);
}
