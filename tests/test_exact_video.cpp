// The exact video timing option: fields of 262 lines of 57 cycles (16 bands of 684 cycles,
// then 3990 between two pictures), a present per field and a status refresh every 6th; the
// frame rate over ten emulated seconds with the option on and off; the frame bands that the
// renderer reports as written; a moving block seen at every position with the option on.
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "emulator/emulation_tick.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include "machine/slice.h"
#include "recorder/host_recorder.h"
#include "tests/machine_fixture.h"
#include "video/frame_buffer.h"
#include "video/renderer.h"
#include "video/screen_text.h"
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {
// A BRA to itself at $1000: 3 cycles an instruction, forever.
void idleLoopAt1000() {
    memory.memoryImage[0x1000] = 0x20;
    memory.memoryImage[0x1001] = 0xFE;
    cpu.pc = 0x1000;
}

void runFor(std::uint64_t cycles) {
    const std::uint64_t end = sliceClock.cyclesExecuted + cycles;
    while (sliceClock.cyclesExecuted < end)
        emulationTick();
}
} // namespace

TEST(ExactVideo, IsOffAfterThePowerOnAndSwitchingStartsANewFrame) {
    resetMachine(2);
    EXPECT_FALSE(videoTiming.exactVideo);
    videoTiming.bandCounter = 20;
    videoTiming.bandCycles = 3000;
    setExactVideo(true);
    EXPECT_TRUE(videoTiming.exactVideo);
    EXPECT_EQ(videoTiming.bandCounter, 0);
    EXPECT_EQ(videoTiming.bandCycles, 0);
    videoTiming.bandCounter = 5;
    setExactVideo(true); // no change: the frame goes on
    EXPECT_EQ(videoTiming.bandCounter, 5);
    setExactVideo(false);
    EXPECT_EQ(videoTiming.bandCounter, 0);
}

TEST(ExactVideo, PictureBandsEvery684CyclesThenTheLinesBetweenPictures) {
    resetMachine(2);
    setExactVideo(true);
    idleLoopAt1000();
    videoTiming.bandCycles = 681;
    runSlice(1); // exactly 684: nothing drawn yet
    EXPECT_EQ(videoTiming.bandCounter, 0);
    runSlice(1);
    EXPECT_EQ(videoTiming.bandCounter, 1);
    EXPECT_EQ(videoTiming.bandCycles, 3);

    // The last picture band presents the field at once.
    videoTiming.bandCounter = 15;
    videoTiming.bandCycles = 684;
    runSlice(1);
    EXPECT_EQ(videoTiming.bandCounter, 16);
    EXPECT_EQ(hostRecorder.presentFrameCalls, 1);
    EXPECT_EQ(videoTiming.framesPresented, 1u);

    // Then 3990 cycles of border and blanking, drawing and presenting nothing.
    videoTiming.bandCycles = 3987;
    runSlice(1); // exactly 3990
    EXPECT_EQ(videoTiming.bandCounter, 16);
    runSlice(1);
    EXPECT_EQ(videoTiming.bandCounter, 0);
    EXPECT_EQ(videoTiming.bandCycles, 3);
    EXPECT_EQ(hostRecorder.presentFrameCalls, 1);

    // A whole field from there: one more present, the counters where they were.
    runSlice(cyclesPerField);
    EXPECT_EQ(hostRecorder.presentFrameCalls, 2);
    EXPECT_EQ(videoTiming.bandCounter, 0);
}

TEST(ExactVideo, TheStatusBarFollowsEverySixthField) {
    resetMachine(3); // an Alice: the same timing
    setExactVideo(true);
    idleLoopAt1000();
    const int statusBefore = hostRecorder.updateStatusBarCalls;
    runSlice(cyclesPerField * 12);
    EXPECT_EQ(hostRecorder.presentFrameCalls, 12);
    EXPECT_EQ(hostRecorder.updateStatusBarCalls - statusBefore, 2);
}

// Ten emulated seconds at 890 kHz, through the sound tick (long stretches of samples) and
// through slices of one sample each.
TEST(ExactVideo, FramesInTenSecondsFollowTheTiming) {
    const struct {
        bool exact;
        bool bySamples;
        std::uint64_t fewest, most;
    } cases[] = {
        {true, true, 595, 596},
        {true, false, 595, 596},
        {false, true, 106, 107},
        {false, false, 106, 107},
    };
    constexpr int tenSeconds = 8'900'000;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "exact " << c.exact << ", by samples " << c.bySamples);
        resetMachine(2);
        setExactVideo(c.exact);
        idleLoopAt1000();
        std::uint64_t spent = 0;
        if (c.bySamples) {
            std::vector<std::uint8_t> samples(22050);
            for (int second = 0; second < 10; ++second)
                ASSERT_EQ(runSamples(890'000, 22050, 22050, samples.data(), 200, false), 22050);
            spent = sliceClock.cyclesExecuted;
        } else {
            while (spent < tenSeconds) {
                runSlice(40);
                spent = sliceClock.cyclesExecuted;
            }
        }
        EXPECT_LE(spent - tenSeconds, 40u);
        EXPECT_GE(videoTiming.framesPresented, c.fewest);
        EXPECT_LE(videoTiming.framesPresented, c.most);
        EXPECT_EQ(static_cast<std::uint64_t>(hostRecorder.presentFrameCalls), videoTiming.framesPresented);
    }
}

