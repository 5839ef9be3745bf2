// BASIC listings both ways: the tokeniser takes lines as the MC-10's ROM does (checked here on
// the real ROM: every keyword typed, and a listing typed, saved with CSAVE and compared byte
// for byte with the tape --text-to-tape makes, then loaded back with CLOAD), and LIST's text
// comes back from a tape with --list-basic. Quick typing keeps graphics bytes and lower case
// in strings. File > Save listing as text writes the program in memory; Edit > Copy screen
// text takes the screen as a string.
#include "cpu/bus.h"
#include "emulator/basic_listing.h"
#include "emulator/basic_tape.h"
#include "emulator/basic_tokens.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/listing_file.h"
#include "emulator/screen_text.h"
#include "emulator/texts.h"
#include "machine/slice.h"
#include "recorder/host_recorder.h"
#include "tests/cli_runner.h"
#include "tests/machine_fixture.h"
#include "tests/tape_block.h"
#include "tests/temp_folder.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::string romOptions() {
    return "--machine 2 --rom-dir " + testRomFolder().string();
}

bool haveRom() {
    return fs::exists(testRomFolder() / "mc10.rom");
}

// The program in a memory dump of the runner: from the ROM's start pointer to its end pointer.
Bytes programInDump(const Bytes& dump) {
    const unsigned start = dump[0x93] << 8 | dump[0x94], end = dump[0x95] << 8 | dump[0x96];
    if (start == 0 || end <= start || end > dump.size()) return {};
    return Bytes(dump.begin() + start, dump.begin() + end);
}

// A listing of our own, quick-typed: LF line ends, lower case and graphics bytes ($80-$FF)
// in strings, REM and DATA, keywords written with spaces in them, "?", lines out of order,
// a line typed twice and one deleted.
const std::string ownListing = "20 CLS:PRINT \"hello, World \x80\x8f\xcf\"\n"
                               "30 A$=\"\xff\xa0 x\":FORI=1TO10STEP2:PRINTI;:NEXT\n"
                               "10 REM quick-typed \x9f text\n"
                               "40 DATA 1,\"two:\xa5\",three:READ X\n"
                               "50 IF X>=1 AND NOT Y THEN PRINT TAB(3);CHR$(65+ASC(\"A\"))\n"
                               "60 GO TO 80\n"
                               "70 ? MID$(A$,2,1);LEFT$(\"ab\",1);RIGHT$(\"cd\",1);INKEY$\n"
                               "75 DELETED\n"
                               "80 X = PE EK (16384) : POKE 16385,X : SOUND 100,2\n"
                               "90 SET(1,2,3):RESET(1,2):IF POINT(1,2) THEN 90\n"
                               "  100   END\n"
                               "75\n"
                               "60 GOTO 90\n"
                               "\n";

} // namespace

TEST(BasicTokens, TheTableRunsFromForToMemWithoutAGap) {
    for (std::size_t n = 0; n < basicTokens.size(); ++n)
        EXPECT_EQ(basicTokens[n].token, firstBasicToken + n) << basicTokens[n].keyword;
    EXPECT_STREQ(basicKeyword(0x80), "FOR");
    EXPECT_STREQ(basicKeyword(0x86), "PRINT");
    EXPECT_STREQ(basicKeyword(0xC8), "MEM");
    EXPECT_EQ(basicKeyword(0xC9), nullptr);
    EXPECT_EQ(basicKeyword(0x7F), nullptr);
}

