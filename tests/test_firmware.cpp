// Quodlin's free firmware, which stands in for a missing BASIC ROM: its start on every
// machine type, its entry points, the keyboard read through the port, the monitor's
// commands, the cassette in the machines' tape format, the printer, and files exchanged
// with the real MC-10 ROM (those cases skip when mc10.rom is absent).
#include "cpu/bus.h"
#include "devices/disk_drive.h"
#include "devices/keyboard.h"
#include "devices/printer.h"
#include "devices/tape_deck.h"
#include "emulator/disk_files.h"
#include "emulator/emulation_tick.h"
#include "emulator/frontend.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/settings.h"
#include "emulator/tape_files.h"
#include "firmware/firmware_images.h"
#include "machine/slice.h"
#include "recorder/host_recorder.h"
#include "tests/machine_fixture.h"
#include "tests/tape_block.h"
#include "tests/temp_folder.h"
#include "video/screen_text.h"
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A float count of seconds times this gives the cycles to run: 0.3 s is 267000 cycles. Tests wait
// in emulated time, so the host's speed does not alter what they see.
constexpr std::uint64_t second = 890000; // cycles at the default clock

void runFor(double seconds) {
    const std::uint64_t end = sliceClock.cyclesExecuted + static_cast<std::uint64_t>(seconds * second);
    while (sliceClock.cyclesExecuted < end)
        emulationTick();
}

// A machine of `type` on the firmware (no ROM file anywhere), run to its prompt.
void boot(int type) {
    resetMachine(type);
    hostRecorder.playSoundAtOnce = true;
    runFor(0.25);
}

// The same with the tape file `name` of the current folder mounted, as a later run finds
// it (created empty when missing). The current folder is the program folder.
void bootWithTape(int type, const std::string& name, bool writable = true) {
    // The path is built from the folder that is current at the time of the call. An existing file
    // is left as it is, which lets a test save, flush and boot again on the same tape.
    boot(type);
    emulator.programFolder = fs::current_path().string() + "/";
    if (!fs::exists(name)) writeBytes(name, {});
    splitChosenPath(FileKind::tape, (fs::current_path() / name).string());
    tapeDeck.tapeWriteProtected = writable ? 0 : 1;
    // This second reset comes after the tape's path and write protection are set. The wait that
    // follows brings the monitor back to its prompt, so tests can type at once.
    hardReset();
    runFor(0.25);
}

// Types `line` and Enter through the keyboard routine, then lets the command run.
void command(const std::string& line, double seconds = 0.3) {
    std::vector<std::uint8_t> text(line.begin(), line.end());
    text.push_back(13);
    startSimulationText(text);
    for (int tick = 0; keyboardSimulation.simulationState != SimulationState::idle && tick < 1000; ++tick)
        emulationTick();
    ASSERT_EQ(keyboardSimulation.simulationState, SimulationState::idle)
        << "the monitor did not take the line " << line;
    runFor(seconds);
}

std::string trimmed(std::string line) {
    // Blanks and '#' are dropped in any mix from the end, so a line compares equal whether or not
    // a '#' stands after its text. A reply that itself ended in '#' would lose it too.
    while (!line.empty() && (line.back() == ' ' || line.back() == '#'))
        line.pop_back();
    return line;
}

// The helpers below index rows 0 to 15 of this result, so they rely on a screen of 16 lines.
std::vector<std::string> lines() {
    std::vector<std::string> result;
    for (const std::string& line : screenLines())
        result.push_back(trimmed(line));
    return result;
}

// Used in failure messages: the rows are untrimmed and framed by bars, so trailing blanks and the
// cursor cell can be seen.
std::string screen() {
    std::string text = "\n";
    for (const std::string& line : screenLines())
        text += "|" + line + "|\n";
    return text;
}

// The lines shown after the last echo of the command `line`, up to the next prompt.
std::vector<std::string> replyTo(const std::string& line) {
    const std::vector<std::string> shown = lines();
    std::vector<std::string> reply;
    // The search runs from the bottom up, so when the same command was typed several times the
    // latest echo wins. The whole trimmed line must match: "D 5000" is not found by asking for "D
    // 500".
    for (int n = 15; n >= 0; --n)
        if (shown[n] == ">" + line) {
            // Collection stops at a line that starts with '>' or at the last row. Blank lines in
            // between are kept, so tests that expect a leading "" can count it.
            for (int m = n + 1; m < 16 && shown[m].rfind(">", 0) != 0; ++m)
                reply.push_back(shown[m]);
            return reply;
        }
    // A missing echo gives one explanatory line, so a comparison fails with a readable text and
    // index 0 still exists.
    return {"(the command " + line + " is not on the screen)"};
}

// The last line that holds something: the one the cursor is on while the monitor waits.
std::string currentLine() {
    const std::vector<std::string> shown = lines();
    for (int n = 15; n > 0; --n)
        if (!shown[n].empty()) return shown[n];
    return shown[0];
}

// The line of the prompt the monitor waits at: the last line, from the top, that is ">".
bool waitsAtPrompt() {
    const std::vector<std::string> shown = lines();
    // Just the lowest line that holds something is judged. A prompt higher up, or a prompt with
    // text after it, does not count, and a blank screen gives false.
    for (int n = 15; n >= 0; --n)
        if (!shown[n].empty()) return shown[n] == ">";
    return false;
}

// Holds the key of matrix code `code` (row * 8 + column), with Shift if asked, long
// enough for a scan, then lets it go.
void pressKey(int code, bool shift = false) {
    // The matrix is active low: a cleared bit is a key held down. Shift is bit 7 of row 6, hence
    // the masks 0x7F to press and 0x80 to release.
    if (shift) keyboard.keyMatrix[6] &= 0x7F;
    // The code splits into row and bit: 33 is row 4, bit 1, so the row is masked with 0xFD.
    keyboard.keyMatrix[code >> 3] &= static_cast<std::uint8_t>(~(1 << (code & 7)));
    // 0.03 s is 26700 cycles, longer than the 20000-cycle period of the machine's periodic
    // interrupt.
    runFor(0.03);
    keyboard.keyMatrix[code >> 3] |= static_cast<std::uint8_t>(1 << (code & 7));
    if (shift) keyboard.keyMatrix[6] |= 0x80;
    // The wait with the key up separates one press from the next. Without it a repeated code, such
    // as 32, 32 for the two zeros of "5001", could pass for one key held down.
    runFor(0.03);
}
// By the row * 8 + column rule these are row 3 bit 6, row 6 bit 2 and row 6 bit 3.
constexpr int keyEnter = 30, keyBreak = 50, keyLeftArrow = 51;

