// The sound tick: sample values, the ring of 8 buffers, the paused machine, the speed
// setting and its exact average, and undefined opcodes.
#include "cpu/cpu6803.h"
#include "cpu/interrupts.h"
#include "devices/sound.h"
#include "emulator/emulation_tick.h"
#include "emulator/settings.h"
#include "machine/run_control.h"
#include "machine/slice.h"
#include "recorder/host_recorder.h"
#include "tests/machine_fixture.h"
#include <algorithm>
#include <gtest/gtest.h>

namespace {
// A program at $1000 that holds the latch at `latch` forever.
void holdLatch(std::uint8_t latch) {
    const std::uint8_t program[] = {0x86, latch, 0xB7, 0xBF, 0xFF, 0x20, 0xFE}; // LDAA, STAA $BFFF, BRA *
    for (int n = 0; n < 7; ++n)
        memory.memoryImage[0x1000 + n] = program[n];
    cpu.pc = 0x1000;
}
} // namespace

TEST(SoundTick, SampleValuesByVolume) {
    const struct {
        int volume;
        std::uint8_t on;
    } cases[] = {{0, 128}, {4, 188}, {8, 248}, {9, 7}};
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
    for (int n = 0; n < 8; ++n)
        timerTick();
    EXPECT_EQ(sound.freeBuffers, 0);
    const std::uint64_t cycles = sliceClock.cyclesExecuted;
    EXPECT_GE(cycles, 8u * 512 * 40);
    timerTick();
    EXPECT_EQ(sliceClock.cyclesExecuted, cycles);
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
    EXPECT_GE(sliceClock.cyclesExecuted, 512u * 4);
    EXPECT_LE(sliceClock.cyclesExecuted, 512u * 6);
}

TEST(SoundTick, PausedMachineQueuesSilenceAndRefreshesEvery11thTick) {
    resetMachine(2);
    holdLatch(0x00);
    setPaused(true);
    for (int n = 0; n < 8; ++n) {
        timerTick();
        soundBufferPlayed();
    }
    for (int n = 0; n < 15; ++n) {
        timerTick();
        soundBufferPlayed();
    }
    EXPECT_EQ(sliceClock.cyclesExecuted, 0u);
    EXPECT_EQ(hostRecorder.presentFrameCalls, 3); // ticks 1, 12 and 23
    for (const auto& buffer : hostRecorder.soundBuffers)
        for (std::uint8_t sample : buffer)
            ASSERT_EQ(sample, 128);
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
            EXPECT_GE(sliceClock.cyclesExecuted, 511u * 40);
        }
    }
}

// A tick runs its 512 samples in one batch; the result must be that of running each sample
// on its own, instruction by instruction, sampled after it ran. Sample n runs its share of
// the speed, the cycles from n x speed / 22050 to (n + 1) x speed / 22050 rounded down,
// less the cycles by which the sample before ran over.
TEST(SoundTick, ABufferEqualsItsSamplesRunOneByOne) {
    // A program that toggles the sound bit, waits between the toggles in delay loops (one
    // short, one growing by a turn each time, so that their ends fall anywhere in a sample)
    // and takes the periodic interrupt, whose handler keeps the X it met.
    const std::uint8_t program[] = {0x0E,                         // CLI
                                    0x86, 0x80, 0xB7, 0xBF, 0xFF, // LDAA #$80, STAA $BFFF
                                    0xCE, 0x00, 0x25,             // LDX #$0025
                                    0x09, 0x26, 0xFD,             // DEX, BNE $1009
                                    0x86, 0x00, 0xB7, 0xBF, 0xFF, // LDAA #$00, STAA $BFFF
                                    0xFE, 0x50, 0x00,             // LDX $5000
                                    0x09, 0x26, 0xFD,             // DEX, BNE $1014
                                    0x7C, 0x50, 0x01,             // INC $5001
                                    0x20, 0xE5};                  // BRA $1001
    auto load = [&] {
        resetMachine(2);
        for (std::size_t n = 0; n < sizeof program; ++n)
            memory.memoryImage[0x1000 + n] = program[n];
        const std::uint8_t handler[] = {0xFF, 0x50, 0x10, 0x3B}; // STX $5010, RTI
        std::copy(std::begin(handler), std::end(handler), &memory.memoryImage[0x1100]);
        memory.memoryImage[0x5000] = 0x00; // the growing loop's count
        memory.memoryImage[0x5001] = 0x01;
        memory.basicRom[0x1FF8] = 0x11;
        memory.basicRom[0x1FF9] = 0x00;
        cpu.pc = 0x1000;
        cpu.s = 0x4FFF;
    };
    load();
    std::vector<std::uint8_t> expected;
    const std::int64_t speed = settings.cpuSpeedKHz * 1000;
    std::int64_t overshoot = 0;
    for (std::int64_t sample = 0; sample < 3 * 512; ++sample) {
        const std::int64_t share = (sample + 1) * speed / 22050 - sample * speed / 22050;
        const std::int64_t budget = share - overshoot;
        // One instruction a slice (which no delay loop runs in one step) until the budget is
        // spent: nothing for a budget of 0 or less.
        const std::uint64_t before = sliceClock.cyclesExecuted;
        while (static_cast<std::int64_t>(sliceClock.cyclesExecuted - before) < budget)
            runSlice(1);
        overshoot = static_cast<std::int64_t>(sliceClock.cyclesExecuted - before) - budget;
        expected.push_back(memory.soundLevel ? 188 : 128);
    }
    const Cpu6803 expectedCpu = cpu;
    const std::uint16_t expectedCounter = timer.freeRunningCounter;
    const auto expectedMemory = memory.memoryImage;
    load();
    hostRecorder.playSoundAtOnce = true;
    for (int tick = 0; tick < 3; ++tick)
        timerTick();
    std::vector<std::uint8_t> actual;
    for (const auto& buffer : hostRecorder.soundBuffers)
        actual.insert(actual.end(), buffer.begin(), buffer.end());
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(cpu.pc, expectedCpu.pc);
    EXPECT_EQ(cpu.s, expectedCpu.s);
    EXPECT_EQ(cpu.x, expectedCpu.x);
    EXPECT_EQ(cpu.cc, expectedCpu.cc);
    EXPECT_EQ(timer.freeRunningCounter, expectedCounter);
    EXPECT_TRUE(memory.memoryImage == expectedMemory);
}

