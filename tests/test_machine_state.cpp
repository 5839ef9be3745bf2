// Complete machine states in snapshots: every field of the processor, memory, timer,
// interrupt control and slice comes back over a machine in which each was disturbed; a
// machine-code program that runs from the output compare interrupt goes on after a restore
// exactly as if it had not been stopped, in both interrupt modes; a file without the
// on-chip section restores as before it existed.
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "cpu/interrupts.h"
#include "cpu/state_stream.h"
#include "emulator/machine_state.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/settings.h"
#include "emulator/snapshot.h"
#include "machine/slice.h"
#include "tests/compare_program.h"
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {

// Fills a trivially copyable record with one byte value (0 and 1 are valid for every field,
// bools included), so that a field that a restore leaves alone keeps a value no machine has.
template <typename Record> void disturb(Record& record, std::uint8_t pattern) {
    static_assert(std::is_trivially_copyable_v<Record>);
    std::memset(static_cast<void*>(&record), pattern, sizeof record);
}

// The slice's fields that a state holds, as one comparable row.
auto sliceStateFields() {
    return std::tuple(videoTiming.bandCycles, videoTiming.bandCounter, videoTiming.fieldsSinceStatusRefresh,
                      samplePacing.sampleFraction, samplePacing.sampleOvershoot,
                      sliceClock.illegalOpcodeAddress);
}
// Every other field of the slice's records is named here as no part of a state (see
// streamSliceState): sliceClock.cyclesExecuted, videoTiming.framesPresented (run counters);
// all of romTraps (the traps and the keyboard simulation's watch, set up by the hard reset);
// all of fetchMap and sliceClock.fetchRun (mapped again); the rest of sliceClock and of
// samplePacing (only while a slice runs); videoTiming.exactVideo (the user's setting). A field
// added to one of the records changes its size:
static_assert(sizeof(SliceClock) == 64 && sizeof(RomTraps) == 266 && sizeof(FetchMap) == 6152 &&
                  sizeof(SamplePacing) == 16 && sizeof(VideoTiming) == 24,
              "a field added to the slice's records is streamed by streamSliceState (and listed in "
              "sliceStateFields) or named above as no part of a state");

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class MachineStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetMachine(2);
        emulator.programFolder = std::filesystem::current_path().string() + "/";
    }
    TempFolder folder_;
};

} // namespace

TEST_F(MachineStateTest, EveryFieldComesBackOverADisturbedMachine) {
    // A state unlike the reset's in every field it holds.
    for (std::size_t n = 0; n < memory.memoryImage.size(); ++n)
        memory.memoryImage[n] = static_cast<std::uint8_t>(n * 7 + 3);
    cpu = Cpu6803{.a = 0x12, .b = 0x34, .x = 0x5678, .s = 0x4FF0, .pc = 0x4321, .cc = 0xC5};
    timer.freeRunningCounter = 0x3456;
    timer.outputCompare = 0x7788;
    timer.timerControl = 0xC8;
    timer.periodicIrqCycles = 12345;
    interruptControl =
        InterruptControl{.exactInterrupts = true, .waitingForInterrupt = true, .checkDue = false};
    settings.exactInterrupts = 1;
    videoTiming.bandCycles = 1234;
    videoTiming.bandCounter = 7;
    videoTiming.fieldsSinceStatusRefresh = 3;
    samplePacing.sampleFraction = 5000;
    samplePacing.sampleOvershoot = 3;
    sliceClock.illegalOpcodeAddress = 0x2345;
    const Cpu6803 savedCpu = cpu;
    const auto savedMemory = memory.memoryImage;
    const Timer6803 savedTimer = timer;
    const InterruptControl savedInterrupts = interruptControl;
    const auto savedSlice = sliceStateFields();
    ASSERT_TRUE(saveSnapshot("state.mrx"));

    for (const std::uint8_t pattern : {std::uint8_t{0}, std::uint8_t{1}}) {
        SCOPED_TRACE(int{pattern});
        memory.memoryImage.fill(pattern);
        disturb(cpu, pattern);
        disturb(timer, pattern);
        disturb(interruptControl, pattern);
        const bool exactVideo = videoTiming.exactVideo; // a setting: the restore keeps it
        disturb(sliceClock, pattern);
        disturb(videoTiming, pattern);
        disturb(samplePacing, pattern);
        disturb(fetchMap, pattern);
        videoTiming.exactVideo = exactVideo;
        settings.exactInterrupts = 0;
        ASSERT_EQ(restoreSnapshot("state.mrx"), SnapshotResult::restored);
        EXPECT_EQ(memory.memoryImage, savedMemory);
        EXPECT_TRUE(cpu == savedCpu);
        EXPECT_TRUE(timer == savedTimer);
        EXPECT_TRUE(interruptControl == savedInterrupts);
        EXPECT_TRUE(sliceStateFields() == savedSlice);
        EXPECT_EQ(settings.exactInterrupts, 1); // the setting follows the restored mode
    }
}