// Tapes in the machines' format, built here to compare with or to feed the loader.
struct TapeBuilder {
    std::vector<std::uint8_t> bytes;
    // A leader is 128 bytes of 0x55. The loader tests feed it, and the save tests compare it byte
    // for byte with what the monitor writes.
    void leader() { bytes.insert(bytes.end(), 128, 0x55); }
    void block(int type, const std::vector<std::uint8_t>& data) { appendTapeBlock(bytes, type, data); }
    void file(const std::string& name, int fileType, int load, int exec,
              const std::vector<std::uint8_t>& data) {
        // The name field is eight characters padded with spaces, so a name must not be longer than
        // eight, or the copy would run past the field.
        std::vector<std::uint8_t> header(8, ' ');
        std::copy(name.begin(), name.end(), header.begin());
        // The exec address goes before the load address, although the parameters come in the other
        // order, and both are high byte first: load $5000 with exec $5003 gives 50 03 50 00.
        header.insert(header.end(), {static_cast<std::uint8_t>(fileType), 0, 0,
                                     static_cast<std::uint8_t>(exec >> 8), static_cast<std::uint8_t>(exec),
                                     static_cast<std::uint8_t>(load >> 8), static_cast<std::uint8_t>(load)});
        leader();
        block(0, header);
        // The data gets a leader of its own, but the blocks after it follow one another with none
        // between.
        leader();
        // Data is cut into blocks of at most 255 bytes: 300 bytes give 255 and 45, 600 give 255,
        // 255 and 90. Empty data gives no data block, just the end block.
        for (std::size_t at = 0; at < data.size(); at += 255)
            block(1, {data.begin() + at, data.begin() + std::min(data.size(), at + 255)});
        block(0xFF, {});
    }
};

std::vector<std::uint8_t> tapeBytes() {
    // Takes the part of the deck's image that tapeLength marks as used. This is the tape in
    // memory; flushTape must run before the file on disk is compared.
    return {tapeDeck.tapeImage.begin(), tapeDeck.tapeImage.begin() + tapeDeck.tapeLength};
}

// Reads through the emulated bus, with the address cut to 16 bits, so the test sees what a program
// reading that address would.
std::vector<std::uint8_t> memoryAt(int address, int count) {
    std::vector<std::uint8_t> bytes;
    for (int n = 0; n < count; ++n)
        bytes.push_back(readByte(static_cast<std::uint16_t>(address + n)));
    return bytes;
}

void storeAt(int address, const std::vector<std::uint8_t>& bytes) {
    for (std::size_t n = 0; n < bytes.size(); ++n)
        writeByte(static_cast<std::uint16_t>(address + n), bytes[n]);
}

} // namespace

// ---------------------------------------------------------------------------------------

TEST(FirmwareStart, ShowsTheBannerAndThePromptOnEveryType) {
    for (int type = 0; type < 8; ++type) {
        boot(type);
        const std::vector<std::string> shown = lines();
        EXPECT_EQ(shown[0], "MICROLOGICIEL LIBRE DE QUODLIN") << type << screen();
        EXPECT_EQ(shown[1], "ROM BASIC INTROUVABLE.") << type;
        EXPECT_EQ(shown[2], "QUODLIN FREE FIRMWARE") << type;
        EXPECT_EQ(shown[3], "BASIC ROM NOT FOUND.") << type;
        EXPECT_EQ(shown[5], "? = AIDE / HELP") << type;
        EXPECT_EQ(shown[6], ">") << type << screen();
        // and the monitor answers
        command("D E000");
        // A dump is eight lines of eight bytes, so a full reply also shows that the monitor got
        // through the whole command.
        EXPECT_EQ(replyTo("D E000").size(), 8u) << type << screen();
        EXPECT_EQ(replyTo("D E000")[0].substr(0, 7), "E000 7E") << type; // JMP to the reset code
    }
}

TEST(FirmwareStart, TheCommandLineRunnerStartsTheMonitorWhenNoRomIsFound) {
    TempFolder folder;
    for (const char* machine : {"2", "3"}) {
        // The doubled backslash leaves a literal \r inside the shell's single quotes, so the
        // runner receives backslash and r and turns them into Enter itself. The error output goes
        // to a file, which keeps it out of the screen text read from the pipe.
        const std::string cli = std::string(QUODLIN_CLI_PATH) + " --machine " + machine +
                                " --seconds 1 --type 'D E000\\r' --screen 2>err.txt";
        FILE* pipe = popen(cli.c_str(), "r");
        std::string out;
        char buffer[4096];
        // The pipe is read until nothing more comes before it is closed, so the runner is not cut
        // off while it still writes.
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        const int status = pclose(pipe);
        const std::vector<std::uint8_t> err = readBytes("err.txt");
        // The message about the missing ROM is the evidence that the firmware was really in use.
        // Without it the screen belongs to a real ROM and the checks below would mean nothing.
        if (std::string(err.begin(), err.end()).find(" not found") == std::string::npos)
            GTEST_SKIP() << "a ROM file was found beside the runner; nothing stands in for it";
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
        std::vector<std::string> shown;
        for (std::size_t at = 0; at < out.size();) {
            // When no newline is left, find gives npos and min turns it into the end of the text,
            // so a last line without a newline is still taken. A final newline adds no empty line.
            const std::size_t end = std::min(out.find('\n', at), out.size());
            shown.push_back(trimmed(out.substr(at, end - at)));
            at = end + 1;
        }
        // The row numbers below hold because the text is a full screen: the echo in row 6, the
        // dump in rows 7 to 14, the new prompt in row 15.
        ASSERT_EQ(shown.size(), 16u) << out;
        EXPECT_EQ(shown[2], "QUODLIN FREE FIRMWARE") << out;
        EXPECT_EQ(shown[3], "BASIC ROM NOT FOUND.") << out;
        ASSERT_EQ(shown[6], ">D E000") << out;
        EXPECT_EQ(shown[7].substr(0, 7), "E000 7E") << out;
        // $E003 holds the key legends: 0 on the MC-10 types, 1 on the Alice types.
        EXPECT_EQ(shown[7].substr(11, 2), std::string(machine) == "2" ? "00" : "01") << out;
        EXPECT_EQ(shown[15], ">") << out;
    }
}