TEST(BasicListing, TokenisesALineAsTheRomDoes) {
    const struct {
        const char* typed;
        Bytes stored;
    } cases[] = {
        {"PRINT \"HI\";A$:GOTO 10", {0x86, ' ', '"', 'H', 'I', '"', ';', 'A', '$', ':', 0x81, ' ', '1', '0'}},
        {"FORI=1TO10:?I:NEXT", {0x80, 'I', 0xAF, '1', 0xA2, '1', '0', ':', 0x86, 'I', ':', 0x8A}},
        {"AFOR=1", {'A', 0x80, 0xAF, '1'}},                                 // no word boundaries
        {"PR INT X", {0x86, ' ', 'X'}},                                     // spaces inside a keyword skipped
        {"X = PE EK (1)", {'X', ' ', 0xAF, ' ', 0xBC, ' ', '(', '1', ')'}}, // not around it
        {"?TAB (3);", {0x86, 0xA1, '3', ')', ';'}},
        {"REMTO ? \"X\"", {0x83, 'T', 'O', ' ', '?', ' ', '"', 'X', '"'}},
        {"DATA TO,\"TO:\",FOR:PRINT TO",
         {0x85, ' ', 'T', 'O', ',', '"', 'T', 'O', ':', '"', ',', 'F', 'O', 'R', ':', 0x86, ' ', 0xA2}},
        {"A=B>=C<>D", {'A', 0xAF, 'B', 0xAE, 0xAF, 'C', 0xB0, 0xAE, 'D'}},
        {"A$=\"\x80\":print a", {'A', '$', 0xAF, '"', 0x80, '"', ':', 'p', 'r', 'i', 'n', 't', ' ', 'a'}},
        {"X=\x80\xc6OR", {'X', 0xAF, '!', '!', 0xAD}}, // a graphics byte outside quotes
        {"REM lower \x90\xcf", {0x83, ' ', 'l', 'o', 'w', 'e', 'r', ' ', 0x90, 0xCF}},
        {"' HELLO", {'\'', ' ', 'H', 'E', 'L', 'L', 'O'}}, // no REM shorthand
        {"X=FNA(1)+ATN(2):ELSE", {'X', 0xAF, 'F', 'N', 'A', '(', '1', ')', 0xA7, 'A', 'T',
                                  'N', '(',  '2', ')', ':', 'E', 'L', 'S', 'E'}}, // keywords of other BASICs
        {"PRINT\"ABC", {0x86, '"', 'A', 'B', 'C'}},
    };
    for (const auto& c : cases) {
        const Bytes typed = bytesOf(c.typed);
        EXPECT_EQ(tokeniseBasicText(typed.data(), typed.size()), c.stored) << c.typed;
    }
}

TEST(BasicListing, LinesAreNumberedOrderedReplacedAndLinked) {
    const TokenisedListing listing =
        tokeniseListing(bytesOf("20 X\r\n1 0 PRINT\n  30\t Y\r5 Z\n20 W\n5\n\n   \n"));
    EXPECT_TRUE(listing.problems.empty());
    // 10 PRINT, 20 W (typed twice), 30 Y (the tab dropped); 5 deleted again.
    const Bytes expected = {0x43, 0x4C, 0,    10,   0x86, 0,  0x43, 0x52, 0, 20,
                            'W',  0,    0x43, 0x58, 0,    30, 'Y',  0,    0, 0};
    EXPECT_EQ(listing.program, expected);
}

TEST(BasicListing, LinesTheRomWouldNotTakeAreReportedWithTheirLineInTheFile) {
    const std::string longLine = "10 A=1" + std::string(122, '2'); // 128 characters
    const std::string longest = "10 A=1" + std::string(121, '2');  // 127: taken
    EXPECT_TRUE(tokeniseListing(bytesOf(longest)).problems.empty());
    const struct {
        std::string text;
        std::size_t fileLine;
        const char* reason;
    } cases[] = {
        {"10 PRINT\nPRINT 2\n", 2, "has no line number"},
        {"10 PRINT\n\n" + longLine + "\n", 3, "is longer than the 127 characters"},
        {"64000 A=1\n", 1, "above 63999"},
        {"99999999999999999999 A=1\n", 1, "above 63999"},
    };
    for (const auto& c : cases) {
        const TokenisedListing listing = tokeniseListing(bytesOf(c.text));
        ASSERT_EQ(listing.problems.size(), 1u) << c.text;
        EXPECT_EQ(listing.problems[0].fileLine, c.fileLine) << c.text;
        EXPECT_NE(listing.problems[0].reason.find(c.reason), std::string::npos) << listing.problems[0].reason;
        EXPECT_NE(listing.problems[0].reason.find("line " + std::to_string(c.fileLine)), std::string::npos);
    }
    EXPECT_TRUE(tokeniseListing(bytesOf("63999 A=2\n")).problems.empty());
}

