// Input recordings: keys typed by character and a joystick, recorded after a snapshot of the
// starting state and played back, give the same machine byte for byte, in this process and
// in the runner at full speed, whatever the speed setting; damaged, reordered and foreign
// files are refused before anything changes.
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "devices/keyboard.h"
#include "emulator/character_typing.h"
#include "emulator/emulation_tick.h"
#include "emulator/input_recording.h"
#include "emulator/machine_state.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/settings.h"
#include "emulator/snapshot.h"
#include "machine/slice.h"
#include "recorder/host_recorder.h"
#include "tests/cli_runner.h"
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> machineNow() {
    std::vector<std::uint8_t> bytes;
    saveMachineState(bytes);
    return bytes;
}

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void tick(int count) {
    for (int n = 0; n < count; ++n)
        emulationTick();
}

void typeText(const std::u32string& text) {
    for (const char32_t c : text) {
        pressKeyByCharacter(PcKeyPress{.keyWord = 0,
                                       .text = std::u32string(1, c),
                                       .keyCharacter = 0,
                                       .shift = false,
                                       .control = false,
                                       .backspace = false});
        tick(1);
    }
}

class InputRecordingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetMachine(2);
        emulator.programFolder = std::filesystem::current_path().string() + "/";
        hostRecorder.playSoundAtOnce = true;
        clearCharacterTyping();
        tick(40); // the firmware's monitor at its prompt
    }
    void TearDown() override {
        stopInputPlayback();
        stopInputRecording();
    }

    // Records a line typed by character and a joystick's fire pressed and released, from
    // the state now; leaves the recording in "typed.qin" and returns the state at its end.
    std::vector<std::uint8_t> recordTyping() {
        EXPECT_TRUE(startInputRecording("typed.qin"));
        typeText(U"D 4000\n");
        for (int n = 0; n < 200 && (characterTyping.keyDown || characterTyping.queueCount > 0); ++n)
            tick(1);
        keyboard.keyMatrix[8] &= 0xEF; // stick 0's fire
        tick(3);
        keyboard.keyMatrix[8] |= 0x10;
        tick(10);
        EXPECT_EQ(stopInputRecording(), RecordingResult::done);
        return machineNow();
    }

    TempFolder folder_;
};

void playToTheEnd() {
    for (int n = 0; n < 100000 && !inputPlaybackEnded(); ++n)
        emulationTick();
    ASSERT_TRUE(inputPlaybackEnded());
}

} // namespace

TEST_F(InputRecordingTest, TypedKeysPlayBackToTheSameMachine) {
    const std::vector<std::uint8_t> ended = recordTyping();
    const Cpu6803 cpuEnded = cpu;
    const auto memoryEnded = memory.memoryImage;
    ASSERT_NE(memory.memoryImage[0x4000 + 32], 0x60); // the dump's lines are on the screen
    // Another machine, speed and keys before the playback.
    resetMachine(0);
    hostRecorder.playSoundAtOnce = true;
    settings.cpuSpeedKHz = 1780;
    tick(30);
    keyboard.keyMatrix[2] = 0x00;
    ASSERT_EQ(startInputPlayback("typed.qin"), RecordingResult::done);
    EXPECT_EQ(settings.cpuSpeedKHz, 890); // the recording's
    EXPECT_EQ(settings.machineType, 2);
    playToTheEnd();
    EXPECT_TRUE(cpu == cpuEnded);
    EXPECT_EQ(memory.memoryImage, memoryEnded);
    EXPECT_EQ(machineNow(), ended);
}

TEST_F(InputRecordingTest, TheRunnerPlaysItBackAtFullSpeedToTheSameMemory) {
    recordTyping();
    const std::vector<std::uint8_t> memoryEnded(memory.memoryImage.begin(), memory.memoryImage.end());
    const CliRun run = runCli("--machine 5 --play-input typed.qin --dump-memory played.bin --exact-video");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(fileBytes("played.bin"), memoryEnded);
    // And the runner's own recording of pressed keys plays back in this process.
    const CliRun recorded = runCli("--machine 2 --press 1:D,SPACE,4,ENTER --seconds 2 --record-input "
                                   "pressed.qin --dump-memory pressed.bin");
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    ASSERT_EQ(startInputPlayback("pressed.qin"), RecordingResult::done);
    playToTheEnd();
    EXPECT_EQ(std::vector<std::uint8_t>(memory.memoryImage.begin(), memory.memoryImage.end()),
              fileBytes("pressed.bin"));
    EXPECT_EQ(runCli("--play-input pressed.qin --press 1:A").status, 2); // nothing else plays along
}