TEST_F(MachineStateTest, TheStreamSavesAndRestoresEachRecordsFieldsInOrder) {
    timer.freeRunningCounter = 0xBEEF;
    videoTiming.bandCounter = 5;
    const std::vector<std::uint8_t> bytes = saveOnChipState();
    ASSERT_EQ(bytes.size(), onChipStateSize());
    EXPECT_EQ(bytes[0], 0xEF); // the counter first, little-endian
    EXPECT_EQ(bytes[1], 0xBE);
    timer.freeRunningCounter = 0;
    videoTiming.bandCounter = 0;
    EXPECT_FALSE(restoreOnChipState(bytes.data(), bytes.size() - 1)); // another size: nothing
    EXPECT_EQ(timer.freeRunningCounter, 0);
    ASSERT_TRUE(restoreOnChipState(bytes.data(), bytes.size()));
    EXPECT_EQ(timer.freeRunningCounter, 0xBEEF);
    EXPECT_EQ(videoTiming.bandCounter, 5);
}

TEST_F(MachineStateTest, OutOfRangeValuesAreBroughtBack) {
    std::vector<std::uint8_t> bytes = saveOnChipState();
    // Timer 13 bytes, interrupts 3, then the slice: exactVideo, bandCycles, bandCounter...
    const std::size_t sliceAt = 16;
    bytes[4] = 0x00; // control without ICF
    for (std::size_t n : {std::size_t{5}, std::size_t{6}, std::size_t{7}, std::size_t{8}})
        bytes[n] = 0x7F; // accumulator
    bytes[13] = 0;       // not exact...
    bytes[14] = 1;       // ...yet waiting
    for (std::size_t n = sliceAt + 5; n < sliceAt + 9; ++n)
        bytes[n] = 0x40; // bandCounter huge
    ASSERT_TRUE(restoreOnChipState(bytes.data(), bytes.size()));
    EXPECT_EQ(timer.timerControl & timerBit::icf, timerBit::icf);
    EXPECT_LE(timer.periodicIrqCycles, 40000);
    EXPECT_FALSE(interruptControl.waitingForInterrupt);
    EXPECT_EQ(videoTiming.bandCounter, 0);
    EXPECT_EQ(videoTiming.bandCycles, 0);
    // Under the other video timing the band counters start a new frame.
    videoTiming.bandCounter = 9;
    videoTiming.bandCycles = 100;
    bytes = saveOnChipState();
    setExactVideo(true);
    ASSERT_TRUE(restoreOnChipState(bytes.data(), bytes.size()));
    EXPECT_EQ(videoTiming.bandCounter, 0);
    EXPECT_TRUE(videoTiming.exactVideo);
    setExactVideo(false);
}

