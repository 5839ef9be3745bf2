// The debugger without its window: the pause held while it is open, hexadecimal boxes, the
// register and dump texts, the code at PC with its step-over address, the runs of each
// breakpoint mode, the patch area with Modify and binary files, and the clipboard text.
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "emulator/debugger.h"
#include "emulator/frontend.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include "machine/run_control.h"
#include "machine/slice.h"
#include "recorder/host_recorder.h"
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// An MC10+16K on the free firmware with interrupts masked, the debugger open over it.
struct DebuggerTest : testing::Test {
    void SetUp() override {
        resetMachine(2);
        runControl = RunControl{};
        cpu.cc = 0xD0; // I set: nothing but the debugger's own steps moves PC
        cpu.s = 0x7F00;
        openDebugger();
    }
    void TearDown() override { closeDebugger(); }

    static void poke(int address, const std::vector<std::uint8_t>& bytes) {
        for (std::size_t n = 0; n < bytes.size(); ++n)
            writeByte(static_cast<std::uint16_t>(address + n), bytes[n]);
    }
};

TEST_F(DebuggerTest, HoldsThePauseWhileOpenAndGivesBackTheOneItFound) {
    for (int pausedBefore : {0, 1}) {
        closeDebugger();
        runControl = RunControl{};
        runControl.paused = pausedBefore;
        openDebugger();
        EXPECT_EQ(runControl.paused, 1) << pausedBefore;
        EXPECT_EQ(runControl.debuggerOpen, 1);
        EXPECT_EQ(debugger.runMode, BreakpointMode::NextStep);
        setPaused(false); // the Pause key, the menu item, any other key
        setPaused(1 - pausedBefore);
        EXPECT_EQ(runControl.paused, 1) << pausedBefore;
        closeDebugger();
        EXPECT_EQ(runControl.paused, pausedBefore);
        EXPECT_EQ(runControl.debuggerOpen, 0);
        setPaused(1 - pausedBefore); // requests count again
        EXPECT_EQ(runControl.paused, 1 - pausedBefore);
        openDebugger();
    }
}

TEST_F(DebuggerTest, ReadsTheLeadingHexDigitsOfABox) {
    const struct {
        const char* text;
        int digits;
        int value;
    } cases[] = {
        {"12g4", 4, 0x0012}, {"FFFF", 4, 0xFFFF}, {"ffff", 4, 0xFFFF}, {"12345", 4, 0x1234}, {"1ff", 2, 0x1F},
        {"", 4, 0},          {"g1", 4, 0},        {" 12", 4, 0},       {"-1", 4, 0},         {"0x10", 4, 0},
        {"7", 2, 7},         {"aB", 2, 0xAB},     {"é1", 4, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readHex(c.text, c.digits), c.value) << '"' << c.text << '"';
}

TEST_F(DebuggerTest, RegisterBoxesShowAndSetEachRegisterAtItsWidth) {
    cpu = Cpu6803{0x0A, 0xB0, 0x1234, 0x7F00, 0xE00F, 0xD5};
    const RegisterTexts shown = registerTexts();
    EXPECT_EQ(shown.pc, "e00f");
    EXPECT_EQ(shown.a, "0a");
    EXPECT_EQ(shown.b, "b0");
    EXPECT_EQ(shown.x, "1234");
    EXPECT_EQ(shown.s, "7f00");
    EXPECT_EQ(shown.cc, "d5");

    applyRegisterTexts({"12G4", "1FF", "zz", "ABCDE", "7f", "C1"});
    EXPECT_EQ(cpu.pc, 0x0012);
    EXPECT_EQ(cpu.a, 0x1F);
    EXPECT_EQ(cpu.b, 0x00);
    EXPECT_EQ(cpu.x, 0xABCD);
    EXPECT_EQ(cpu.s, 0x007F);
    EXPECT_EQ(cpu.cc, 0xC1);
}

TEST_F(DebuggerTest, ShowsTheSixFlagsUnderTheirLetters) {
    const struct {
        int cc;
        const char* text;
    } cases[] = {{0x00, " 0 0 0 0 0 0"}, {0xC0, " 0 0 0 0 0 0"}, {0x20, " 1 0 0 0 0 0"},
                 {0x01, " 0 0 0 0 0 1"}, {0x14, " 0 1 0 1 0 0"}, {0xFF, " 1 1 1 1 1 1"}};
    for (const auto& c : cases)
        EXPECT_EQ(ccFlagsText(c.cc), c.text) << c.cc;
}

TEST_F(DebuggerTest, DumpsSixteenBytesWithTheirCharacters) {
    poke(0x5000,
         {0x41, 0x00, 0x7F, 0x80, 0x20, 0x1F, 0x7E, 0xFF, 0x30, 0x39, 0x61, 0x7A, 0x2E, 0x09, 0x0D, 0x5A});
    EXPECT_EQ(formatDumpLine(0x5000),
              "5000\t41\t00\t7f\t80\t20\t1f\t7e\tff\t30\t39\t61\t7a\t2e\t09\t0d\t5a\t  A.\x7f. .~.09az...Z");
    // The dynamic dump: 1535 start addresses, the last bfc0, three lines 16 bytes apart.
    EXPECT_EQ(dumpAddressText(0), "0000");
    EXPECT_EQ(dumpAddressText(1), "0020");
    EXPECT_EQ(dumpAddressText(dumpStartAddresses - 1), "bfc0");
    const std::vector<std::string> last = dynamicDump(dumpStartAddresses - 1);
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last[0].substr(0, 5), "bfc0\t");
    EXPECT_EQ(last[1].substr(0, 5), "bfd0\t");
    EXPECT_EQ(last[2].substr(0, 5), "bfe0\t");
    EXPECT_EQ(dynamicDump(-1)[0].substr(0, 4), "0000"); // no line chosen yet
    EXPECT_EQ(dynamicDump(0x280 / 32)[0], formatDumpLine(0x280));
}

