// The sound tick: sample values, the ring of 8 buffers, the paused machine, the speed
// setting and undefined opcodes.
#include <gtest/gtest.h>
#include "app/settings.h"
#include "core/cpu6803.h"
#include "core/run_control.h"
#include "core/slice.h"
#include "devices/sound.h"
#include "tests/host_recorder.h"
#include "tests/machine_fixture.h"

namespace {
// A program at $1000 that holds the latch at `latch` forever.
void holdLatch(std::uint8_t latch) {
    const std::uint8_t program[] = {0x86, latch, 0xB7, 0xBF, 0xFF, 0x20, 0xFE}; // LDAA, STAA $BFFF, BRA *
    for (int n = 0; n < 7; ++n) memory.memoryImage[0x1000 + n] = program[n];
    cpu.pc = 0x1000;
}
} // namespace

TEST(SoundTick, SampleValuesByVolume) {
    const struct { int volume; std::uint8_t on; } cases[] = {{0, 128}, {4, 188}, {8, 248}, {9, 7}};
    for (const auto& c : cases) {
        resetMachine(2);
        settings.volume = c.volume;
        holdLatch(0x00);
        timerTick();
        ASSERT_EQ(hostRecorder.soundBuffers.size(), 1u);
        EXPECT_EQ(hostRecorder.soundBuffers[0][511], c.on) << c.volume;
        resetMachine(2);
        settings.volume = c.volume;
        holdLatch(0x80);
        timerTick();
        EXPECT_EQ(hostRecorder.soundBuffers[0][511], 128);
    }
}

TEST(SoundTick, EightBuffersInFlightThenWaitForThePlayer) {
    resetMachine(2);
    holdLatch(0x00);
    for (int n = 0; n < 8; ++n) timerTick();
    EXPECT_EQ(sound.freeBuffers, 0);
    const std::uint64_t cycles = slice.cyclesExecuted;
    EXPECT_GE(cycles, 8u * 512 * 40);
    timerTick();
    EXPECT_EQ(slice.cyclesExecuted, cycles);
    EXPECT_EQ(hostRecorder.soundBuffers.size(), 8u);
    soundBufferPlayed();
    timerTick();
    EXPECT_EQ(hostRecorder.soundBuffers.size(), 9u);
    EXPECT_EQ(sound.nextBuffer, 1);
}

TEST(SoundTick, CyclesPerSampleFollowsTheSpeed) {
    const struct { int kHz, cycles; } cases[] = {{890, 40}, {100, 4}, {9999, 453}, {1780, 80}};
    for (const auto& c : cases) {
        settings.cpuSpeedKHz = c.kHz;
        EXPECT_EQ(cyclesPerSample(), c.cycles);
    }
    resetMachine(2);
    settings.cpuSpeedKHz = 100;
    memory.memoryImage[0x1000] = 0x01; // NOP loop of 2-cycle steps: 4 cycles a sample exactly
    memory.memoryImage[0x1001] = 0x20;
    memory.memoryImage[0x1002] = 0xFD;
    cpu.pc = 0x1000;
    timerTick();
    EXPECT_GE(slice.cyclesExecuted, 512u * 4);
    EXPECT_LE(slice.cyclesExecuted, 512u * 6);
}

TEST(SoundTick, PausedMachineQueuesSilenceAndRefreshesEvery11thTick) {
    resetMachine(2);
    holdLatch(0x00);
    setPaused(1);
    for (int n = 0; n < 8; ++n) {
        timerTick();
        soundBufferPlayed();
    }
    for (int n = 0; n < 15; ++n) {
        timerTick();
        soundBufferPlayed();
    }
    EXPECT_EQ(slice.cyclesExecuted, 0u);
    EXPECT_EQ(hostRecorder.presentFrameCalls, 3); // ticks 1, 12 and 23
    for (const auto& buffer : hostRecorder.soundBuffers)
        for (std::uint8_t sample : buffer) ASSERT_EQ(sample, 128);
}

TEST(SoundTick, UndefinedOpcodeStopsTheMachineOnlyWhenAsked) {
    for (int stop : {0, 1}) {
        resetMachine(2);
        settings.stopOnInvalidOpcode = stop;
        memory.memoryImage[0x1000] = 0x71; // undefined, with two address bytes
        memory.memoryImage[0x1003] = 0x20; // BRA *
        memory.memoryImage[0x1004] = 0xFE;
        cpu.pc = 0x1000;
        timerTick();
        if (stop) {
            EXPECT_EQ(runControl.paused, 1);
            ASSERT_EQ(hostRecorder.illegalOpcodes.size(), 1u);
            EXPECT_EQ(hostRecorder.illegalOpcodes[0].first, 0x71);
            EXPECT_EQ(hostRecorder.illegalOpcodes[0].second, 0x1000);
            EXPECT_EQ(cpu.pc, 0x1003);
        } else {
            EXPECT_EQ(runControl.paused, 0);
            EXPECT_TRUE(hostRecorder.illegalOpcodes.empty());
            EXPECT_EQ(cpu.pc, 0x1003); // went on past it
            EXPECT_GE(slice.cyclesExecuted, 511u * 40);
        }
    }
}

// A tick runs its 512 samples in one batch; the result must be that of 512 separate slices
// of cyclesPerSample cycles, each sampled after it ran.
TEST(SoundTick, ABufferEqualsItsSamplesRunOneByOne) {
    // A program that toggles the sound bit and takes the periodic interrupt.
    const std::uint8_t program[] = {0x0E,                         // CLI
                                    0x86, 0x80, 0xB7, 0xBF, 0xFF,  // LDAA #$80, STAA $BFFF
                                    0x86, 0x00, 0xB7, 0xBF, 0xFF,  // LDAA #$00, STAA $BFFF
                                    0x7C, 0x50, 0x00,              // INC $5000
                                    0x20, 0xF2};                   // BRA $1001
    auto load = [&] {
        resetMachine(2);
        for (std::size_t n = 0; n < sizeof program; ++n) memory.memoryImage[0x1000 + n] = program[n];
        memory.memoryImage[0x1100] = 0x3B; // RTI
        memory.basicRom[0x1FF8] = 0x11;
        memory.basicRom[0x1FF9] = 0x00;
        cpu.pc = 0x1000;
        cpu.s = 0x4FFF;
    };
    load();
    std::vector<std::uint8_t> expected;
    for (int sample = 0; sample < 3 * 512; ++sample) {
        runSlice(cyclesPerSample());
        expected.push_back(memory.soundLevel ? 188 : 128);
    }
    const Cpu6803 expectedCpu = cpu;
    const auto expectedMemory = memory.memoryImage;
    load();
    hostRecorder.playSoundAtOnce = true;
    for (int tick = 0; tick < 3; ++tick) timerTick();
    std::vector<std::uint8_t> actual;
    for (const auto& buffer : hostRecorder.soundBuffers) actual.insert(actual.end(), buffer.begin(), buffer.end());
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(cpu.pc, expectedCpu.pc);
    EXPECT_EQ(cpu.s, expectedCpu.s);
    EXPECT_TRUE(memory.memoryImage == expectedMemory);
}
