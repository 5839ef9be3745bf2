// .c10 tapes: the trailer at their end, in the layout the community's tools write, is
// recognised only when all of it agrees, is kept out of the tape's bytes and goes back after
// them at write-back, its offset following the tape; a damaged one is reported and read as
// tape bytes. A .c10 with and without its trailer load alike.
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
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

void putBigEndian(Bytes& out, std::uint32_t value, int bytes) {
    for (int n = bytes - 1; n >= 0; --n)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * n)));
}

Bytes closed(Bytes entries, std::uint32_t start) {
    Bytes out = {'[', 'C', 'U', 'E'};
    for (const std::uint8_t byte : entries) // (insert of a range that may be empty: a false GCC 12 warning)
        out.push_back(byte);
    putBigEndian(out, start, 4);
    out.insert(out.end(), {'C', 'U', 'E', ']'});
    return out;
}

// A trailer for tape bytes of length `start`, with entries of kinds 1, 2, ... and the given
// sizes.
Bytes trailer(std::uint32_t start, std::initializer_list<std::uint8_t> entrySizes) {
    Bytes entries;
    std::uint8_t kind = 1;
    for (std::uint8_t size : entrySizes) {
        entries.push_back(kind++);
        entries.push_back(size);
        entries.insert(entries.end(), size, 0xA5);
    }
    return closed(entries, start);
}

// The trailer a community tool writes after `start` tape bytes: the bit frequencies, then
// one data range for each of `ranges`, with a silence of `silenceMs` between two.
Bytes communityTrailer(std::uint32_t start,
                       std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> ranges,
                       unsigned silenceMs = 1000) {
    Bytes entries = {0xF0, 4};
    putBigEndian(entries, 1200, 2);
    putBigEndian(entries, 2400, 2);
    bool first = true;
    for (const auto& [from, to] : ranges) {
        if (!first) {
            entries.insert(entries.end(), {0x00, 2});
            putBigEndian(entries, silenceMs, 2);
        }
        first = false;
        entries.insert(entries.end(), {0x0D, 8});
        putBigEndian(entries, from, 4);
        putBigEndian(entries, to, 4);
    }
    return closed(entries, start);
}