TEST_F(DebuggerTest, ListsTwentyLinesFromPcInCapitalsAndFindsTheCallsToStepOver) {
    const struct {
        std::vector<std::uint8_t> code;
        int stepOver;
    } cases[] = {
        {{0xBD, 0x50, 0x10}, 0x5003}, // JSR $5010
        {{0x8D, 0x10}, 0x5002},       // BSR
        {{0xAD, 0x00}, 0x5002},       // JSR 0,X
        {{0x44}, 0x5001},             // LSRA
        {{0x04}, 0x5001},             // LSRD
        {{0x77, 0x50, 0x00}, 0x5003}, // ASR $5000
        {{0x01}, -1},                 // NOP
        {{0x7E, 0x50, 0x00}, -1},     // JMP
        {{0x39}, -1},                 // RTS
    };
    for (const auto& c : cases) {
        poke(0x5000, c.code);
        poke(0x5000 + static_cast<int>(c.code.size()), {0xCE, 0xab, 0xcd});
        cpu.pc = 0x5000;
        const std::vector<std::string> lines = disassemblyAtPc();
        ASSERT_EQ(lines.size(), 20u);
        EXPECT_EQ(lines[0].substr(0, 4), "5000");
        const std::string second = lines[1];
        EXPECT_EQ(second.substr(5, 6), "CEABCD") << second; // the next instruction, in capitals
        EXPECT_EQ(second.substr(21, 6), "#$ABCD") << second;
        EXPECT_EQ(debugger.stepOverAddress, c.stepOver) << lines[0];
    }
}

TEST_F(DebuggerTest, NextStepRunsOneInstructionAndDrawsTheScreen) {
    poke(0x5000, {0x86, 0x41, 0xC6, 0x42});
    cpu.pc = 0x5000;
    const int frames = hostRecorder.presentFrameCalls;
    EXPECT_EQ(exec(BreakpointMode::NextStep, "0000"), ExecOutcome::stepped);
    EXPECT_EQ(cpu.pc, 0x5002);
    EXPECT_EQ(cpu.a, 0x41);
    EXPECT_EQ(hostRecorder.presentFrameCalls, frames + 1);
    EXPECT_FALSE(debugger.running);
}