TEST(FirmwareStart, EntryPointsStandWhereTheTrapsAndTheFeederExpectThem) {
    // Turns a CPU address into an index of the image, which begins at $E000: $F886 is index
    // 0x1886.
    const auto high = [](int address) {
        return firmwareHighImage[static_cast<std::size_t>(address - 0xE000)];
    };
    // The keyboard routine: PSHX, PSHB, then $F888; its exit TSTA, PULB, PULX, RTS twice.
    EXPECT_EQ(high(0xF886), 0x3C);
    EXPECT_EQ(high(0xF887), 0x37);
    // Both exits pull B and then X, the reverse of the order in which the entry pushed them.
    // Moving either exit in the firmware breaks this test.
    for (int exitAddress : {0xF8CA, 0xF8E6}) {
        EXPECT_EQ(high(exitAddress), 0x4D) << std::hex << exitAddress;
        EXPECT_EQ(high(exitAddress + 1), 0x33) << std::hex << exitAddress;
        EXPECT_EQ(high(exitAddress + 2), 0x38) << std::hex << exitAddress;
        EXPECT_EQ(high(exitAddress + 3), 0x39) << std::hex << exitAddress;
    }
    // The returns the traps resume at, and the printer's register restore.
    EXPECT_EQ(high(0xFF21), 0x39);
    EXPECT_EQ(high(0xFD28), 0x39);
    EXPECT_EQ(high(0xFF6A), 0x39);
    EXPECT_EQ(high(0xF9EE), 0x38);
    EXPECT_EQ(high(0xF9F1), 0x39);
    // The bytes the hard reset patches are no part of the firmware.
    EXPECT_EQ(high(0xFEC6), 0xFF);
    EXPECT_EQ(high(0xFEC7), 0xFF);
    // Interrupt vectors into the RAM jump table, reset to $E000.
    for (int n = 0; n < 7; ++n) {
        // Vector n holds $4200 + 3 * n, because an entry of the table is three bytes: a JMP opcode
        // and a two-byte address. For n = 4 the vector at $FFF8 holds $420C.
        EXPECT_EQ(high(0xFFF0 + 2 * n), 0x42) << n;
        EXPECT_EQ(high(0xFFF1 + 2 * n), 3 * n) << n;
    }
    EXPECT_EQ(high(0xFFFE), 0xE0);
    EXPECT_EQ(high(0xFFFF), 0x00);
    EXPECT_EQ(high(0xE000 + static_cast<int>(firmwareLegendOffset)), 0x00);
    // The low image's disk returns; the bytes the hard reset patches there are unused too.
    EXPECT_EQ(firmwareLowImage[0x0960], 0x39);
    EXPECT_EQ(firmwareLowImage[0x0D20], 0x39);
    EXPECT_EQ(firmwareLowImage[0x0AD0], 0xFF);
    EXPECT_EQ(firmwareLowImage[0x0AE5], 0xFF);
}

TEST(FirmwareStart, InterruptsGoThroughTheJumpTableThatProgramsMayHook) {
    boot(2);
    for (int n = 0; n < 7; ++n)
        EXPECT_EQ(readByte(static_cast<std::uint16_t>(0x4200 + 3 * n)), 0x7E) << n;
    // The entry at $420C has its opcode there and its target in $420D and $420E. The old target is
    // kept so the hook can pass control on.
    const std::uint8_t oldHigh = readByte(0x420D), oldLow = readByte(0x420E);
    // A hook that counts the periodic interrupts at $5100, then goes on to the firmware's.
    storeAt(0x5000, {0x7C, 0x51, 0x00, 0x7E, oldHigh, oldLow}); // INC $5100; JMP old
    writeByte(0x5100, 0);
    // The hook is in place before the entry points to it, and no tick runs between the two writes,
    // so an interrupt cannot jump to a half-changed address.
    writeByte(0x420D, 0x50);
    writeByte(0x420E, 0x00);
    runFor(0.5); // 445000 cycles: 22 periods of 20000
    // The limits leave room around 22 for where in a period the run starts and ends.
    EXPECT_GE(readByte(0x5100), 20);
    EXPECT_LE(readByte(0x5100), 23);
    command("D 5000");
    EXPECT_EQ(replyTo("D 5000")[0].substr(0, 13), "5000 7C51007E") << screen(); // the monitor still runs
}

TEST(FirmwareStart, TheCursorBlinksOnThePeriodicInterrupt) {
    boot(2);
    // $4000 + 6 * 32 + 1 = $40C1: row 6, column 1 of a screen of 32 columns.
    const std::uint16_t cursor = 0x40C1; // line 6, after the prompt
    int blocks = 0, blanks = 0, changes = 0;
    std::uint8_t last = readByte(cursor);
    // One hundred samples 0.02 s apart cover 2 s. A change about every 0.4 s gives some 5 changes,
    // within the limits of 4 and 7.
    for (int step = 0; step < 100; ++step) {
        runFor(0.02);
        const std::uint8_t cell = readByte(cursor);
        // $60 is the blank cell and a set top bit is the block. Anything else in this cell is a
        // failure, such as a stray character typed at the prompt.
        if (cell == 0x60)
            ++blanks;
        else if (cell & 0x80)
            ++blocks;
        else
            ADD_FAILURE() << "cell " << int(cell);
        if (cell != last) ++changes;
        last = cell;
    }
    EXPECT_GT(blocks, 20);
    EXPECT_GT(blanks, 20);
    EXPECT_GE(changes, 4); // a change every 0.4 s or so
    EXPECT_LE(changes, 7);
}

// ---------------------------------------------------------------------------------------

TEST(FirmwareKeyboard, KeysAreReadThroughThePortWithEachMachinesLegends) {
    struct Case {
        int type;
        std::string expected;
    } cases[] = {{2, ">AMQWZ;/1!:*"}, {3, ">Q/AZWM;1!:*"}, {6, ">AMQWZ;/1!:*"}, {7, ">Q/AZWM;1!:*"}};
    for (const Case& c : cases) {
        boot(c.type);
        for (int code : {1, 13, 17, 23, 26, 43, 47, 33})
            pressKey(code);
        pressKey(33, true);
        pressKey(42);
        pressKey(42, true);
        EXPECT_EQ(currentLine(), c.expected) << c.type << screen();
    }
}