// `a` is taken by value, so the caller's tape stays as it was and can be compared with later.
Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A machine-code file "POKE" loading at $5000 and run from $5000: LDAA #$5A, STAA $4F00, RTS.
Bytes codeTape() {
    // The whole tape is 295 bytes: 128 of leader, the 21-byte name block, 128 more of leader, the
    // 12-byte data block and the 6-byte end block.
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
    overrun[start + 5] = 4; // the entry claims one byte more than there is
    Bytes leftOver = concat(tape, trailer(start, {3}));
    leftOver[start + 5] = 2; // one byte left over after the entry
    Bytes littleEndian = trailer(start, {3});
    std::reverse(littleEndian.end() - 8, littleEndian.end() - 4);
    const struct {
        const char* what;
        Bytes file;
        C10Trailer expected;
        std::size_t tapeLength;
    } cases[] = {
        {"no trailer", tape, C10Trailer::none, tape.size()},
        {"empty file", {}, C10Trailer::none, 0},
        {"no entries", concat(tape, trailer(start, {})), C10Trailer::found, tape.size()},
        {"two entries", concat(tape, trailer(start, {3, 0})), C10Trailer::found, tape.size()},
        {"an entry of 255 bytes", concat(tape, trailer(start, {255})), C10Trailer::found, tape.size()},
        {"as a community tool writes it", concat(tape, communityTrailer(start, {{0, 149}, {149, start}})),
         C10Trailer::found, tape.size()},
        {"offset little-endian", concat(tape, littleEndian), C10Trailer::damaged, 0},
        {"trailer alone", trailer(0, {8}), C10Trailer::found, 0},
        {"offset past the mark", concat(tape, trailer(start + 1, {3})), C10Trailer::damaged, 0},
        {"offset before the mark", concat(tape, trailer(start - 1, {3})), C10Trailer::damaged, 0},
        {"mark changed", wrongMark, C10Trailer::damaged, 0},
        {"entry runs over", overrun, C10Trailer::damaged, 0},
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

TEST(C10Trailer, EntriesAreReadInTheirOrderAndUnknownKindsKept) {
    Bytes cue = communityTrailer(0, {{0, 149}, {149, 295}}, 1500); // the trailer alone: S 0
    cue.insert(cue.end() - 8, {0x42, 3, 1, 2, 3});                 // a kind of no known meaning
    cue.insert(cue.end() - 8, {0x0D, 2, 9, 9});                    // a known kind of another length
    ASSERT_EQ(splitC10Trailer(cue.data(), cue.size()).trailer, C10Trailer::found);
    const std::vector<C10Entry> entries = c10Entries(cue.data(), cue.size());
    std::vector<std::string> texts;
    for (const C10Entry& entry : entries)
        texts.push_back(c10EntryText(entry));
    const std::vector<std::string> expected = {
        "FREQUENCIES 1200 HZ 2400 HZ", "DATA 0 TO 149",    "SILENCE 1500 MS", "DATA 149 TO 295",
        "KIND $42, 3 BYTES",           "KIND $0D, 2 BYTES"};
    EXPECT_EQ(texts, expected);
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[4].data, (Bytes{1, 2, 3}));
}

TEST(C10Trailer, StaysOutOfTheTapeAndGoesBackWithItsOffsetFollowingTheTape) {
    TempFolder folder;
    resetMachine(2);
    emulator.programFolder = fs::current_path().string() + "/";
    const Bytes tape = codeTape();
    const auto start = static_cast<std::uint32_t>(tape.size());
    Bytes cue = communityTrailer(start, {{0, 149}, {149, start}});
    cue.insert(cue.end() - 8, {0x42, 3, 1, 2, 3}); // an unknown kind goes back too
    writeBytes("game.c10", concat(tape, cue));
    tapeDeck.tapeWriteProtected = false;
    mountFile("game.c10");
    ASSERT_TRUE(tapeDeck.tapeLoaded);
    EXPECT_EQ(tapeDeck.tapeLength, static_cast<std::int32_t>(tape.size()));
    EXPECT_TRUE(std::equal(tape.begin(), tape.end(), tapeDeck.tapeImage.begin()));
    EXPECT_TRUE(hostRecorder.notices.empty());

    // Written back unchanged: byte for byte the file it was.
    tapeDeck.tapeModified = true;
    ASSERT_EQ(flushTape(), WriteBack::written);
    EXPECT_EQ(readBytes("game.c10"), concat(tape, cue));

    // A byte recorded past the end: the file gets the longer tape, then the same trailer
    // with S pointing at its "[CUE" again; mounted anew, it is no damaged one.
    seekTape(tapeDeck.tapeLength);
    cpu.a = 0x77;
    tapeWriteTrap();
    ASSERT_EQ(flushTape(), WriteBack::written);
    Bytes longer = tape;
    longer.push_back(0x77);
    Bytes movedCue(cue.begin(), cue.end() - 8);
    putBigEndian(movedCue, start + 1, 4);
    movedCue.insert(movedCue.end(), {'C', 'U', 'E', ']'});
    EXPECT_EQ(readBytes("game.c10"), concat(longer, movedCue));
    mountFile("game.c10");
    EXPECT_TRUE(hostRecorder.notices.empty());
    EXPECT_EQ(tapeDeck.tapeLength, static_cast<std::int32_t>(longer.size()));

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
    // The opening mark is at 295 but the offset says 297, so all 318 bytes stay on the tape.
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
    const auto start = static_cast<std::uint32_t>(tape.size());
    writeBytes("with.c10", concat(tape, communityTrailer(start, {{0, 149}, {149, start}})));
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
