// .c10 tapes: the trailer at their end is recognised only when all of it agrees, is kept
// out of the tape's bytes and goes back unchanged after them at write-back; a damaged one
// is reported and read as tape bytes. A .c10 with and without its trailer load alike.
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "devices/tape_deck.h"
#include "emulator/c10_trailer.h"
#include "emulator/emulation_tick.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/tape_files.h"
#include "machine/slice.h"
#include "recorder/host_recorder.h"
#include "tests/machine_fixture.h"
#include "tests/tape_block.h"
#include "tests/temp_folder.h"
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& out, std::uint32_t value) {
    for (int n = 0; n < 4; ++n)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * n)));
}

// A trailer for tape bytes of length `start`, with blocks of the given sizes.
Bytes trailer(std::uint32_t start, std::initializer_list<std::uint32_t> blockSizes) {
    Bytes out = {'[', 'C', 'U', 'E'};
    std::uint8_t kind = 1;
    for (std::uint32_t size : blockSizes) {
        out.push_back(kind++);
        put32(out, size);
        out.insert(out.end(), size, 0xA5);
    }
    put32(out, start);
    out.insert(out.end(), {'C', 'U', 'E', ']'});
    return out;
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A machine-code file "POKE" loading at $5000 and run from $5000: LDAA #$5A, STAA $4F00, RTS.
Bytes codeTape() {
    Bytes tape(128, 0x55);
    appendTapeBlock(tape, 0x00, {'P', 'O', 'K', 'E', ' ', ' ', ' ', ' ', 2, 0, 0, 0x50, 0x00, 0x50, 0x00});
    tape.insert(tape.end(), 128, 0x55);
    appendTapeBlock(tape, 0x01, {0x86, 0x5A, 0xB7, 0x4F, 0x00, 0x39});
    appendTapeBlock(tape, 0xFF, {});
    return tape;
}

void typeAndRun(const std::string& line, double seconds) {
    startSimulationText({line.begin(), line.end()});
    for (int step = 0; keyboardSimulation.simulationState != SimulationState::idle && step < 1000; ++step)
        feedSimulation();
    const std::uint64_t end = sliceClock.cyclesExecuted + static_cast<std::uint64_t>(seconds * 890000);
    while (sliceClock.cyclesExecuted < end)
        runSlice(1000);
}

void mountFile(const std::string& name) {
    splitChosenPath(FileKind::tape, (fs::current_path() / name).string());
    mountTape(TapeMount::slotFile);
}

} // namespace

TEST(C10Trailer, IsRecognisedOnlyWhenAllOfItAgrees) {
    const Bytes tape = codeTape();
    const auto start = static_cast<std::uint32_t>(tape.size());
    Bytes wrongMark = concat(tape, trailer(start, {3}));
    wrongMark[start + 1] = 'X';
    Bytes overrun = concat(tape, trailer(start, {3}));
    overrun[start + 5] = 4; // the block claims one byte more than there is
    Bytes leftOver = concat(tape, trailer(start, {3}));
    leftOver[start + 5] = 2; // one byte left over after the block
    const struct {
        const char* what;
        Bytes file;
        C10Trailer expected;
        std::size_t tapeLength;
    } cases[] = {
        {"no trailer", tape, C10Trailer::none, tape.size()},
        {"empty file", {}, C10Trailer::none, 0},
        {"no blocks", concat(tape, trailer(start, {})), C10Trailer::found, tape.size()},
        {"two blocks", concat(tape, trailer(start, {3, 0})), C10Trailer::found, tape.size()},
        {"trailer alone", trailer(0, {8}), C10Trailer::found, 0},
        {"offset past the mark", concat(tape, trailer(start + 1, {3})), C10Trailer::damaged, 0},
        {"offset before the mark", concat(tape, trailer(start - 1, {3})), C10Trailer::damaged, 0},
        {"mark changed", wrongMark, C10Trailer::damaged, 0},
        {"block runs over", overrun, C10Trailer::damaged, 0},
        {"bytes left over", leftOver, C10Trailer::damaged, 0},
        {"end mark only", concat(tape, {'C', 'U', 'E', ']'}), C10Trailer::damaged, 0},
        {"offset huge", concat(tape, trailer(0xFFFFFFF0u, {})), C10Trailer::damaged, 0},
    };
    for (const auto& c : cases) {
        const C10Split split = splitC10Trailer(c.file.data(), c.file.size());
        EXPECT_EQ(split.trailer, c.expected) << c.what;
        EXPECT_EQ(split.tapeLength, c.expected == C10Trailer::found ? c.tapeLength : c.file.size()) << c.what;
    }
}