TEST(FirmwareKeyboard, EnterRunsTheLineBreakDropsItAndTheLeftArrowRubsOut) {
    boot(2);
    for (int code : {4, 31, 37, 32, 32, 33})
        pressKey(code); // D 5001
    pressKey(keyLeftArrow);
    pressKey(keyEnter); // D 500
    // The echo must read exactly "D 500", which proves that the left arrow removed the 1 from the
    // line on screen; the dump at 0500 proves it left the command as well.
    EXPECT_EQ(replyTo("D 500").size(), 8u) << screen();
    EXPECT_EQ(replyTo("D 500")[0].substr(0, 5), "0500 ") << screen();
    for (int code : {13, 31, 37})
        pressKey(code); // M 5, then Break
    pressKey(keyBreak);
    // The earlier dump already filled the screen down to a prompt in row 15, so Break scrolls by
    // one: the dropped line moves to row 14 and a new prompt takes its place.
    EXPECT_EQ(lines()[15], ">") << screen();
    EXPECT_EQ(lines()[14], ">M 5") << screen(); // left as typed, not run: no ERROR
    // a key held down counts once
    keyboard.keyMatrix[0] &= 0xFD;
    // 0.5 s spans about 22 interrupt periods, yet one A may appear, so holding a key must not
    // repeat it.
    runFor(0.5);
    keyboard.keyMatrix[0] |= 0x02;
    runFor(0.05);
    EXPECT_EQ(lines()[15], ">A") << screen();
}

TEST(FirmwareKeyboard, KSwitchesBetweenTheTwoLegendsAndLanguages) {
    boot(2);
    command("K");
    // The answer already comes in the language switched to, and the ERREUR for an unknown command
    // shows that later messages follow it.
    EXPECT_EQ(replyTo("K"), std::vector<std::string>{"CLAVIER ALICE (AZERTY)"}) << screen();
    command("X");
    EXPECT_EQ(replyTo("X"), std::vector<std::string>{"ERREUR"}) << screen();
    pressKey(1);
    EXPECT_EQ(currentLine(), ">Q") << screen();
    // Break clears the Q typed for the check; otherwise the next command would be read as "QK".
    pressKey(keyBreak);
    command("K");
    EXPECT_EQ(replyTo("K"), std::vector<std::string>{"MC-10 KEYBOARD (QWERTY)"}) << screen();
    pressKey(1);
    EXPECT_EQ(currentLine(), ">A") << screen();
}

// ---------------------------------------------------------------------------------------

TEST(FirmwareMonitor, DShowsMemoryAsHexAndCharacters) {
    boot(2);
    storeAt(0x5000, {'H', 'E', 'L', 'L', 'O', 0x00, 0x7F, ' ', 'h', 'i', 0x0D, 0x80});
    command("D 5000");
    const std::vector<std::string> reply = replyTo("D 5000");
    ASSERT_EQ(reply.size(), 8u) << screen();
    // 00 and 7F become dots, being outside the printable range, while the 20 stays a space and is
    // then lost to trimming: HELLO and two dots remain.
    EXPECT_EQ(reply[0], "5000 48454C4C 4F007F20 HELLO..") << screen(); // the trailing space trimmed
    // The last four bytes were not stored by the test. Untouched memory here holds the low byte of
    // its own address, so $500C reads 0C; several tests use this to tell whether a byte was
    // written.
    EXPECT_EQ(reply[1], "5008 68690D80 0C0D0E0F hi......") << screen();
    EXPECT_EQ(reply[7].substr(0, 4), "5038");
    // lower case is shown as the ROMs show it, light on dark
    EXPECT_EQ(readByte(0x4000 + 32 * 8 + 23), 0x08);
    // Without an address the dump goes on after the last one: $5000 plus 64 bytes is $5040.
    command("D");
    EXPECT_EQ(replyTo("D")[0].substr(0, 4), "5040") << screen();
}

TEST(FirmwareMonitor, MChangesBytesAndRefusesABadLineWhole) {
    boot(3);
    command("M 5000 12 34 AB C");
    // A single digit counts as a byte, so C is stored as 0C, and the fifth byte still has its
    // starting value 04.
    EXPECT_EQ(memoryAt(0x5000, 5), (std::vector<std::uint8_t>{0x12, 0x34, 0xAB, 0x0C, 0x04}));
    EXPECT_EQ(replyTo("M 5000 12 34 AB C"), std::vector<std::string>{"5000 1234AB0C 04050607 .4......"})
        << screen();
    // Several of these lines begin with a good byte, 12, and go wrong later. $5010 must keep its
    // 10, so the line has to be checked to its end before anything is stored.
    for (const char* bad : {"M 5010 12 345", "M 5010 12 ZZ", "M 5010 1G", "M", "M 5010 12,34"}) {
        command(bad);
        EXPECT_EQ(replyTo(bad), std::vector<std::string>{"ERREUR"}) << bad << screen();
        EXPECT_EQ(readByte(0x5010), 0x10) << bad;
    }
}

TEST(FirmwareMonitor, GRunsARoutineThatWritesToTheScreenAndComesBack) {
    boot(2);
    // LDX #$4000; LDAA #$48 ("H"); STAA 0,X; LDAA #$49 ("I"); STAA 1,X; INC $5100; RTS
    command("M 5000 CE 40 00 86 48 A7 00 86");
    command("M 5008 49 A7 01 7C 51 00 39");
    writeByte(0x5100, 0);
    command("G 5000");
    // The routine overwrites the first two letters of the banner, MICR becoming HICR, so this
    // holds as long as the banner has not scrolled off row 0.
    EXPECT_EQ(lines()[0].substr(0, 4), "HICR") << screen();
    EXPECT_EQ(readByte(0x5100), 1);
    EXPECT_TRUE(waitsAtPrompt()) << screen();
    command("D 5000");
    EXPECT_EQ(replyTo("D 5000").size(), 8u) << screen();
    // The counter at $5100 going from 1 to 2 shows that G without an address really ran the
    // routine again.
    command("G"); // the last address again
    EXPECT_EQ(readByte(0x5100), 2);
    EXPECT_TRUE(waitsAtPrompt()) << screen();
}

TEST(FirmwareMonitor, SwiStopsAProgramAndShowsItsRegisters) {
    boot(2);
    // The instructions take 2 + 2 + 3 + 1 bytes, so SWI is at $5007 and the processor saves the
    // address after it, $5008, as the PC shown.
    command("M 5000 86 5A C6 12 CE 12 34 3F"); // LDAA, LDAB, LDX, SWI
    command("G 5000");
    const std::vector<std::string> reply = replyTo("G 5000");
    ASSERT_EQ(reply.size(), 2u) << screen();
    EXPECT_EQ(reply[0], "");
    EXPECT_EQ(reply[1].substr(0, 28), "PC=5008 A=5A B=12 X=1234 CC=") << screen();
    // The 28 characters compared above end at "CC=", and two digits follow. Their value is not
    // checked, just their number.
    EXPECT_EQ(reply[1].size(), 30u) << screen();
    EXPECT_TRUE(waitsAtPrompt()) << screen();
    // and again: the monitor's stack does not creep
    for (int n = 0; n < 20; ++n)
        command("G");
    EXPECT_EQ(replyTo("G")[1].substr(0, 28), "PC=5008 A=5A B=12 X=1234 CC=") << screen();
    command("D 5000");
    EXPECT_EQ(replyTo("D 5000").size(), 8u) << screen();
}

