// The real MC-10 ROM saving and loading through the tape traps, and printing through the
// printer trap: the tape and the printer file hold exactly the bytes that the ROM passed
// to its byte-output routine ($FD03, in A) and to its printer routine ($F9D3, in B).
// Skipped when the ROM is absent.
#include "cpu/cpu6803.h"
#include "devices/printer.h"
#include "devices/tape_deck.h"
#include "emulator/emulation_tick.h"
#include "emulator/frontend.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/settings.h"
#include "emulator/tape_files.h"
#include "machine/slice.h"
#include "recorder/host_recorder.h"
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"
#include "video/screen_text.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {

struct RomSession {
    std::vector<std::uint8_t> tapeBytesSeen;    // A at each $FD03
    std::vector<std::uint8_t> printerBytesSeen; // B at each $F9D3
};

// A machine on the MC-10 ROM with the tape `tape` (writable) in the current folder, booted.
bool bootWithTape(const std::string& tape) {
    if (!resetMachineWithMc10Rom(2)) return false;
    hostRecorder.playSoundAtOnce = true;
    emulator.programFolder = fs::current_path().string() + "/";
    splitChosenPath(FileKind::tape, (fs::current_path() / tape).string());
    if (!fs::exists(tape)) writeBytes(tape, {});
    tapeDeck.tapeWriteProtected = 0;
    hardReset();
    for (int tick = 0; tick < 50; ++tick)
        emulationTick(); // about a second: the OK prompt
    return tapeDeck.tapeLoaded;
}

// Types `line` through the ROM's keyboard routine, then runs `seconds`, one instruction at a
// time, noting the bytes the ROM hands to its tape and printer routines.
void command(RomSession& session, const std::string& line, double seconds) {
    startSimulationText({line.begin(), line.end()});
    for (int step = 0; keyboardSimulation.simulationState != SimulationState::idle && step < 1000; ++step)
        feedSimulation();
    const std::uint64_t end = sliceClock.cyclesExecuted + static_cast<std::uint64_t>(seconds * 890000);
    while (sliceClock.cyclesExecuted < end) {
        if (cpu.pc == 0xFD03) session.tapeBytesSeen.push_back(cpu.a);
        if (cpu.pc == 0xF9D3) session.printerBytesSeen.push_back(cpu.b);
        runSlice(1);
    }
}

bool screenShows(const std::string& text) {
    for (const std::string& line : screenLines())
        if (line.rfind(text, 0) == 0) return true;
    return false;
}

// Types 10 PRINT "HELLO" and saves it as "HI" on the mounted tape, written back to its file.
void saveHelloProgram(RomSession& session) {
    command(session, "10 PRINT \"HELLO\"\r", 0.1);
    command(session, "CSAVE \"HI\"\r", 3);
    ASSERT_TRUE(screenShows("OK")) << "CSAVE did not finish";
    flushTape();
}

// The first block of the tape at or after `from`: its type and its data.
struct Block {
    std::size_t at;
    int type;
    std::vector<std::uint8_t> data;
};
Block findBlock(const std::vector<std::uint8_t>& tape, std::size_t from) {
    for (std::size_t n = from; n + 3 < tape.size(); ++n)
        if (tape[n] == 0x55 && tape[n + 1] == 0x3C) {
            const std::size_t length = tape[n + 3];
            if (n + 4 + length > tape.size()) break;
            return {n, tape[n + 2], {tape.begin() + n + 4, tape.begin() + n + 4 + length}};
        }
    return {tape.size(), -1, {}};
}

} // namespace

#define REQUIRE_BOOT(tape)                                                                                   \
    if (!bootWithTape(tape)) GTEST_SKIP() << "mc10.rom not found in " << testRomFolder() << "; skipping"

TEST(Mc10Tape, CsaveWritesTheRomsBytesAndCloadReadsThemBack) {
    TempFolder folder;
    REQUIRE_BOOT("hello.k7");
    RomSession session;
    saveHelloProgram(session);
    const std::vector<std::uint8_t> tape = readBytes("hello.k7");
    ASSERT_FALSE(tape.empty());
    EXPECT_EQ(tape, session.tapeBytesSeen);
    EXPECT_EQ(tape[0], 0x55); // the leader
    const Block header = findBlock(tape, 0);
    ASSERT_EQ(header.type, 0);
    ASSERT_GE(header.data.size(), 8u);
    EXPECT_EQ(std::string(header.data.begin(), header.data.begin() + 8), "HI      ");
    EXPECT_EQ(header.data[8], 0);                      // a BASIC program
    EXPECT_EQ(findBlock(tape, header.at + 4).type, 1); // then its data

    // A later run: the program comes back from the tape and runs.
    REQUIRE_BOOT("hello.k7");
    RomSession later;
    command(later, "CLOAD\r", 3);
    command(later, "RUN\r", 0.5);
    EXPECT_TRUE(screenShows("HELLO")) << "the program did not load";
    EXPECT_TRUE(later.tapeBytesSeen.empty());
}