TEST(BasicListing, AListedProgramTokenisesBackToTheSameBytes) {
    const Bytes program = tokeniseListing(bytesOf(ownListing)).program;
    const std::string listed = listBasicProgram(program.data(), program.size());
    EXPECT_EQ(tokeniseListing(bytesOf(listed)).program, program) << listed;
    EXPECT_NE(listed.find("20 CLS:PRINT \"hello, World \x80\x8f\xcf\"\n"), std::string::npos);
    EXPECT_NE(listed.find("70 PRINT MID$(A$,2,1);"), std::string::npos);
    EXPECT_NE(listed.find("80 X = PEEK (16384)"), std::string::npos);
    EXPECT_NE(listed.find("40 DATA 1,\"two:\xa5\",three:READ X\n"), std::string::npos);
    EXPECT_EQ(listed.find("75 "), std::string::npos);

    ListingStyle style;
    style.plainAscii = true;
    style.machineLineEnds = true;
    const std::string plain = listBasicProgram(program.data(), program.size(), style);
    EXPECT_NE(plain.find("20 CLS:PRINT \"hello, World ###\"\r30 "), std::string::npos) << plain;
    EXPECT_EQ(plain.find('\n'), std::string::npos);
    for (unsigned char c : plain)
        EXPECT_LT(c, 0x80);
}

TEST(BasicTape, CsaveLayoutAndTheProgramsFoundOnATape) {
    const Bytes program = tokeniseListing(bytesOf(ownListing)).program;
    const Bytes tape = basicTapeBytes("MINE", program);
    const std::vector<TapeBasicProgram> found = basicProgramsOnTape(tape.data(), tape.size());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "MINE");
    EXPECT_EQ(found[0].position, 128u);
    EXPECT_EQ(found[0].bytes, program);
    EXPECT_TRUE(found[0].whole);
    EXPECT_FALSE(found[0].ascii);

    // A machine-code file is no BASIC program; a BASIC one without its end block is cut short.
    Bytes two(128, 0x55);
    appendTapeBlock(two, 0x00, {'C', 'O', 'D', 'E', ' ', ' ', ' ', ' ', 2, 0, 0, 0x50, 0, 0x50, 0});
    appendTapeBlock(two, 0x01, {0x39});
    appendTapeBlock(two, 0xFF, {});
    EXPECT_TRUE(basicProgramsOnTape(two.data(), two.size()).empty());
    two.insert(two.end(), tape.begin(), tape.end() - 6);
    const std::vector<TapeBasicProgram> cut = basicProgramsOnTape(two.data(), two.size());
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_FALSE(cut[0].whole);
    EXPECT_EQ(cut[0].bytes, program);
}

TEST(BasicListingOnTheRom, EachKeywordTypedGivesItsToken) {
    TempFolder folder;
    if (!haveRom()) GTEST_SKIP() << "mc10.rom not found in " << testRomFolder() << "; skipping";
    std::string listing;
    for (const BasicToken& token : basicTokens)
        listing += std::to_string(token.token) + " " + token.keyword + "\n";
    listing += "1000 ?\n";
    writeBytes("keywords.txt", bytesOf(listing));
    const CliRun run = runCli(romOptions() + " --type-file keywords.txt --dump-memory typed.bin --seconds 3");
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes program = programInDump(readBytes("typed.bin"));
    std::size_t at = 0, lines = 0;
    while (at + 4 < program.size() && (program[at] | program[at + 1]) != 0) {
        const unsigned number = program[at + 2] << 8 | program[at + 3];
        const Bytes body(program.begin() + static_cast<std::ptrdiff_t>(at + 4),
                         std::find(program.begin() + static_cast<std::ptrdiff_t>(at + 4), program.end(), 0));
        const Bytes expected = {static_cast<std::uint8_t>(number == 1000 ? printToken : number)};
        EXPECT_EQ(body, expected) << "line " << number << ": "
                                  << (number < 256 && basicKeyword(static_cast<std::uint8_t>(number))
                                          ? basicKeyword(static_cast<std::uint8_t>(number))
                                          : "?");
        at += 4 + body.size() + 1;
        ++lines;
    }
    EXPECT_EQ(lines, basicTokens.size() + 1);
}