TEST(FirmwareMonitor, HelpFillsOneScreenInTheMachinesLanguage) {
    struct Case {
        int type;
        std::string first, free;
    } cases[] = {{0, "MONITOR - NUMBERS IN HEX", "FREE RAM: 4400-4FFF"},
                 {3, "MONITEUR - NOMBRES EN HEXA", "RAM LIBRE: 4400-8FFF"},
                 {4, "MONITOR - NUMBERS IN HEX", "FREE RAM: 4400-AFFF"},
                 {6, "MONITOR - NUMBERS IN HEX", "FREE RAM: 4400-BEFF"},
                 {7, "MONITEUR - NOMBRES EN HEXA", "RAM LIBRE: 4400-BEFF"}};
    for (const Case& c : cases) {
        boot(c.type);
        command("?");
        const std::vector<std::string> shown = lines();
        EXPECT_EQ(shown[0], c.first) << c.type << screen();
        EXPECT_EQ(shown[14], c.free) << c.type << screen();
        EXPECT_EQ(shown[15], ">") << c.type;
        for (char letter : std::string("DMGLSTPK?"))
            EXPECT_TRUE(std::any_of(shown.begin() + 1, shown.end(),
                                    [&](const std::string& line) { return line[0] == letter; }))
                << letter << screen();
    }
}

TEST(FirmwareMonitor, UnknownCommandsAndStrayArgumentsAreErrors) {
    boot(2);
    // The list covers an unknown letter, an argument too many, bad digits, missing arguments and a
    // range that ends before it starts (P 5010 5000). D and G may stand alone, but P may not.
    for (const char* bad : {"X", "D 5000 5", "D 50G0", "G 12345Z", "K 1", "P", "P 5010 5000", "S 5000"}) {
        command(bad);
        EXPECT_EQ(replyTo(bad), std::vector<std::string>{"ERROR"}) << bad << screen();
    }
    // An empty line and one of blanks are not errors: the monitor just prompts again.
    command("");
    command("   ");
    EXPECT_TRUE(waitsAtPrompt()) << screen();
}

TEST(FirmwareMonitor, TheDiskEntryPointsOfTheLowImageReachTheDiskTraps) {
    boot(7);
    command("G 08E6"); // a drive order with no disk: fails, returns by RTS
    EXPECT_TRUE(waitsAtPrompt()) << screen();
    command("G 0D0E"); // a copy with no disks: error 34 through $E238
    EXPECT_EQ(replyTo("G 0D0E"), (std::vector<std::string>{"", "ERREUR DISQUE 34"})) << screen();
    EXPECT_TRUE(waitsAtPrompt()) << screen();
}

// The MC-10 disk machine on the free firmware: the MC-10's keys and English texts, and its
// two drives driven through the machine's disk path (the drive routine at $08E6 and the
// whole-disk copy, trapped) to the image files mounted as the File menu mounts them.
TEST(FirmwareDisks, TheMc10DiskMachineStartsWithMc10KeysAndEnglishTextsAndItsDrivesWork) {
    TempFolder folder;
    boot(6);
    emulator.programFolder = fs::current_path().string() + "/";
    EXPECT_EQ(readByte(0xE000 + static_cast<int>(firmwareLegendOffset)), 0x00);
    for (int code : {1, 17, 23})
        pressKey(code);
    EXPECT_EQ(currentLine(), ">AQW") << screen();
    pressKey(keyBreak);
    command("X");
    EXPECT_EQ(replyTo("X"), std::vector<std::string>{"ERROR"}) << screen();

    for (int drive = 0; drive < 2; ++drive) { // two new files: empty, writable disks
        hostRecorder.nextChosenPath = (fs::current_path() / (drive ? "b.fd" : "a.fd")).string();
        mountDisk(drive, DiskMount::chooseFile);
        ASSERT_TRUE(diskDrives[drive].diskInserted) << drive;
        ASSERT_FALSE(diskDrives[drive].diskWriteProtected) << drive;
    }
    std::vector<std::uint8_t> sector(512);
    for (int n = 0; n < 512; ++n)
        sector[n] = static_cast<std::uint8_t>(n * 7 + 1);
    storeAt(0x6000, sector);
    command("W 0 2 1 3 6000");
    EXPECT_EQ(replyTo("W 0 2 1 3 6000"), std::vector<std::string>{"OK"}) << screen();
    command("C", 0);
    for (int tick = 0; tick < 1000 && !diskCopy.showing; ++tick)
        emulationTick();
    ASSERT_TRUE(diskCopy.showing) << screen();
    finishDiskCopy(); // the copy's 160 steps at once, not at the status bar's pace
    runFor(0.2);
    EXPECT_EQ(replyTo("C"), std::vector<std::string>{"DISK 0 COPIED TO 1"}) << screen();
    storeAt(0x7000, std::vector<std::uint8_t>(512, 0));
    command("R 1 2 1 3 7000");
    EXPECT_EQ(replyTo("R 1 2 1 3 7000"), std::vector<std::string>{"OK"}) << screen();
    EXPECT_EQ(memoryAt(0x7000, 512), sector);
    command("R 0 2 1 4 7000"); // a sector never written: zeros
    EXPECT_EQ(memoryAt(0x7000, 512), std::vector<std::uint8_t>(512, 0));

    unloadDisk(0); // the changed images reach their files
    unloadDisk(1);
    const std::vector<std::uint8_t> a = readBytes("a.fd");
    ASSERT_EQ(a.size(), 737280u);
    constexpr std::size_t offset = (2 * 18 + 9 + 3 - 1) * 512; // track 2, side 1, sector 3
    EXPECT_EQ(std::vector<std::uint8_t>(a.begin() + offset, a.begin() + offset + 512), sector);
    EXPECT_EQ(readBytes("b.fd"), a);

    // An existing file mounts protected (the settings' default): the write is refused, in English.
    hostRecorder.nextChosenPath = (fs::current_path() / "a.fd").string();
    mountDisk(0, DiskMount::chooseFile);
    ASSERT_TRUE(diskDrives[0].diskWriteProtected);
    command("W 0 0 0 1 6000");
    EXPECT_EQ(replyTo("W 0 0 0 1 6000"), std::vector<std::string>{"DISK STATUS 40"}) << screen();
    command("R 1 0 0 1 6000");
    EXPECT_EQ(replyTo("R 1 0 0 1 6000"), std::vector<std::string>{"DISK STATUS 80"}) << screen();
    unloadDisk(0);
    EXPECT_EQ(readBytes("a.fd"), a);
}