TEST_F(InputRecordingTest, DamagedReorderedAndForeignFilesAreRefusedBeforeAnythingChanges) {
    recordTyping();
    const std::vector<std::uint8_t> valid = fileBytes("typed.qin");
    const std::size_t snapshotSize = valid[16] | valid[17] << 8 | valid[18] << 16;
    const std::size_t eventsAt = 20 + snapshotSize + 16 + 8;
    ASSERT_GE((valid.size() - eventsAt) / 12, 4u);
    const auto putCycle = [&](std::vector<std::uint8_t>& f, std::size_t event, std::uint64_t cycle) {
        for (int n = 0; n < 8; ++n)
            f[eventsAt + 12 * event + static_cast<std::size_t>(n)] =
                static_cast<std::uint8_t>(cycle >> (8 * n));
    };
    const struct {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> mutate;
    } cases[] = {
        {"empty", [](auto& f) { f.clear(); }},
        {"cut in the header", [](auto& f) { f.resize(10); }},
        {"cut in the snapshot", [&](auto& f) { f.resize(20 + snapshotSize / 2); }},
        {"cut in an event", [](auto& f) { f.pop_back(); }},
        {"a byte after the events", [](auto& f) { f.push_back(0); }},
        {"another magic", [](auto& f) { f[0] = 'X'; }},
        {"version 2", [](auto& f) { f[8] = 2; }},
        {"speed 0", [](auto& f) { f[12] = f[13] = 0; }},
        {"events reordered", [&](auto& f) { putCycle(f, 1, 0xFFFFFFFF / 2), putCycle(f, 2, 1); }},
        {"an event past the end", [&](auto& f) { putCycle(f, 3, 0xFFFFFFFFFFull); }},
        {"row 16", [&](auto& f) { f[eventsAt + 8] = 16; }},
        {"padding not zero", [&](auto& f) { f[eventsAt + 11] = 1; }},
        {"a snapshot of machine type 9", [](auto& f) { f[20 + 8] = 9; }},
        {"a .mrx file", [&](auto& f) { f.assign(valid.begin() + 20, valid.begin() + 20 + snapshotSize); }},
    };
    resetMachine(3);
    settings.cpuSpeedKHz = 1200;
    tick(5);
    const std::vector<std::uint8_t> before = machineNow();
    for (const auto& c : cases) {
        std::vector<std::uint8_t> f = valid;
        c.mutate(f);
        writeFile("bad.qin", f);
        EXPECT_EQ(startInputPlayback("bad.qin"), RecordingResult::refused) << c.name;
        EXPECT_STRNE(inputRecordingProblem(), "") << c.name;
        EXPECT_FALSE(playingInput()) << c.name;
        EXPECT_EQ(machineNow(), before) << c.name;
        EXPECT_EQ(settings.machineType, 3) << c.name;
        EXPECT_EQ(settings.cpuSpeedKHz, 1200) << c.name;
    }
    EXPECT_EQ(startInputPlayback("absent.qin"), RecordingResult::cannotOpen);
    const CliRun run = runCli("--play-input bad.qin");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("not a valid input recording"), std::string::npos) << run.err;
}

TEST_F(InputRecordingTest, AResetEndsTheRecordingWhereItHappened) {
    ASSERT_TRUE(startInputRecording("cut.qin"));
    typeText(U"D 4");
    tick(20);
    const std::vector<std::uint8_t> atTheReset = machineNow();
    hardReset(); // not something a recording holds
    hostRecorder.playSoundAtOnce = true;
    typeText(U"XYZ\n");
    tick(20);
    ASSERT_EQ(stopInputRecording(), RecordingResult::done);
    ASSERT_EQ(startInputPlayback("cut.qin"), RecordingResult::done);
    playToTheEnd();
    EXPECT_EQ(machineNow(), atTheReset);
}
