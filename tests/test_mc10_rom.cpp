// The real MC-10 BASIC ROM on the 16K configuration: it boots to its prompt, and text
// typed through the keyboard simulation is executed. Skipped when the ROM is absent.
#include "emulator/emulation_tick.h"
#include "emulator/keyboard_simulation.h"
#include "machine/slice.h"
#include "recorder/host_recorder.h"
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"
#include "video/screen_text.h"
#include <gtest/gtest.h>

namespace {

bool startMc10() {
    if (!resetMachineWithMc10Rom(2)) return false;
    hostRecorder.playSoundAtOnce = true;
    return true;
}

void runFor(std::uint64_t cycles) {
    const std::uint64_t end = sliceClock.cyclesExecuted + cycles;
    while (sliceClock.cyclesExecuted < end)
        emulationTick();
}

void type(const std::string& text) {
    startSimulationText({text.begin(), text.end()});
    for (int ticks = 0; keyboardSimulation.simulationState != SimulationState::idle && ticks < 100000;
         ++ticks)
        emulationTick();
    ASSERT_EQ(keyboardSimulation.simulationState, SimulationState::idle) << "the text was not consumed";
}

std::string screen() {
    std::string text;
    for (const std::string& line : screenLines())
        text += line + "\n";
    return text;
}

// The screen line at or after `from` that starts with `prefix`, or -1.
int lineStarting(const std::string& prefix, int from = 0) {
    const std::vector<std::string> lines = screenLines();
    for (int n = from; n < 16; ++n)
        if (lines[n].rfind(prefix, 0) == 0) return n;
    return -1;
}

} // namespace

#define REQUIRE_MC10_ROM()                                                                                   \
    if (!startMc10()) GTEST_SKIP() << "mc10.rom not found in " << testRomFolder() << "; skipping"

TEST(Mc10Rom, BootsToItsPrompt) {
    REQUIRE_MC10_ROM();
    runFor(890000);
    EXPECT_NE(screen().find("MICROCOLOR BASIC"), std::string::npos) << screen();
    EXPECT_GE(lineStarting("OK"), 0) << screen();
}

TEST(Mc10Rom, PrintTypedThroughTheFeeder) {
    REQUIRE_MC10_ROM();
    runFor(890000);
    type("PRINT 2+2\r");
    runFor(300000);
    const int command = lineStarting("PRINT 2+2");
    ASSERT_GE(command, 0) << screen();
    EXPECT_EQ(screenLines()[command + 1].substr(0, 3), " 4 ") << screen();
    EXPECT_GE(lineStarting("OK", command + 2), 0) << screen();
}

TEST(Mc10Rom, TypedProgramRuns) {
    REQUIRE_MC10_ROM();
    runFor(890000);
    type("10 FOR I=1 TO 3\r20 PRINT I*I\r30 NEXT I\rRUN\r");
    runFor(600000);
    const int run = lineStarting("RUN");
    ASSERT_GE(run, 0) << screen();
    const std::vector<std::string> lines = screenLines();
    EXPECT_EQ(lines[run + 1].substr(0, 3), " 1 ") << screen();
    EXPECT_EQ(lines[run + 2].substr(0, 3), " 4 ") << screen();
    EXPECT_EQ(lines[run + 3].substr(0, 3), " 9 ") << screen();
    EXPECT_GE(lineStarting("OK", run + 4), 0) << screen();
}

TEST(Mc10Rom, ALongListingSentFromAFileArrivesWhole) {
    REQUIRE_MC10_ROM();
    TempFolder folder;
    runFor(890000);
    // 300 lines with CR LF ends and a tab in each, then one that prints the count.
    std::string listing;
    for (int line = 10; line <= 3000; line += 10)
        listing += std::to_string(line) + "\tA=A+1\r\n";
    listing += "3010 PRINT A\r\n";
    writeBytes("listing.txt", {listing.begin(), listing.end()});
    keyboardSimulation.simulationFilePath = "listing.txt";
    keyboardSimulation.charsPerTick = 256;
    loadSimulationFile();
    int ticks = 0;
    for (; keyboardSimulation.simulationState != SimulationState::idle && ticks < 10000; ++ticks)
        emulationTick();
    EXPECT_EQ(ticks, 302); // a line a tick, and one that finds the end
    runFor(100000);
    type("LIST 3000-\r");
    runFor(300000);
    EXPECT_GE(lineStarting("3000 A=A+1"), 0) << screen();
    EXPECT_GE(lineStarting("3010 PRINT A"), 0) << screen();
    type("RUN\r");
    runFor(890000);
    const int run = lineStarting("RUN");
    ASSERT_GE(run, 0) << screen();
    EXPECT_EQ(screenLines()[run + 1].substr(0, 5), " 300 ") << screen();
}
