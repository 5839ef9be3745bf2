// The disassembler's lines: every opcode's length, mnemonic and operand in the fixed
// layout, branch targets across $0000, instructions at the top of memory, and reads that
// reach the devices as the processor's do.
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "cpu/executor.h"
#include "cpu/interrupts.h"
#include "debug/disassembler.h"
#include "tests/machine_fixture.h"
#include "tests/opcode_names.h"
#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace opcodeNames;

std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// A line put together field by field: columns 0-4, 5-14, 15-20 and 21-29.
std::string lineOf(const std::string& address, const std::string& bytes, const std::string& mnemonic,
                   const std::string& operand) {
    return padded(address, 5) + padded(bytes, 10) + padded(mnemonic, 6) + padded(operand, 9);
}

struct Disassembled {
    std::string line;
    int next;
};

// The line at `address`, with a check that exactly 30 characters and the zero were written.
Disassembled disassembleAt(int address) {
    char buffer[40];
    std::memset(buffer, '#', sizeof buffer);
    const int next = disassembleLine(buffer, address);
    EXPECT_EQ(buffer[30], '\0');
    for (std::size_t n = 31; n < sizeof buffer; ++n)
        EXPECT_EQ(buffer[n], '#') << "written past the line";
    return {std::string(buffer, std::strlen(buffer)), next};
}

void putRomBytes(int address, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes)
        memory.basicRom[address++ & 0x1FFF] = byte;
}

class Disassembler : public ::testing::Test {
  protected:
    void SetUp() override { resetMachine(2); } // MC10+16K: RAM at $0100-$8FFF
};

} // namespace

TEST_F(Disassembler, EveryOpcodeHasItsLengthMnemonicAndOperand) {
    for (int opcode = 0; opcode < 256; ++opcode) {
        SCOPED_TRACE(testing::Message() << "opcode $" << std::hex << opcode);
        for (int n = 0; n < 4; ++n)
            writeByte(static_cast<std::uint16_t>(0x5000 + n), std::uint8_t{0x12});
        writeByte(0x5000, static_cast<std::uint8_t>(opcode));
        writeByte(0x5001, 0x9C); // a negative offset for the branches
        writeByte(0x5002, 0x34);
        const Mode mode = modeOf(opcode);
        const int length = 1 + operandBytes(mode);
        std::string operand;
        switch (mode) {
        case Mode::inherent: break;
        case Mode::immediate8: operand = "#$9c"; break;
        case Mode::immediate16: operand = "#$9c34"; break;
        case Mode::direct: operand = "/$9c"; break;
        case Mode::indexed: operand = "$9c,X"; break;
        case Mode::extended: operand = "$9c34"; break;
        case Mode::relative: operand = "$4f9e"; break; // $5002 - 100
        }
        char opcodeHex[3];
        std::snprintf(opcodeHex, sizeof opcodeHex, "%02x", opcode);
        const std::string bytes = std::string(opcodeHex) + std::string("9c34").substr(0, 2 * (length - 1));
        const std::string mnemonic = mnemonics[opcode][0] ? mnemonics[opcode] : "????";
        const Disassembled result = disassembleAt(0x5000);
        EXPECT_EQ(result.line, lineOf("5000", bytes, mnemonic, operand));
        EXPECT_EQ(result.line.size(), 30u);
        EXPECT_EQ(result.next, 0x5000 + length);
    }
}

TEST_F(Disassembler, ShowsTheLayoutOfEachOperandMode) {
    const struct {
        int address;
        std::initializer_list<std::uint8_t> bytes;
        const char* line;
        const char* capitals;
        int next;
    } cases[] = {
        {0xE000, {0x86, 0x41}, "e000 8641      LDAA  #$41     ", "E000 8641      LDAA  #$41     ", 0xE002},
        {0xF000,
         {0xBD, 0xF8, 0x83},
         "f000 bdf883    JSR   $f883    ",
         "F000 BDF883    JSR   $F883    ",
         0xF003},
        {0x1000, {0x20, 0xFE}, "1000 20fe      BRA   $1000    ", "1000 20FE      BRA   $1000    ", 0x1002},
        {0x4400, {0x96, 0x82}, "4400 9682      LDAA  /$82     ", "4400 9682      LDAA  /$82     ", 0x4402},
        {0x4400, {0xA6, 0x05}, "4400 a605      LDAA  $05,X    ", "4400 A605      LDAA  $05,X    ", 0x4402},
        {0x4400,
         {0xCE, 0x12, 0x34},
         "4400 ce1234    LDX   #$1234   ",
         "4400 CE1234    LDX   #$1234   ",
         0x4403},
        {0x4400, {0x18}, "4400 18        ????           ", "4400 18        ????           ", 0x4401},
        {0x4400,
         {0xFC, 0xAB, 0xCD},
         "4400 fcabcd    LDD   $abcd    ",
         "4400 FCABCD    LDD   $ABCD    ",
         0x4403},
        {0x4400, {0x8D, 0x10}, "4400 8d10      BSR   $4412    ", "4400 8D10      BSR   $4412    ", 0x4402},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.address >= 0xC000)
            putRomBytes(c.address, c.bytes);
        else {
            int address = c.address;
            for (std::uint8_t byte : c.bytes)
                writeByte(static_cast<std::uint16_t>(address++), byte);
        }
        const Disassembled result = disassembleAt(c.address);
        EXPECT_EQ(result.line, c.line);
        EXPECT_EQ(result.next, c.next);
        char line[31];
        disassembleLine(line, c.address);
        capitaliseLine(line);
        EXPECT_STREQ(line, c.capitals);
    }
}