TEST(ExactVideo, TheRendererReportsTheFrameBandsItWrote) {
    resetMachine(2);
    for (int band = 0; band < 16; ++band)
        renderBand(band);
    takeChangedFrameBands();
    renderBand(3); // unchanged inputs: nothing drawn, nothing reported
    EXPECT_EQ(takeChangedFrameBands(), 0u);

    const struct {
        int band;
        std::uint32_t frameBands;
    } cases[] = {
        {0, 0b11},                     // the top border with band 0
        {7, 1u << 8},                  // a middle band alone
        {15, (1u << 16) | (1u << 17)}, // the bottom border with band 15
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.band);
        memory.memoryImage[0x4000 + 32 * c.band] ^= 0x01; // one text byte of the band
        renderBand(c.band);
        EXPECT_EQ(takeChangedFrameBands(), c.frameBands);
        EXPECT_EQ(takeChangedFrameBands(), 0u); // taken
    }
    renderBand(20); // outside the picture
    EXPECT_EQ(takeChangedFrameBands(), 0u);
    writeCell(CellBuffer{}, 4, 9);
    EXPECT_EQ(takeChangedFrameBands(), 1u << 9);
    forgetRenderedBands();
    EXPECT_EQ(takeChangedFrameBands(), allFrameBands);
}

TEST(ExactVideo, TheSettingsBoxIsNamedInBothLanguages) {
    EXPECT_STREQ(uiTextIn(textRow::exactVideoOption, 0), "Image exacte (60 trames par seconde)");
    EXPECT_STREQ(uiTextIn(textRow::exactVideoOption, 1), "Exact video timing (60 fields a second)");
}

namespace {

bool startMc10() {
    if (!resetMachineWithMc10Rom(2)) return false;
    hostRecorder.playSoundAtOnce = true;
    return true;
}

void type(const std::string& text) {
    startSimulationText({text.begin(), text.end()});
    for (int ticks = 0; keyboardSimulation.simulationState != SimulationState::idle && ticks < 100000;
         ++ticks)
        emulationTick();
    ASSERT_EQ(keyboardSimulation.simulationState, SimulationState::idle) << "the text was not consumed";
}

constexpr std::uint32_t orange = 0xFFB400;

// The text column 0..31 of the orange block in the top screen row of the frame, or -1.
int blockColumn() {
    for (int column = 0; column < 32; ++column)
        if (frameBuffer[(12 + 6) * frameWidth + 8 + 8 * column + 4] == orange) return column;
    return -1;
}

// The columns of the block in the frames presented while a BASIC program sweeps it along
// the top row, one column a little more than every 1/60 s: the next column is poked, then
// the one before cleared (so the block is never missing), then a short delay loop runs.
std::vector<int> sweptColumns(bool exact) {
    setExactVideo(exact);
    runFor(890000);
    type("10 CLS\r"
         "20 FOR P=16385 TO 16415:POKE P,255:POKE P-1,96:FOR D=1 TO 4:NEXT D:NEXT P\r"
         "30 POKE 16384,255:POKE 16415,96:GOTO 20\r"
         "RUN\r");
    runFor(200000); // into the sweep
    std::vector<int> columns;
    hostRecorder.onPresentFrame = [&columns] { columns.push_back(blockColumn()); };
    runFor(3 * 890000);
    hostRecorder.onPresentFrame = nullptr;
    return columns;
}

} // namespace

#define REQUIRE_MC10_ROM()                                                                                   \
    if (!startMc10()) GTEST_SKIP() << "mc10.rom not found in " << testRomFolder() << "; skipping"

TEST(ExactVideo, AMovingBlockIsSeenAtEveryPositionInConsecutiveFrames) {
    REQUIRE_MC10_ROM();
    const std::vector<int> columns = sweptColumns(true);
    ASSERT_GE(columns.size(), 170u); // three seconds of fields
    std::set<int> seen;
    int previous = -1;
    for (std::size_t n = 0; n < columns.size(); ++n) {
        const int column = columns[n];
        ASSERT_GE(column, 0) << "frame " << n;
        seen.insert(column);
        if (previous >= 0) {
            EXPECT_TRUE(column == previous || column == (previous + 1) % 32)
                << "frame " << n << ": column " << previous << " then " << column;
        }
        previous = column;
    }
    EXPECT_EQ(seen.size(), 32u);

    // With the timing of 26 bands the same sweep jumps several columns from frame to frame.
    ASSERT_TRUE(startMc10());
    const std::vector<int> slow = sweptColumns(false);
    std::set<int> seenSlowly(slow.begin(), slow.end());
    seenSlowly.erase(-1);
    EXPECT_LT(seenSlowly.size(), 32u);
}

TEST(ExactVideo, BasicRunsTheSameWithTheOptionOnAndOff) {
    REQUIRE_MC10_ROM();
    std::vector<std::vector<std::string>> screens;
    for (bool exact : {false, true}) {
        ASSERT_TRUE(startMc10());
        setExactVideo(exact);
        runFor(890000);
        type("10 FOR I=1 TO 5:PRINT I*I;:NEXT\rRUN\r");
        runFor(600000);
        screens.push_back(screenLines());
    }
    EXPECT_EQ(screens[0], screens[1]);
}