// ---------------------------------------------------------------------------------------

TEST(FirmwareTape, SWritesAMachineCodeFileInTheMachinesFormat) {
    TempFolder folder;
    bootWithTape(2, "save.k7");
    storeAt(0x5000, {0x86, 0x51, 0xB7, 0x41, 0x00, 0x39});
    // The arguments are first address, last address, exec address and name. The last address is
    // included, so 5000 to 5005 saves six bytes.
    command("S 5000 5005 5000 PROG");
    EXPECT_EQ(replyTo("S 5000 5005 5000 PROG"), std::vector<std::string>{"SAVED: PROG"}) << screen();
    TapeBuilder expected;
    expected.file("PROG", 2, 0x5000, 0x5000, {0x86, 0x51, 0xB7, 0x41, 0x00, 0x39});
    EXPECT_EQ(tapeBytes(), expected.bytes);
    // a second file follows the first; a range of more than 255 bytes takes several blocks
    std::vector<std::uint8_t> data;
    for (int n = 0; n < 600; ++n)
        data.push_back(static_cast<std::uint8_t>(n * 7 + 3));
    storeAt(0x6000, data);
    // 600 bytes from $6000 end at $6257. The name fills all eight characters, so its field has no
    // padding, and exec differs from load so that swapping the two would show.
    command("S 6000 6257 6010 LONGNAME");
    // Added to the same builder, so the comparison covers the first file again and shows the
    // second save did not overwrite it.
    expected.file("LONGNAME", 2, 0x6000, 0x6010, data);
    EXPECT_EQ(tapeBytes(), expected.bytes);
    flushTape();
    EXPECT_EQ(readBytes("save.k7"), expected.bytes);
}

TEST(FirmwareTape, ASavedRangeLoadsBackInALaterRun) {
    TempFolder folder;
    bootWithTape(3, "round.k7");
    // The range of 300 bytes includes $5100, which the routine itself writes. Byte 256 of the data
    // is 05, so the A5 found there after G can come from the run alone.
    std::vector<std::uint8_t> data = {0x86, 0xA5, 0xB7, 0x51, 0x00, 0x39}; // LDAA #$A5; STAA $5100; RTS
    for (int n = 6; n < 300; ++n)
        data.push_back(static_cast<std::uint8_t>(n * 13 + 5));
    storeAt(0x5000, data);
    command("S 5000 512B 5000 ROUND");
    ASSERT_EQ(replyTo("S 5000 512B 5000 ROUND"), std::vector<std::string>{"SAUVE: ROUND"}) << screen();
    // The later boot reads the tape from its file, so what the deck holds in memory must be
    // written out first.
    flushTape();

    bootWithTape(3, "round.k7"); // a fresh machine: memory back to its start pattern
    // Proves that the reset really cleared the data; otherwise the match after L could be left
    // over from before.
    ASSERT_NE(memoryAt(0x5000, 300), data);
    command("L ROUND");
    EXPECT_EQ(replyTo("L ROUND"), (std::vector<std::string>{"TROUVE: ROUND", "CHARGE 5000-512B EXEC 5000"}))
        << screen();
    // Compared before G runs, because the routine then changes the byte at $5100 inside this
    // range.
    EXPECT_EQ(memoryAt(0x5000, 300), data);
    EXPECT_EQ(readByte(0x512C), 0x2C); // nothing more
    command("G");                      // the loaded program's exec address
    EXPECT_EQ(readByte(0x5100), 0xA5);
    EXPECT_TRUE(waitsAtPrompt()) << screen();
}

TEST(FirmwareTape, LoadingAndRunningTypedAsOneText) {
    TempFolder folder;
    bootWithTape(2, "one.k7");
    const std::vector<std::uint8_t> data = {0x86, 0x5A, 0xB7, 0x51, 0x00, 0x39}; // LDAA #$5A; STAA $5100; RTS
    storeAt(0x5000, data);
    command("S 5000 5005 5000 ONE");
    flushTape();

    bootWithTape(2, "one.k7");
    const std::string text = "L ONE\rG\rD 5000\r";
    startSimulationText({text.begin(), text.end()});
    for (int tick = 0; keyboardSimulation.simulationState != SimulationState::idle && tick < 1000; ++tick)
        emulationTick();
    ASSERT_EQ(keyboardSimulation.simulationState, SimulationState::idle) << screen();
    runFor(0.3);
    EXPECT_EQ(memoryAt(0x5000, 6), data);
    EXPECT_EQ(readByte(0x5100), 0x5A);                   // G ran the loaded routine
    EXPECT_EQ(replyTo("D 5000").size(), 8u) << screen(); // and the line after it was typed
}

TEST(FirmwareTape, TListsEveryFileWithItsNameTypeAndAddresses) {
    TempFolder folder;
    TapeBuilder tape;
    tape.file("HELLO", 0, 0x0D, 0, std::vector<std::uint8_t>(20, 0x22));
    tape.file("CODE1", 2, 0x5000, 0x5003, std::vector<std::uint8_t>(300, 0x11));
    tape.file("NUMBERS", 1, 0, 0, std::vector<std::uint8_t>(5, 0x33));
    writeBytes("list.k7", tape.bytes);
    bootWithTape(2, "list.k7");
    command("T");
    // The last address is load plus length minus one: 20 bytes from $000D end at $0020, 300 from
    // $5000 at $512B.
    EXPECT_EQ(replyTo("T"),
              (std::vector<std::string>{"HELLO    BASIC 000D-0020 0000", "CODE1    CODE  5000-512B 5003",
                                        "NUMBERS  DATA  0000-0004 0000", "END OF TAPE"}))
        << screen();
    // the tape now stands at its end: a load says there is nothing to read
    command("L");
    EXPECT_EQ(replyTo("L"), std::vector<std::string>{"NO TAPE (OR REWIND IT)"}) << screen();
    // The commands read onward from where the tape stands, so it is rewound here before files can
    // be found again.
    seekTape(0);
    command("L");
    EXPECT_EQ(replyTo("L")[0], "FOUND: CODE1") << screen(); // the BASIC file is passed over
}