TEST(BasicListingOnTheRom, TextToTapeThenCloadGivesTheMemoryOfTypingTheListing) {
    TempFolder folder;
    if (!haveRom()) GTEST_SKIP() << "mc10.rom not found in " << testRomFolder() << "; skipping";
    writeBytes("mine.txt", bytesOf(ownListing));
    const CliRun typed =
        runCli(romOptions() + " --tape typed.k7 --type-file mine.txt --type 'CSAVE \"MINE\"\\n'"
                              " --dump-memory typed.bin --seconds 8");
    ASSERT_EQ(typed.status, 0) << typed.err;
    const Bytes typedProgram = programInDump(readBytes("typed.bin"));
    ASSERT_GT(typedProgram.size(), 100u);
    // Quick typing kept the graphics bytes and lower case in the strings.
    const Bytes hello = bytesOf("\"hello, World \x80\x8f\xcf\"");
    EXPECT_NE(std::search(typedProgram.begin(), typedProgram.end(), hello.begin(), hello.end()),
              typedProgram.end());

    const CliRun made = runCli("--text-to-tape mine.txt mine.k7");
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(readBytes("mine.k7"), readBytes("typed.k7")); // byte for byte as CSAVE wrote it

    const CliRun loaded = runCli(
        romOptions() + " --tape-readonly mine.k7 --type 'CLOAD\\n' --dump-memory loaded.bin --seconds 8");
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    const Bytes dump = readBytes("loaded.bin"), typedDump = readBytes("typed.bin");
    EXPECT_EQ(programInDump(dump), typedProgram);
    EXPECT_EQ(dump[0x95], typedDump[0x95]);
    EXPECT_EQ(dump[0x96], typedDump[0x96]);

    // And the tape lists back as LIST shows the program on the machine's screen.
    const CliRun listed = runCli("--list-basic typed.k7");
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, listBasicProgram(typedProgram.data(), typedProgram.size()));
}

TEST(BasicListingOnTheRom, ListBasicPrintsATypedProgramAsListShowsIt) {
    TempFolder folder;
    if (!haveRom()) GTEST_SKIP() << "mc10.rom not found in " << testRomFolder() << "; skipping";
    // Short lines, so that each fits one row of the screen.
    writeBytes("short.txt", bytesOf("10 PRINT \"a\x8f\";X:GO TO10\n20 FORI=1TO9:?I;\n30 DATA \xa0,b:NEXT\n"
                                    "40 REM ?\x80 x\n50 A=PE EK(1)+2\n"));
    const CliRun run =
        runCli(romOptions() + " --tape short.k7 --type-file short.txt --type 'CLS:LIST\\nCSAVE \"SHORT\"\\n'"
                              " --screen --seconds 6");
    ASSERT_EQ(run.status, 0) << run.err;
    const CliRun listed = runCli("--list-basic short.k7 --ascii");
    ASSERT_EQ(listed.status, 0) << listed.err;
    // The screen after CLS: LIST's lines from the top.
    std::string screen;
    std::size_t row = 0;
    for (std::size_t at = 0; at < run.out.size(); ++row) {
        const std::size_t end = run.out.find('\n', at);
        std::string line = run.out.substr(at, end - at);
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        if (row < 5) screen += line + "\n";
        at = end + 1;
    }
    EXPECT_EQ(listed.out, screen);
    EXPECT_EQ(listed.out, "10 PRINT \"a#\";X:GOTO10\n20 FORI=1TO9:PRINTI;\n30 DATA #,b:NEXT\n40 REM ?# x\n"
                          "50 A=PEEK(1)+2\n");
}