namespace {
// A loop of instructions of 2 to 10 cycles at $1000, so that most samples end with their last
// instruction running over: NOP, MUL, LDX $5000, INC $5000, PSHA, PULA, BRA $1000.
void mixedLoopAt1000() {
    const std::uint8_t program[] = {0x01, 0x3D, 0xFE, 0x50, 0x00, 0x7C, 0x50, 0x00, 0x36, 0x32, 0x20, 0xF4};
    for (std::size_t n = 0; n < sizeof program; ++n)
        memory.memoryImage[0x1000 + n] = program[n];
    cpu.pc = 0x1000;
    cpu.s = 0x4FFF;
}
constexpr std::int64_t longestInstruction = 12;
} // namespace

// Over any number of samples the machine runs exactly cpuSpeedKHz x 1000 cycles per 22050
// samples, less than one instruction more; the sound follows the same clock.
TEST(SoundTick, SamplesAverageExactlyTheSpeed) {
    for (int kHz : {890, 1780, 100, 9999, 1234}) {
        SCOPED_TRACE(kHz);
        resetMachine(2);
        settings.cpuSpeedKHz = kHz;
        mixedLoopAt1000();
        std::vector<std::uint8_t> samples(22050);
        for (std::int64_t second = 1; second <= 3; ++second) {
            ASSERT_EQ(runSamples(kHz * 1000, 22050, 22050, samples.data(), 188, false), 22050);
            const std::int64_t run = static_cast<std::int64_t>(sliceClock.cyclesExecuted);
            EXPECT_GE(run, second * kHz * 1000);
            EXPECT_LT(run, second * kHz * 1000 + longestInstruction);
        }
    }
}

// The same through the ticks, whose buffers of 512 samples split the seconds anywhere, and
// with the speed changed between two buffers.
TEST(SoundTick, TicksCarryTheExcessAndTheFractionFromBufferToBuffer) {
    resetMachine(2);
    mixedLoopAt1000();
    hostRecorder.playSoundAtOnce = true;
    std::int64_t expected = 0; // cycles x 22050
    const struct { int kHz, buffers; } runs[] = {{890, 100}, {1780, 37}, {100, 3}, {890, 1}};
    for (const auto& r : runs) {
        settings.cpuSpeedKHz = r.kHz;
        for (int n = 0; n < r.buffers; ++n)
            timerTick();
        expected += static_cast<std::int64_t>(r.buffers) * 512 * r.kHz * 1000;
        SCOPED_TRACE(r.kHz);
        const std::int64_t run = static_cast<std::int64_t>(sliceClock.cyclesExecuted);
        EXPECT_GE(run, expected / 22050);
        EXPECT_LT(run, expected / 22050 + longestInstruction);
    }
    EXPECT_EQ(hostRecorder.soundBuffers.size(), 141u);
}

// The carry belongs to the sound tick: a slice called on its own still starts from nothing.
TEST(SoundTick, ASliceOnItsOwnDoesNotTakeTheSamplesExcess) {
    resetMachine(2);
    memory.memoryImage[0x1000] = 0x3D; // MUL: 10 cycles, forever
    memory.memoryImage[0x1001] = 0x20;
    memory.memoryImage[0x1002] = 0xFD; // BRA $1000
    cpu.pc = 0x1000;
    std::uint8_t sample = 0;
    runSamples(890000, 22050, 1, &sample, 188, false); // 40 cycles asked, 49 run
    ASSERT_EQ(samplePacing.sampleOvershoot, 9);
    const std::uint64_t before = sliceClock.cyclesExecuted;
    ASSERT_EQ(cpu.pc, 0x1001);
    EXPECT_EQ(runSlice(1), SliceResult::budgetSpent);
    EXPECT_EQ(sliceClock.cyclesExecuted - before, 3u); // exactly one instruction, the BRA
    EXPECT_EQ(cpu.pc, 0x1000);
    EXPECT_EQ(runSlice(0), SliceResult::budgetSpent);
    EXPECT_EQ(sliceClock.cyclesExecuted - before, 3u);
}

// A sample whose share the sample before has already run runs nothing.
TEST(SoundTick, ASampleAlreadyRunByTheOneBeforeRunsNothing) {
    resetMachine(2);
    memory.memoryImage[0x1000] = 0x3D; // MUL, 10 cycles
    memory.memoryImage[0x1001] = 0x20;
    memory.memoryImage[0x1002] = 0xFD;
    cpu.pc = 0x1000;
    // 100 kHz: 4 or 5 cycles a sample; each MUL covers two samples or more.
    std::uint8_t samples[10] = {};
    EXPECT_EQ(runSamples(100000, 22050, 10, samples, 188, false), 10);
    // 10 samples: 45 cycles (100000 x 10 / 22050 = 45.35), within one instruction; a slice
    // in every sample would be 10 instructions, 65 cycles at least.
    EXPECT_GE(sliceClock.cyclesExecuted, 45u);
    EXPECT_LT(sliceClock.cyclesExecuted, 45u + longestInstruction);
}