TEST_F(DebuggerTest, StepOverRunsTheWholeSubroutineAndStopsAfterTheCall) {
    poke(0x5000, {0xBD, 0x50, 0x10, 0x01});       // JSR $5010; NOP
    poke(0x5010, {0x86, 0x41, 0x8D, 0x02, 0x39}); // LDAA #$41; BSR $5016; RTS
    poke(0x5016, {0xC6, 0x42, 0x39});             // LDAB #$42; RTS
    cpu.pc = 0x5000;
    settings.breakpointAddress = 0x1234;
    EXPECT_EQ(exec(BreakpointMode::StepOver, "2000"), ExecOutcome::runStarted);
    EXPECT_EQ(debugger.stopAddress, 0x5003);
    EXPECT_EQ(settings.breakpointAddress, 0x2000); // the box is kept as the breakpoint
    EXPECT_TRUE(runTick());
    EXPECT_EQ(cpu.pc, 0x5003);
    EXPECT_EQ(cpu.a, 0x41);
    EXPECT_EQ(cpu.b, 0x42);
    EXPECT_EQ(cpu.s, 0x7F00);
    EXPECT_FALSE(debugger.running);
    EXPECT_FALSE(runTick()); // over: the next tick runs nothing
    EXPECT_EQ(cpu.pc, 0x5003);
}

TEST_F(DebuggerTest, StepOverOnAShiftStopsAtTheNextInstructionAndOnOtherCodeSteps) {
    poke(0x5000, {0x44, 0x01, 0x01}); // LSRA; NOP; NOP
    cpu.pc = 0x5000;
    cpu.a = 0x82;
    EXPECT_EQ(exec(BreakpointMode::StepOver, "0000"), ExecOutcome::runStarted);
    EXPECT_TRUE(runTick());
    EXPECT_EQ(cpu.pc, 0x5001);
    EXPECT_EQ(cpu.a, 0x41);
    EXPECT_EQ(exec(BreakpointMode::StepOver, "0000"), ExecOutcome::stepped); // NOP: one step at once
    EXPECT_EQ(cpu.pc, 0x5002);
}

TEST_F(DebuggerTest, AStaticRunFromTheBreakpointStopsWhenPcComesBack) {
    poke(0x5000, {0x4C, 0x20, 0xFD}); // INCA; BRA $5000
    cpu.pc = 0x5000;
    cpu.a = 0;
    EXPECT_EQ(exec(BreakpointMode::Static, "5000"), ExecOutcome::runStarted);
    EXPECT_TRUE(runTick());
    EXPECT_EQ(cpu.pc, 0x5000);
    EXPECT_EQ(cpu.a, 1); // once round the loop
    // A breakpoint that is never met runs the tick's 5000 instructions and goes on.
    EXPECT_EQ(exec(BreakpointMode::Static, "6000"), ExecOutcome::runStarted);
    EXPECT_FALSE(runTick());
    EXPECT_EQ(cpu.a, static_cast<std::uint8_t>(1 + instructionsPerRunTick / 2));
    EXPECT_TRUE(debugger.running);
    stopRun();
    EXPECT_FALSE(runTick());
    EXPECT_EQ(cpu.a, static_cast<std::uint8_t>(1 + instructionsPerRunTick / 2));
}

TEST_F(DebuggerTest, AnInactiveRunPassesTheBreakpointUntilStop) {
    poke(0x5000, {0x4C, 0x20, 0xFD});
    cpu.pc = 0x5000;
    cpu.a = 0;
    EXPECT_EQ(exec(BreakpointMode::Inactive, "5000"), ExecOutcome::runStarted);
    for (int tick = 1; tick <= 3; ++tick) {
        EXPECT_FALSE(runTick());
        EXPECT_EQ(cpu.a, static_cast<std::uint8_t>(tick * instructionsPerRunTick / 2));
    }
    stopRun();
    EXPECT_FALSE(debugger.running);
}

TEST_F(DebuggerTest, ClosingDuringARunEndsIt) {
    poke(0x5000, {0x4C, 0x20, 0xFD});
    cpu.pc = 0x5000;
    exec(BreakpointMode::Inactive, "0000");
    closeDebugger();
    const std::uint16_t pc = cpu.pc;
    const std::uint8_t a = cpu.a;
    EXPECT_FALSE(runTick());
    EXPECT_EQ(cpu.pc, pc);
    EXPECT_EQ(cpu.a, a);
    EXPECT_EQ(runControl.paused, 0);
}

TEST_F(DebuggerTest, AnUndefinedOpcodeIsSteppedOverLikeAnyOther) {
    poke(0x5000, {0x18, 0x4C, 0x20, 0xFC}); // undefined; INCA; BRA $5000
    cpu.pc = 0x5000;
    cpu.a = 0;
    exec(BreakpointMode::Static, "5000");
    EXPECT_TRUE(runTick());
    EXPECT_EQ(cpu.a, 1);
}