TEST(C10Trailer, StaysOutOfTheTapeAndGoesBackUnchangedAtWriteBack) {
    TempFolder folder;
    resetMachine(2);
    emulator.programFolder = fs::current_path().string() + "/";
    const Bytes tape = codeTape();
    const Bytes cue = trailer(static_cast<std::uint32_t>(tape.size()), {6, 2});
    writeBytes("game.c10", concat(tape, cue));
    tapeDeck.tapeWriteProtected = false;
    mountFile("game.c10");
    ASSERT_TRUE(tapeDeck.tapeLoaded);
    EXPECT_EQ(tapeDeck.tapeLength, static_cast<std::int32_t>(tape.size()));
    EXPECT_TRUE(std::equal(tape.begin(), tape.end(), tapeDeck.tapeImage.begin()));
    EXPECT_TRUE(hostRecorder.notices.empty());

    // A byte recorded past the end: the file gets the longer tape, then the same trailer.
    seekTape(tapeDeck.tapeLength);
    cpu.a = 0x77;
    tapeWriteTrap();
    ASSERT_EQ(flushTape(), WriteBack::written);
    Bytes longer = tape;
    longer.push_back(0x77);
    EXPECT_EQ(readBytes("game.c10"), concat(longer, cue));

    // The same bytes under a .k7 name are all tape bytes.
    writeBytes("game.k7", concat(tape, cue));
    mountFile("game.k7");
    EXPECT_EQ(tapeDeck.tapeLength, static_cast<std::int32_t>(tape.size() + cue.size()));
}

TEST(C10Trailer, ADamagedOneIsReportedAndReadAsTapeBytes) {
    TempFolder folder;
    resetMachine(2);
    emulator.programFolder = fs::current_path().string() + "/";
    const Bytes tape = codeTape();
    const Bytes file = concat(tape, trailer(static_cast<std::uint32_t>(tape.size()) + 2, {6}));
    writeBytes("bad.c10", file);
    mountFile("bad.c10");
    ASSERT_TRUE(tapeDeck.tapeLoaded);
    EXPECT_EQ(tapeDeck.tapeLength, static_cast<std::int32_t>(file.size()));
    ASSERT_EQ(hostRecorder.notices.size(), 1u);
    EXPECT_NE(hostRecorder.notices[0].second.find("bad.c10"), std::string::npos);
}

TEST(C10Trailer, ATapeWithAndWithoutItsTrailerLoadsAlikeWithCloadm) {
    TempFolder folder;
    if (!resetMachineWithMc10Rom(2))
        GTEST_SKIP() << "mc10.rom not found in " << testRomFolder() << "; skipping";
    const Bytes tape = codeTape();
    writeBytes("with.c10", concat(tape, trailer(static_cast<std::uint32_t>(tape.size()), {6})));
    writeBytes("without.c10", tape);
    for (const char* name : {"with.c10", "without.c10"}) {
        resetMachineWithMc10Rom(2);
        emulator.programFolder = fs::current_path().string() + "/";
        splitChosenPath(FileKind::tape, (fs::current_path() / name).string());
        hardReset();
        typeAndRun("", 1.0);
        ASSERT_TRUE(tapeDeck.tapeLoaded) << name;
        EXPECT_NE(readByte(0x4F00), 0x5A) << name;
        typeAndRun("CLOADM\r", 2.0);
        EXPECT_EQ(readByte(0x5000), 0x86) << name << ": not loaded";
        typeAndRun("EXEC\r", 0.5);
        EXPECT_EQ(readByte(0x4F00), 0x5A) << name << ": did not run";
    }
}