TEST(BasicListingRunner, RefusesBadFilesAndLinesAndWritesNothing) {
    TempFolder folder;
    writeBytes("nonumber.txt", bytesOf("10 PRINT\r\nPRINT 2\r\n"));
    writeBytes("long.txt", bytesOf("10 A=1" + std::string(200, '2') + "\n"));
    writeBytes("huge.txt", Bytes(1024 * 1024 + 1, ' '));
    writeBytes("ok.txt", bytesOf("10 PRINT\n"));
    writeBytes("empty.txt", bytesOf("\n\n"));
    fs::create_directory("folder.txt");
    fs::create_directory("folder.k7");
    Bytes code(128, 0x55);
    appendTapeBlock(code, 0x00, {'C', 'O', 'D', 'E', ' ', ' ', ' ', ' ', 2, 0, 0, 0x50, 0, 0x50, 0});
    appendTapeBlock(code, 0x01, {0x39});
    appendTapeBlock(code, 0xFF, {});
    writeBytes("code.k7", code);
    writeBytes("kept.k7", {1, 2, 3});
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"--text-to-tape nonumber.txt kept.k7", "nonumber.txt: line 2 has no line number"},
        {"--text-to-tape long.txt kept.k7", "long.txt: line 1 is longer than the 127 characters"},
        {"--text-to-tape huge.txt kept.k7", "huge.txt is larger than 1 MiB"},
        {"--text-to-tape folder.txt kept.k7", "folder.txt is not a regular file"},
        {"--text-to-tape missing.txt kept.k7", "missing.txt"},
        {"--text-to-tape empty.txt kept.k7", "empty.txt holds no program line"},
        {"--text-to-tape ok.txt kept.wav", "writes a .k7, .c10 or .cas file"},
        {"--list-basic code.k7", "code.k7 holds no BASIC program"},
        {"--list-basic folder.k7", "folder.k7 is not a regular file"},
        {"--list-basic missing.k7", "missing.k7 is not a regular file"},
        {"--list-tape code.k7 --ascii", "--ascii and --cr-line-ends go with --list-basic"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.arguments;
    }
    EXPECT_EQ(readBytes("kept.k7"), (Bytes{1, 2, 3}));
    EXPECT_FALSE(fs::exists("kept.wav"));

    // A good listing goes to each tape kind alike.
    for (const char* out : {"ok.k7", "ok.c10", "OK.CAS"}) {
        ASSERT_EQ(runCli(std::string("--text-to-tape ok.txt ") + out).status, 0) << out;
        EXPECT_EQ(readBytes(out), basicTapeBytes("OK", {0x43, 0x4C, 0, 10, 0x86, 0, 0, 0})) << out;
    }
    const CliRun listed = runCli("--list-basic ok.c10 --cr-line-ends");
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "10 PRINT\r");
}

namespace {

void typeAndSettle(const std::string& text) {
    startSimulationText(bytesOf(text));
    for (int step = 0; keyboardSimulation.simulationState != SimulationState::idle && step < 1000; ++step)
        feedSimulation();
    const std::uint64_t end = sliceClock.cyclesExecuted + 300000;
    while (sliceClock.cyclesExecuted < end)
        runSlice(1000);
}

} // namespace

TEST(ListingFile, SavesTheProgramInMemoryAsListShowsIt) {
    TempFolder folder;
    if (!resetMachineWithMc10Rom(2))
        GTEST_SKIP() << "mc10.rom not found in " << testRomFolder() << "; skipping";
    typeAndSettle("");
    EXPECT_FALSE(saveListingText("none.txt")); // NEW: no program
    ASSERT_EQ(hostRecorder.notices.size(), 1u);
    EXPECT_EQ(hostRecorder.notices[0].second, uiText(textRow::noBasicProgram));
    EXPECT_FALSE(fs::exists("none.txt"));

    typeAndSettle("10 PRINT \"lower \x8f\":GO TO 10\r20 ?PE EK(1)\r");
    ASSERT_TRUE(saveListingText("saved.txt"));
    EXPECT_EQ(readBytes("saved.txt"), bytesOf("10 PRINT \"lower \x8f\":GOTO 10\n20 PRINTPEEK(1)\n"));
    EXPECT_EQ(hostRecorder.notices.size(), 1u);

    fs::create_directory("folder");
    EXPECT_FALSE(saveListingText("folder"));
    ASSERT_EQ(hostRecorder.notices.size(), 2u);
    EXPECT_NE(hostRecorder.notices[1].second.find("folder"), std::string::npos);
}

TEST(ScreenText, IsTheScreensSixteenRowsWithoutTrailingSpaces) {
    resetMachine(2);
    std::fill_n(memory.memoryImage.begin() + 0x4000, 512, 0x60); // spaces, as the ROM clears
    const auto put = [](int row, const std::string& text) {
        for (std::size_t n = 0; n < text.size(); ++n)
            memory.memoryImage[0x4000 + row * 32 + n] = static_cast<std::uint8_t>(text[n]);
    };
    put(0, "OK");            // as the ROM writes it: bit 6 set
    put(2, "\x01\x02\x8f "); // reversed letters, a semigraphics cell
    put(3, std::string(32, 'X'));
    EXPECT_EQ(screenText(), "OK\n\nab#\n" + std::string(32, 'X') + "\n" + std::string(12, '\n'));
    std::fill_n(memory.memoryImage.begin() + 0x4000, 512, 0x60);
    EXPECT_EQ(screenText(), std::string(16, '\n'));
}