TEST(FirmwareTape, LFindsTheFileByNameAndRefusesOtherTypes) {
    TempFolder folder;
    TapeBuilder tape;
    tape.file("FIRST", 2, 0x5000, 0x5000, {1, 2, 3});
    tape.file("PROGRAM", 0, 0x0D, 0, {4, 5, 6});
    tape.file("SECOND", 2, 0x5010, 0x5011, {7, 8, 9, 10});
    writeBytes("names.k7", tape.bytes);
    bootWithTape(2, "names.k7");
    command("L SECOND");
    EXPECT_EQ(replyTo("L SECOND"), (std::vector<std::string>{"FOUND: SECOND", "LOADED 5010-5013 EXEC 5011"}))
        << screen();
    // FIRST would have put 1, 2, 3 here. The starting pattern 0, 1, 2 shows that a file passed
    // over is not copied to memory.
    EXPECT_EQ(memoryAt(0x5000, 3), (std::vector<std::uint8_t>{0, 1, 2})); // FIRST passed over
    EXPECT_EQ(memoryAt(0x5010, 4), (std::vector<std::uint8_t>{7, 8, 9, 10}));
    seekTape(0);
    command("L PROGRAM");
    // A file asked for by name is reported and then refused when it has the wrong type, whereas L
    // without a name passes over it and looks further.
    EXPECT_EQ(replyTo("L PROGRAM"), (std::vector<std::string>{"FOUND: PROGRAM", "NOT MACHINE CODE"}))
        << screen();
    seekTape(0);
    command("L MISSING");
    // Reaching the end after seeing other files has its own message, apart from the one for a tape
    // with nothing left to read.
    EXPECT_EQ(replyTo("L MISSING"), std::vector<std::string>{"FILE NOT FOUND"}) << screen();
    command("L NINECHARS");
    // Nine characters cannot fit the name field, so the line is refused as a bad command, not
    // searched for.
    EXPECT_EQ(replyTo("L NINECHARS"), std::vector<std::string>{"ERROR"}) << screen();
}

TEST(FirmwareTape, ABadChecksumIsAReadErrorAndTheListMarksIt) {
    TempFolder folder;
    TapeBuilder tape;
    tape.file("BROKEN", 2, 0x5000, 0x5000, {1, 2, 3, 4});
    // Flipping one bit turns the 3 into 2 while the stored checksum stays the same. The header
    // block is untouched, so the name is still found before the error.
    tape.bytes[tape.bytes.size() - 10] ^= 0x01; // the third data byte
    writeBytes("bad.k7", tape.bytes);
    bootWithTape(2, "bad.k7");
    command("L");
    EXPECT_EQ(replyTo("L"), (std::vector<std::string>{"FOUND: BROKEN", "READ ERROR"})) << screen();
    seekTape(0);
    command("T");
    // Listing goes on past a damaged file: its line is marked with ? and the end of the tape is
    // still reached.
    EXPECT_EQ(replyTo("T"), (std::vector<std::string>{"BROKEN   CODE  5000-5003 5000 ?", "END OF TAPE"}))
        << screen();
    // a file cut short by the end of the tape
    tape.bytes.resize(tape.bytes.size() - 12);
    writeBytes("cut.k7", tape.bytes);
    bootWithTape(2, "cut.k7");
    command("L BROKEN");
    EXPECT_EQ(replyTo("L BROKEN"), (std::vector<std::string>{"FOUND: BROKEN", "READ ERROR"})) << screen();
}

TEST(FirmwareTape, TheLoaderKeepsOffTheMonitorsRam) {
    TempFolder folder;
    TapeBuilder tape;
    tape.file("LOW", 2, 0x4380, 0x4380, std::vector<std::uint8_t>(16, 0x39));
    // Seventeen bytes from $41F0 end at $4200, the first byte of the monitor's area; sixteen would
    // have ended at $41FF. This tests the edge by a single byte, and shows that the end of a range
    // is checked and not just its start.
    tape.file("SCREEN", 2, 0x41F0, 0x41F0, std::vector<std::uint8_t>(17, 0x7F));
    writeBytes("area.k7", tape.bytes);
    bootWithTape(2, "area.k7");
    command("L LOW");
    EXPECT_EQ(replyTo("L LOW"), (std::vector<std::string>{"FOUND: LOW", "MONITOR AREA (4200-43FF)"}))
        << screen();
    command("L SCREEN"); // runs into $4200
    EXPECT_EQ(replyTo("L SCREEN")[1], "MONITOR AREA (4200-43FF)") << screen();
    // A dump after the refused loads shows that the monitor's own variables are still in order.
    command("D 5000");
    EXPECT_EQ(replyTo("D 5000").size(), 8u) << screen();
}

TEST(FirmwareTape, WithoutAWritableTapeTheCommandsSaySo) {
    boot(2);
    command("L");
    EXPECT_EQ(replyTo("L"), std::vector<std::string>{"NO TAPE (OR REWIND IT)"}) << screen();
    command("L NAME");
    EXPECT_EQ(replyTo("L NAME"), std::vector<std::string>{"NO TAPE (OR REWIND IT)"}) << screen();
    command("T");
    EXPECT_EQ(replyTo("T"), std::vector<std::string>{"NO TAPE (OR REWIND IT)"}) << screen();
    command("S 5000 5010 5000 X");
    EXPECT_EQ(replyTo("S 5000 5010 5000 X"), std::vector<std::string>{"NO TAPE OR WRITE-PROTECTED"})
        << screen();
    EXPECT_TRUE(waitsAtPrompt());

    TempFolder folder;
    TapeBuilder tape;
    tape.file("KEEP", 2, 0x5000, 0x5000, {1});
    writeBytes("protected.k7", tape.bytes);
    // The last argument mounts the tape write-protected.
    bootWithTape(2, "protected.k7", false);
    command("S 5000 5010 5000 X");
    EXPECT_EQ(replyTo("S 5000 5010 5000 X"), std::vector<std::string>{"NO TAPE OR WRITE-PROTECTED"})
        << screen();
    // The save gives up at the first byte the deck refuses. Trying the whole file would raise the
    // warning once for each byte of leader, header and data.
    EXPECT_EQ(std::count(hostRecorder.warnings.begin(), hostRecorder.warnings.end(), 42),
              1); // one refused byte
    EXPECT_EQ(tapeBytes(), tape.bytes);
    writeBytes("empty.k7", {});
    // A mounted file of no length is treated like an empty deck, with the same message.
    bootWithTape(2, "empty.k7");
    command("T");
    EXPECT_EQ(replyTo("T"), std::vector<std::string>{"NO TAPE (OR REWIND IT)"}) << screen();
}