TEST_F(DebuggerTest, ThePatchAreaCoversFourKilobytesBelowTheTopOfMemory) {
    settings.patchAddress = 0xF000;
    const std::vector<std::string> dump = patchDump();
    ASSERT_EQ(dump.size(), 256u);
    EXPECT_EQ(dump.front().substr(0, 4), "f000");
    EXPECT_EQ(dump.back().substr(0, 4), "fff0");
    const std::vector<std::string> code = patchDisassembly();
    ASSERT_FALSE(code.empty());
    EXPECT_EQ(code.front().substr(0, 4), "F000");
    const int lastStart = std::stoi(code.back().substr(0, 4), nullptr, 16);
    EXPECT_LT(lastStart, 0xFFFF);
    EXPECT_GE(lastStart, 0xFFFC); // the instructions run on to the end
    settings.patchAddress = 0x4000;
    EXPECT_EQ(patchDump().size(), 256u);
    EXPECT_EQ(patchDump().back().substr(0, 4), "4ff0");
    EXPECT_EQ(patchAddressText(), "4000");
    writeByte(0x4000, 0xA5);
    EXPECT_EQ(patchValueText(), "a5");
}

TEST_F(DebuggerTest, ModifyWritesConsecutiveBytesAndWrapsFromTheTopToZero) {
    modifyByte("4FFE", "12");
    EXPECT_EQ(settings.patchAddress, 0x4FFF);
    modifyByte("4fff", "345"); // two digits at most
    EXPECT_EQ(readByte(0x4FFE), 0x12);
    EXPECT_EQ(readByte(0x4FFF), 0x34);
    EXPECT_EQ(settings.patchAddress, 0x5000);
    modifyByte("FFFF", "00");
    EXPECT_EQ(settings.patchAddress, 0x0000);
    EXPECT_EQ(patchAddressText(), "0000");
    modifyByte("x", "zz"); // not hexadecimal: address 0, value 0
    EXPECT_EQ(settings.patchAddress, 0x0001);
    setPatchAddress("ABCDE");
    EXPECT_EQ(settings.patchAddress, 0xABCD);
    setPatchAddress("");
    EXPECT_EQ(settings.patchAddress, 0);
}

TEST_F(DebuggerTest, LoadsABinaryFileAtThePatchAddressWrappingAtTheTop) {
    TempFolder folder;
    writeBytes("small.bin", {0x11, 0x22, 0x33});
    settings.patchAddress = 0x5000;
    EXPECT_EQ(loadBinaryFile("small.bin"), BinaryLoad::loaded);
    EXPECT_EQ(readByte(0x5000), 0x11);
    EXPECT_EQ(readByte(0x5002), 0x33);
    EXPECT_EQ(settings.patchAddress, 0x5000); // the address stays

    // Over 64 KiB: every byte written in turn, the tail over the first bytes again.
    std::vector<std::uint8_t> big(0x10000 + 3);
    for (std::size_t n = 0; n < big.size(); ++n)
        big[n] = static_cast<std::uint8_t>(n * 7 + 1);
    big[0x10000] = 0xA1;
    big[0x10001] = 0xA2;
    big[0x10002] = 0xA3;
    writeBytes("big.bin", big);
    settings.patchAddress = 0x6000;
    EXPECT_EQ(loadBinaryFile("big.bin"), BinaryLoad::loaded);
    EXPECT_EQ(readByte(0x6000), 0xA1);
    EXPECT_EQ(readByte(0x6002), 0xA3);
    EXPECT_EQ(readByte(0x6003), big[3]);
    EXPECT_EQ(readByte(0x8FFF), big[0x8FFF - 0x6000]);
    EXPECT_EQ(readByte(0x5000), big[0x10000 - 0x1000]); // past $FFFF on from $0000
}