TEST_F(MachineStateTest, AFileWithoutTheOnChipSectionRestoresTheTimerFromItsReset) {
    ASSERT_TRUE(saveSnapshot("full.mrx"));
    std::vector<std::uint8_t> bytes = fileBytes("full.mrx");
    ASSERT_EQ(bytes.size(), snapshotFixedSize + snapshotSectionsSize());
    bytes.resize(snapshotFixedSize); // as the files before the section
    writeFile("old.mrx", bytes);
    timer.outputCompare = 0x1234;
    timer.timerControl = 0xE8;
    interruptControl.exactInterrupts = true;
    settings.exactInterrupts = 1;
    ASSERT_EQ(restoreSnapshot("old.mrx"), SnapshotResult::restored);
    EXPECT_EQ(timer.outputCompare, 0xFFFF);
    EXPECT_EQ(timer.timerControl, 0xE0);
    EXPECT_TRUE(interruptControl.exactInterrupts); // the mode stays the setting's
    EXPECT_EQ(settings.exactInterrupts, 1);
}

TEST_F(MachineStateTest, UnknownSectionsAndVersionsAreSkipped) {
    ASSERT_TRUE(saveSnapshot("full.mrx"));
    const std::vector<std::uint8_t> full = fileBytes("full.mrx");
    timer.outputCompare = 0x1234;
    ASSERT_TRUE(saveSnapshot("changed.mrx"));
    std::vector<std::uint8_t> newer = fileBytes("changed.mrx");
    newer[snapshotFixedSize + 8] = 2; // a later version of the on-chip section
    const std::vector<std::uint8_t> foreign = {'X', 'T', 'R', 'A', 5, 0, 0, 0, 1, 0, 0, 0, 0xAA};
    newer.insert(newer.end(), foreign.begin(), foreign.end());
    writeFile("newer.mrx", newer);
    timer.outputCompare = 0x4444;
    ASSERT_EQ(restoreSnapshot("newer.mrx"), SnapshotResult::restored);
    EXPECT_EQ(timer.outputCompare, 0xFFFF); // the section it cannot read is passed over
    std::vector<std::uint8_t> withForeign = fileBytes("changed.mrx");
    withForeign.insert(withForeign.end(), foreign.begin(), foreign.end());
    writeFile("foreign.mrx", withForeign);
    ASSERT_EQ(restoreSnapshot("foreign.mrx"), SnapshotResult::restored);
    EXPECT_EQ(timer.outputCompare, 0x1234); // its own section still read
    EXPECT_EQ(full.size(), withForeign.size() - foreign.size());
}

TEST_F(MachineStateTest, AProgramOnTheCompareInterruptGoesOnAfterARestore) {
    for (const bool exact : {true, false}) {
        SCOPED_TRACE(exact ? "exact interrupts" : "the emulator's own interrupts");
        resetMachine(2);
        settings.exactInterrupts = exact ? 1 : 0;
        applyExactInterrupts();
        loadCompareProgram();
        runBuffers(40); // about 0.9 emulated seconds
        const std::uint16_t callsAtSave = compareCalls();
        ASSERT_GT(callsAtSave, 700); // every $0400 cycles
        ASSERT_TRUE(saveSnapshot("game.mrx"));
        runBuffers(30);
        const auto memoryGoneOn = memory.memoryImage;
        const Cpu6803 cpuGoneOn = cpu;
        ASSERT_GT(compareCalls(), callsAtSave + 500);

        // Another machine, mode and program before the restore.
        resetMachine(0);
        settings.exactInterrupts = exact ? 0 : 1;
        applyExactInterrupts();
        runBuffers(3);
        ASSERT_EQ(restoreSnapshot("game.mrx"), SnapshotResult::restored);
        EXPECT_EQ(compareCalls(), callsAtSave);
        runBuffers(30);
        EXPECT_EQ(memory.memoryImage, memoryGoneOn);
        EXPECT_TRUE(cpu == cpuGoneOn);
        EXPECT_EQ(compareCalls(), static_cast<std::uint16_t>(memoryGoneOn[0x80] << 8 | memoryGoneOn[0x81]));
    }
}