// ---------------------------------------------------------------------------------------

TEST(FirmwarePrinter, PPrintsDumpLinesToThePrinterFile) {
    TempFolder folder;
    boot(2);
    // The program folder is set to the current folder, where the printed file is read back below.
    emulator.programFolder = fs::current_path().string() + "/";
    storeAt(0x5000, {'H', 'E', 'L', 'L', 'O'});
    command("P 5000 500F");
    EXPECT_EQ(replyTo("P 5000 500F"), std::vector<std::string>{"PRINTED"}) << screen();
    command("P 5008");
    // The file is closed before it is read, so that all the printed text is in it.
    closePrinterFile();
    const std::vector<std::uint8_t> printed = readBytes(printerFileName);
    std::string expected = "5000 48454C4C 4F050607 HELLO...\r"
                           "5008 08090A0B 0C0D0E0F ........\r";
    // A printed line is 31 characters and a carriage return, 32 in all. Substring 32 is therefore
    // the line for $5008, which the second command prints again as its first.
    expected += expected.substr(32); // "P 5008": 64 bytes from $5008
    // The other seven lines run from $5010 to $5040. Their bytes are still the starting pattern,
    // so the expected text can be computed from the addresses.
    for (int line = 1; line < 8; ++line) {
        char text[40];
        const int at = 0x5008 + 8 * line;
        std::snprintf(text, sizeof text, "%04X %02X%02X%02X%02X %02X%02X%02X%02X ", at, at & 0xFF,
                      (at + 1) & 0xFF, (at + 2) & 0xFF, (at + 3) & 0xFF, (at + 4) & 0xFF, (at + 5) & 0xFF,
                      (at + 6) & 0xFF, (at + 7) & 0xFF);
        expected += text;
        for (int n = 0; n < 8; ++n) {
            const int byte = (at + n) & 0xFF;
            // Characters from 20 to 7E print as they are and the rest as dots, as on the screen:
            // the line for $5040 ends in @ABCDEFG.
            expected += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
        }
        expected += '\r';
    }
    EXPECT_EQ(std::string(printed.begin(), printed.end()), expected);
}

// ---------------------------------------------------------------------------------------

#define REQUIRE_MC10_ROM()                                                                                   \
    if (!fs::exists(testRomFolder() / "mc10.rom"))                                                           \
    GTEST_SKIP() << "mc10.rom not found in " << testRomFolder() << "; skipping"

// The real ROM with the tape `name` of the current folder, booted to its OK.
bool bootRomWithTape(const std::string& name) {
    // False means that the ROM machine could not be set up; callers assert on the result before
    // they type anything.
    if (!resetMachineWithMc10Rom(2)) return false;
    hostRecorder.playSoundAtOnce = true;
    emulator.programFolder = fs::current_path().string() + "/";
    if (!fs::exists(name)) writeBytes(name, {});
    splitChosenPath(FileKind::tape, (fs::current_path() / name).string());
    tapeDeck.tapeWriteProtected = 0;
    hardReset();
    // The real ROM is given a full second to reach its OK, four times what the firmware gets.
    runFor(1);
    return true;
}

TEST(FirmwareAndMc10Rom, ARoutineSavedByTheMonitorLoadsWithCloadmAndRunsWithExec) {
    REQUIRE_MC10_ROM();
    TempFolder folder;
    bootWithTape(2, "exchange.k7");
    // LDAA #$A5; STAA $5100; LDAA #$51 ("Q"); STAA $4000; RTS
    command("M 5000 86 A5 B7 51 00 86");
    command("M 5006 51 B7 40 00 39");
    // The two M lines hold 6 and 5 bytes, so the routine runs from $5000 to $500A.
    command("S 5000 500A 5000 MCODE");
    ASSERT_EQ(replyTo("S 5000 500A 5000 MCODE"), std::vector<std::string>{"SAVED: MCODE"}) << screen();
    flushTape();

    ASSERT_TRUE(bootRomWithTape("exchange.k7"));
    // Checked before the load, so the match after CLOADM can come from the tape alone.
    ASSERT_EQ(readByte(0x5000), 0x00); // not there yet
    // The ROM reads the tape at its own pace, so the command gets 3 s of emulated time after it is
    // typed.
    command("CLOADM", 3);
    EXPECT_EQ(memoryAt(0x5000, 11),
              (std::vector<std::uint8_t>{0x86, 0xA5, 0xB7, 0x51, 0x00, 0x86, 0x51, 0xB7, 0x40, 0x00, 0x39}))
        << screen();
    command("EXEC", 0.5);
    EXPECT_EQ(readByte(0x5100), 0xA5) << screen();
    EXPECT_EQ(readByte(0x4000), 0x51) << screen();
    const std::vector<std::string> shown = lines();
    const auto exec = std::find(shown.begin(), shown.end(), "EXEC");
    ASSERT_NE(exec, shown.end()) << screen();
    // The position after EXEC is checked before it is read, since EXEC could be in the last row.
    ASSERT_NE(exec + 1, shown.end()) << screen();
    EXPECT_EQ(*(exec + 1), "OK") << screen(); // back in BASIC
}

TEST(FirmwareAndMc10Rom, ABasicProgramSavedByTheRomIsListedWithItsNameAndType) {
    REQUIRE_MC10_ROM();
    TempFolder folder;
    ASSERT_TRUE(bootRomWithTape("basic.k7"));
    command("10 PRINT \"HI\"", 0.1);
    // CSAVE is given 4 s to write its leaders and blocks; the flush that follows puts them in the
    // file the firmware then mounts.
    command("CSAVE \"BASPROG\"", 4);
    flushTape();
    ASSERT_GT(tapeDeck.tapeLength, 0);

    bootWithTape(2, "basic.k7");
    command("T");
    const std::vector<std::string> reply = replyTo("T");
    ASSERT_EQ(reply.size(), 2u) << screen();
    // Fifteen characters cover the padded name and the type. The addresses after them are chosen
    // by the ROM and are not checked.
    EXPECT_EQ(reply[0].substr(0, 15), "BASPROG  BASIC ") << screen();
    EXPECT_EQ(reply[0].find('?'), std::string::npos) << screen(); // every block read well
    EXPECT_EQ(reply[1], "END OF TAPE");
}