TEST_F(Disassembler, UndefinedOpcodesTakeOneByteEach) {
    // $61 and $71 make the processor skip their address bytes too; the listing goes on at
    // the next byte.
    const std::uint8_t bytes[] = {0x00, 0xCD, 0x61, 0x71, 0x87, 0x86, 0x41};
    for (int n = 0; n < 7; ++n)
        writeByte(static_cast<std::uint16_t>(0x5000 + n), bytes[n]);
    int address = 0x5000;
    for (const char* opcode : {"00", "cd", "61", "71", "87"}) {
        const Disassembled result = disassembleAt(address);
        EXPECT_EQ(result.line.substr(5), std::string(opcode) + "        ????           ") << result.line;
        EXPECT_EQ(result.next, address + 1);
        address = result.next;
    }
    EXPECT_EQ(disassembleAt(address).line, "5005 8641      LDAA  #$41     ");
}

namespace {

std::uint8_t branchAtZeroBackwards(std::uint16_t address) {
    return address == 0 ? 0x20 : (address == 1 ? 0x80 : 0x01);
}
} // namespace

TEST_F(Disassembler, BranchTargetsWrapAroundTheAddressSpace) {
    // Offset $80 at $0000: $0002 - 128. $0001 reads $FF on every type, so the bytes come
    // from a reader of the test's own.
    char line[31];
    EXPECT_EQ(disassembleLineFrom(line, 0x0000, branchAtZeroBackwards), 0x0002);
    EXPECT_STREQ(line, "0000 2080      BRA   $ff82    ");
    // The same through the memory map: $0004 and $0005 are RAM bytes of the port page.
    writeByte(0x0004, 0x26);
    writeByte(0x0005, 0x80);
    EXPECT_EQ(disassembleAt(0x0004).line, "0004 2680      BNE   $ff86    ");
    // Offset $7F at $FF80: $FF82 + 127 = $10001.
    putRomBytes(0xFF80, {0x2D, 0x7F});
    const Disassembled forward = disassembleAt(0xFF80);
    EXPECT_EQ(forward.line, "ff80 2d7f      BLT   $0001    ");
    EXPECT_EQ(forward.next, 0xFF82);
}

TEST_F(Disassembler, AnInstructionAtTheTopReadsOnFromZeroAndReturnsPast65535) {
    writeByte(0x0000, 0x12); // $0000 is a port byte kept in RAM; $0001 reads $FF
    const struct {
        int address;
        std::initializer_list<std::uint8_t> romBytes;
        const char* line;
        int next;
    } cases[] = {
        {0xFFFF, {0xCE}, "ffff ce12ff    LDX   #$12ff   ", 0x10002},
        {0xFFFF, {0xB6}, "ffff b612ff    LDAA  $12ff    ", 0x10002},
        {0xFFFF, {0x39}, "ffff 39        RTS            ", 0x10000},
        {0xFFFF, {0x20}, "ffff 2012      BRA   $0013    ", 0x10001},
        {0xFFFE, {0x7E, 0xAA}, "fffe 7eaa12    JMP   $aa12    ", 0x10001},
        {0x10000, {}, "0000 12        ????           ", 0x10001}, // an unwrapped address goes on
    };
    for (const auto& c : cases) {
        putRomBytes(c.address, c.romBytes);
        const Disassembled result = disassembleAt(c.address);
        EXPECT_EQ(result.line, c.line);
        EXPECT_EQ(result.next, c.next) << c.line;
    }
}

TEST_F(Disassembler, ReadingTheTimerControlClearsItsFlagsAsTheProcessorDoes) {
    const std::uint8_t flags = timerBit::icf | timerBit::ocf | timerBit::tof | timerBit::etoi;
    // LDAA immediate at $0007: its operand byte is the timer control and status at $08.
    writeByte(0x0007, 0x86);
    timer.timerControl = flags;
    EXPECT_EQ(disassembleAt(0x0007).line, "0007 86e4      LDAA  #$e4     ");
    const std::uint8_t afterListing = timer.timerControl;
    EXPECT_EQ(afterListing, timerBit::icf | timerBit::etoi);
    EXPECT_EQ(disassembleAt(0x0007).line, "0007 8684      LDAA  #$84     "); // the flags stay cleared

    // The processor's LDAA $08 leaves the register the same way.
    timer.timerControl = flags;
    writeByte(0x5000, 0x96);
    writeByte(0x5001, 0x08);
    cpu.pc = 0x5000;
    ASSERT_GT(executeInstruction(), 0);
    EXPECT_EQ(cpu.a, flags);
    EXPECT_EQ(timer.timerControl, afterListing);
}

TEST_F(Disassembler, ListingTheWholeAddressSpaceWritesNothing) {
    const auto before = memory.memoryImage;
    const auto romBefore = memory.basicRom;
    int lines = 0;
    for (int address = 0; address <= 0xFFFF; ++lines) {
        char line[31];
        const int next = disassembleLine(line, address);
        ASSERT_EQ(std::strlen(line), 30u) << line;
        ASSERT_GT(next, address);
        ASSERT_LE(next, address + 3);
        address = next;
    }
    EXPECT_GT(lines, 65536 / 3);
    EXPECT_EQ(memory.memoryImage, before);
    EXPECT_EQ(memory.basicRom, romBefore);
}