TEST(Mc10Tape, SavingAgainAppendsAndARewindOverwrites) {
    TempFolder folder;
    REQUIRE_BOOT("two.k7");
    RomSession session;
    command(session, "10 PRINT 1\r", 0.1);
    command(session, "CSAVE \"A\"\r", 3);
    const std::int32_t first = tapeDeck.tapeLength;
    ASSERT_GT(first, 0);
    command(session, "CSAVE \"B\"\r", 3);
    EXPECT_EQ(tapeDeck.tapeLength, 2 * first); // the same program again, after the first
    seekTape(0);
    command(session, "CSAVE \"C\"\r", 3);
    EXPECT_EQ(tapeDeck.tapePosition, first);
    EXPECT_EQ(tapeDeck.tapeLength, 2 * first); // overwritten from the start, the tail kept
    const Block header = findBlock(tapeDeck.tapeImage, 0);
    EXPECT_EQ(header.data[0], 'C');
}

TEST(Mc10Printer, LprintAndLlistAppendTheRomsBytes) {
    TempFolder folder;
    REQUIRE_BOOT("unused.k7");
    RomSession session;
    command(session, "LPRINT \"HELLO\"\r", 1);
    command(session, "10 PRINT 1\r", 0.1);
    command(session, "LLIST\r", 1);
    closePrinterFile();
    const std::vector<std::uint8_t> printed = readBytes(printerFileName);
    EXPECT_EQ(printed, session.printerBytesSeen);
    const std::string text(printed.begin(), printed.end());
    EXPECT_EQ(text.rfind("HELLO\r", 0), 0u) << text;
    EXPECT_NE(text.find("10 PRINT 1\r"), std::string::npos) << text;

    // A second run appends after the first.
    REQUIRE_BOOT("unused.k7");
    RomSession again;
    command(again, "LPRINT \"AGAIN\"\r", 1);
    closePrinterFile();
    const std::vector<std::uint8_t> both = readBytes(printerFileName);
    ASSERT_GT(both.size(), printed.size());
    EXPECT_TRUE(std::equal(printed.begin(), printed.end(), both.begin()));
    EXPECT_EQ(std::string(both.begin() + printed.size(), both.end()), "AGAIN\r");
}

TEST(Mc10Tape, OneTypedTextLoadsRunsAndGoesOnTyping) {
    TempFolder folder;
    REQUIRE_BOOT("hello.k7");
    RomSession session;
    saveHelloProgram(session);

    for (int rate : {1, 256}) {
        SCOPED_TRACE(rate);
        REQUIRE_BOOT("hello.k7"); // a fresh machine, the tape at its start
        keyboardSimulation.charsPerTick = rate;
        const std::string text = "CLOAD\nRUN\nPRINT \"DONE\"\n";
        startSimulationText({text.begin(), text.end()});
        for (int tick = 0; keyboardSimulation.simulationState != SimulationState::idle && tick < 2000; ++tick)
            emulationTick();
        EXPECT_EQ(keyboardSimulation.simulationState, SimulationState::idle)
            << "the text was not typed to its end";
        for (int tick = 0; tick < 10; ++tick)
            emulationTick(); // the last line runs
        EXPECT_TRUE(screenShows("HELLO")) << "the program did not load and run";
        EXPECT_TRUE(screenShows("DONE")) << "the last line was not typed";
    }
}

TEST(Mc10Tape, ACsaveReachesTheFileWithoutAnUnload) {
    TempFolder folder;
    REQUIRE_BOOT("saved.k7");
    RomSession session;
    command(session, "10 PRINT \"HELLO\"\r", 0.1);
    startSimulationText({'C', 'S', 'A', 'V', 'E', '\r'});
    for (int tick = 0; tick < 250; ++tick)
        emulationTick(); // five seconds, as the window runs
    EXPECT_TRUE(screenShows("OK"));
    EXPECT_FALSE(tapeDeck.tapeModified);
    EXPECT_EQ(readBytes("saved.k7"),
              std::vector<std::uint8_t>(tapeDeck.tapeImage.begin(),
                                        tapeDeck.tapeImage.begin() + tapeDeck.tapeLength));
    EXPECT_GT(tapeDeck.tapeLength, 128);
}