TEST_F(DebuggerTest, ABinaryFileThatCannotBeReadOrIsTooLargeChangesNothing) {
    TempFolder folder;
    std::filesystem::create_directory("folder.bin");
    { std::ofstream("huge.bin", std::ios::binary).seekp(binaryFileLimit) << 'x'; }
    writeBytes("empty.bin", {});
    settings.patchAddress = 0x5000;
    poke(0x5000, {0x5A});
    const struct {
        const char* path;
        BinaryLoad result;
    } cases[] = {{"missing.bin", BinaryLoad::unreadable},
                 {"folder.bin", BinaryLoad::unreadable},
                 {"huge.bin", BinaryLoad::tooLarge},
                 {"empty.bin", BinaryLoad::loaded}};
    for (const auto& c : cases) {
        EXPECT_EQ(loadBinaryFile(c.path), c.result) << c.path;
        EXPECT_EQ(readByte(0x5000), 0x5A) << c.path;
    }
    // Chosen by the user: a file too large is told, one that cannot be read is not.
    hostRecorder.nextChosenPath = "huge.bin";
    loadChosenBinaryFile();
    ASSERT_EQ(hostRecorder.notices.size(), 1u);
    EXPECT_EQ(hostRecorder.notices[0].second, uiTextWith(textRow::binaryFileTooLarge, "huge.bin"));
    hostRecorder.nextChosenPath = "missing.bin";
    loadChosenBinaryFile();
    hostRecorder.nextChosenPath = ""; // cancelled
    loadChosenBinaryFile();
    EXPECT_EQ(hostRecorder.notices.size(), 1u);
    ASSERT_EQ(hostRecorder.chosenKinds.size(), 3u);
    EXPECT_EQ(hostRecorder.chosenKinds[0], FileKind::binary);
    writeBytes("one.bin", {0x77});
    hostRecorder.nextChosenPath = "one.bin";
    loadChosenBinaryFile();
    EXPECT_EQ(readByte(0x5000), 0x77);
}

TEST_F(DebuggerTest, CopiesTheSelectedLinesWithSpacesForTabsAndCrLf) {
    const std::vector<std::string> lines = {"5000\t41\t42", "5010\t43", "5020\t  AB", "5030"};
    EXPECT_EQ(clipboardText(lines, {true, false, true, true}), "5000 41 42\r\n5020   AB\r\n5030\r\n");
    EXPECT_EQ(clipboardText(lines, {false, false, false, false}), "");
    EXPECT_EQ(clipboardText(lines, {false, true}), "5010 43\r\n");
}

TEST_F(DebuggerTest, TheClipboardTextStopsBeforeItsBlockIsFull) {
    std::vector<std::string> lines(120, std::string(1000, 'x'));
    lines.push_back("short");
    const std::string text = clipboardText(lines, std::vector<bool>(lines.size(), true));
    // 99 lines of 1002 bytes fit below 99996; the 100th and all after it are left out.
    EXPECT_EQ(text.size(), 99u * 1002u);
    EXPECT_EQ(text.find("short"), std::string::npos);
    EXPECT_LT(text.size() + 1, static_cast<std::size_t>(clipboardBlockBytes));
    // A line that ends exactly at the limit still goes in.
    const std::vector<std::string> exact = {std::string(clipboardTextLimit, 'y')};
    EXPECT_EQ(clipboardText(exact, {true}).size(), static_cast<std::size_t>(clipboardTextLimit) + 2);
}

TEST_F(DebuggerTest, EveryLabelHasItsTextInBothLanguages) {
    const int ids[] = {debuggerTitleId,
                       910,
                       920,
                       921,
                       925,
                       927,
                       930,
                       931,
                       933,
                       934,
                       935,
                       936,
                       937,
                       938,
                       940,
                       943,
                       945,
                       950,
                       951,
                       952,
                       953};
    for (int id : ids) {
        EXPECT_STRNE(debuggerLabelIn(id, 0), "?") << id;
        EXPECT_STRNE(debuggerLabelIn(id, 1), "?") << id;
        EXPECT_STRNE(debuggerLabelIn(id, 0), debuggerLabelIn(id, 1)) << id;
    }
    EXPECT_STREQ(debuggerLabelIn(debuggerTitleId, 0), " Quodlin - Mise au point");
    EXPECT_STREQ(debuggerLabelIn(debuggerTitleId, 1), " Quodlin - Debugger");
    EXPECT_STREQ(debuggerLabelIn(938, 1), "Step over");
    EXPECT_STREQ(debuggerLabelIn(950, 0), "Rafraîchir");
    EXPECT_STREQ(debuggerLabelIn(915, 1), "?"); // a box without a text
    EXPECT_STREQ(debuggerLabelIn(933, 2), "?");
    settings.language = 1;
    EXPECT_STREQ(debuggerLabel(934), "Stop");
    settings.language = 0;
    EXPECT_STREQ(debuggerLabel(934), "Arrêter");
}

} // namespace
