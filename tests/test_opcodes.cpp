// Every 6803 opcode through executeInstruction: the opcode table's mnemonics, lengths and
// cycles against the instruction set written out again here; the cycles and PC advance
// of every opcode; a table of hand-worked effects covering all 220 defined opcodes; the 36
// undefined ones; and the executor's tricky cases. The effects again through the slice's
// instruction loop, the cases' second compiled form, each case chained to the instructions
// after it, and every case followed by every opcode in the loop against one at a time.
//
// Machine: type 2 (RAM $0100-$8FFF, $0000-$00FF the port/timer page, no low ROM), all
// memory 0, the program at $1000. Default registers before a case: A $00, B $00, X $3000,
// S $4FFF, CC $C0. Data: direct $90, indexed $3000+$10 = $3010, extended $2000.
// CC bits: $80 $40 (kept), H $20, I $10, N $08, Z $04, V $02, C $01.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "cpu/executor.h"
#include "cpu/interrupts.h"
#include "machine/slice.h"
#include "tests/machine_fixture.h"

namespace {

constexpr std::uint16_t programStart = 0x1000;

// resetMachine(2), then memory cleared (so every byte an instruction writes shows), the
// SWI vector, a known timer and the default registers.
void setUpPlainMachine() {
    resetMachine(2);
    ASSERT_EQ(memory.ramTop, 0x8FFF);
    ASSERT_EQ(memory.ramBase, 0x0100);
    ASSERT_FALSE(memory.diskType);
    memory.memoryImage.fill(0);
    memory.basicRom.fill(0);
    memory.basicRom[0x1FFA] = 0xE1; // SWI vector $FFFA = $E123
    memory.basicRom[0x1FFB] = 0x23;
    timer = Timer6803{0x1234, 0xFFFF, 0xE0, 0, 20000};
    cpu = Cpu6803{0x00, 0x00, 0x3000, 0x4FFF, programStart, 0xC0};
}

std::string hex2(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "$%02X", value & 0xFF);
    return text;
}
std::string hex4(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "$%04X", value & 0xFFFF);
    return text;
}

// ---------------------------------------------------------------------------------------
// The 6803 instruction set, written out independently of executor.cpp's opcodeTable.

struct ReferenceOpcode {
    std::string mnemonic;
    int length;
    int cycles;
};

std::map<int, ReferenceOpcode> referenceDefinedOpcodes() {
    std::map<int, ReferenceOpcode> table;
    // $00-$3F: inherent operations, branches and stack operations
    const std::pair<int, ReferenceOpcode> lowPage[] = {
        {0x01, {"NOP", 1, 2}},  {0x04, {"LSRD", 1, 3}}, {0x05, {"ASLD", 1, 3}}, {0x06, {"TAP", 1, 2}},
        {0x07, {"TPA", 1, 2}},  {0x08, {"INX", 1, 3}},  {0x09, {"DEX", 1, 3}},  {0x0A, {"CLV", 1, 2}},
        {0x0B, {"SEV", 1, 2}},  {0x0C, {"CLC", 1, 2}},  {0x0D, {"SEC", 1, 2}},  {0x0E, {"CLI", 1, 2}},
        {0x0F, {"SEI", 1, 2}},  {0x10, {"SBA", 1, 2}},  {0x11, {"CBA", 1, 2}},  {0x16, {"TAB", 1, 2}},
        {0x17, {"TBA", 1, 2}},  {0x19, {"DAA", 1, 2}},  {0x1B, {"ABA", 1, 2}},  {0x30, {"TSX", 1, 3}},
        {0x31, {"INS", 1, 3}},  {0x32, {"PULA", 1, 4}}, {0x33, {"PULB", 1, 4}}, {0x34, {"DES", 1, 3}},
        {0x35, {"TXS", 1, 3}},  {0x36, {"PSHA", 1, 3}}, {0x37, {"PSHB", 1, 3}}, {0x38, {"PULX", 1, 5}},
        {0x39, {"RTS", 1, 5}},  {0x3A, {"ABX", 1, 3}},  {0x3B, {"RTI", 1, 10}}, {0x3C, {"PSHX", 1, 4}},
        {0x3D, {"MUL", 1, 10}}, {0x3E, {"WAI", 1, 9}},  {0x3F, {"SWI", 1, 12}},
    };
    for (const auto& [op, row] : lowPage)
        table[op] = row;
    const char* branches[16] = {"BRA", "BRN", "BHI", "BLS", "BCC", "BCS", "BNE", "BEQ",
                                "BVC", "BVS", "BPL", "BMI", "BGE", "BLT", "BGT", "BLE"};
    for (int i = 0; i < 16; ++i)
        table[0x20 + i] = {branches[i], 2, 3};
    // read-modify-write group: $4 A, $5 B, $6 indexed, $7 extended
    static const std::map<int, std::string> rmwNames = {
        {0x0, "NEG"}, {0x3, "COM"}, {0x4, "LSR"}, {0x6, "ROR"}, {0x7, "ASR"}, {0x8, "ASL"},
        {0x9, "ROL"}, {0xA, "DEC"}, {0xC, "INC"}, {0xD, "TST"}, {0xF, "CLR"}};
    const int rmwLength[4] = {1, 1, 2, 3}, rmwCycles[4] = {2, 2, 6, 6};
    const char* rmwSuffix[4] = {"A", "B", "", ""};
    for (int column = 0; column < 4; ++column)
        for (const auto& [low, name] : rmwNames)
            table[(0x4 + column) << 4 | low] = {name + rmwSuffix[column], rmwLength[column],
                                                rmwCycles[column]};
    table[0x6E] = {"JMP", 2, 3};
    table[0x7E] = {"JMP", 3, 3};
    // eight-bit accumulator group: $8-$B on A, $C-$F on B; imm, direct, indexed, extended
    static const std::map<int, std::string> accNames = {
        {0x0, "SUB"}, {0x1, "CMP"}, {0x2, "SBC"}, {0x4, "AND"}, {0x5, "BIT"}, {0x6, "LDA"},
        {0x7, "STA"}, {0x8, "EOR"}, {0x9, "ADC"}, {0xA, "ORA"}, {0xB, "ADD"}};
    const int accLength[4] = {2, 2, 2, 3}, accCycles[4] = {2, 3, 4, 4};
    for (int accumulator = 0; accumulator < 2; ++accumulator)
        for (int mode = 0; mode < 4; ++mode)
            for (const auto& [low, name] : accNames) {
                if (low == 0x7 && mode == 0) continue; // no store immediate
                table[(0x8 + 4 * accumulator + mode) << 4 | low] = {name + (accumulator ? "B" : "A"),
                                                                    accLength[mode], accCycles[mode]};
            }
    // sixteen-bit group, with BSR and JSR
    const std::pair<int, ReferenceOpcode> sixteenBitGroup[] = {
        {0x83, {"SUBD", 3, 4}}, {0x93, {"SUBD", 2, 5}}, {0xA3, {"SUBD", 2, 6}}, {0xB3, {"SUBD", 3, 6}},
        {0xC3, {"ADDD", 3, 4}}, {0xD3, {"ADDD", 2, 5}}, {0xE3, {"ADDD", 2, 6}}, {0xF3, {"ADDD", 3, 6}},
        {0x8C, {"CPX", 3, 4}},  {0x9C, {"CPX", 2, 5}},  {0xAC, {"CPX", 2, 6}},  {0xBC, {"CPX", 3, 6}},
        {0xCC, {"LDD", 3, 3}},  {0xDC, {"LDD", 2, 4}},  {0xEC, {"LDD", 2, 5}},  {0xFC, {"LDD", 3, 5}},
        {0x8D, {"BSR", 2, 6}},  {0x9D, {"JSR", 2, 5}},  {0xAD, {"JSR", 2, 6}},  {0xBD, {"JSR", 3, 6}},
        {0xDD, {"STD", 2, 4}},  {0xED, {"STD", 2, 5}},  {0xFD, {"STD", 3, 5}},  {0x8E, {"LDS", 3, 3}},
        {0x9E, {"LDS", 2, 4}},  {0xAE, {"LDS", 2, 5}},  {0xBE, {"LDS", 3, 5}},  {0xCE, {"LDX", 3, 3}},
        {0xDE, {"LDX", 2, 4}},  {0xEE, {"LDX", 2, 5}},  {0xFE, {"LDX", 3, 5}},  {0x9F, {"STS", 2, 4}},
        {0xAF, {"STS", 2, 5}},  {0xBF, {"STS", 3, 5}},  {0xDF, {"STX", 2, 4}},  {0xEF, {"STX", 2, 5}},
        {0xFF, {"STX", 3, 5}},
    };
    for (const auto& [op, row] : sixteenBitGroup)
        table[op] = row;
    return table;
}

// The 36 undefined opcodes.
const std::vector<int> referenceUndefinedOpcodes = {0x00, 0x02, 0x03, 0x12, 0x13, 0x14, 0x15, 0x18, 0x1A,
                                                    0x1C, 0x1D, 0x1E, 0x1F, 0x41, 0x42, 0x45, 0x4B, 0x4E,
                                                    0x51, 0x52, 0x55, 0x5B, 0x5E, 0x61, 0x62, 0x65, 0x6B,
                                                    0x71, 0x72, 0x75, 0x7B, 0x87, 0x8F, 0xC7, 0xCD, 0xCF};

// Opcodes that set PC other than by their length.
bool changesControlFlow(int op) {
    return (op >= 0x20 && op <= 0x2F) || op == 0x39 || op == 0x3B || op == 0x3F || op == 0x6E || op == 0x7E ||
           op == 0x8D || op == 0x9D || op == 0xAD || op == 0xBD;
}

TEST(OpcodeTable, ReferenceTablesCoverEveryOpcodeOnce) {
    const auto defined = referenceDefinedOpcodes();
    EXPECT_EQ(defined.size(), 220u);
    EXPECT_EQ(referenceUndefinedOpcodes.size(), 36u);
    for (int op : referenceUndefinedOpcodes)
        EXPECT_EQ(defined.count(op), 0u) << hex2(op);
}

TEST(OpcodeTable, MatchesReferenceMnemonicsLengthsAndCycles) {
    const auto defined = referenceDefinedOpcodes();
    for (int op = 0; op < 256; ++op) {
        SCOPED_TRACE(hex2(op));
        const OpcodeInfo& info = opcodeTable[op];
        const auto found = defined.find(op);
        if (found == defined.end()) {
            EXPECT_STREQ(info.mnemonic, "????");
            EXPECT_EQ(info.length, 1);
            EXPECT_EQ(info.cycles, 0);
            continue;
        }
        EXPECT_EQ(std::string(info.mnemonic), found->second.mnemonic);
        EXPECT_EQ(info.length, found->second.length);
        EXPECT_EQ(info.cycles, found->second.cycles);
    }
}

TEST(OpcodeTable, OperandModesFollowTheColumns) {
    const auto defined = referenceDefinedOpcodes();
    const std::set<int> immediate16 = {0x83, 0x8C, 0x8E, 0xC3, 0xCC, 0xCE};
    for (const auto& [op, row] : defined) {
        SCOPED_TRACE(hex2(op));
        OperandMode expected = OperandMode::inherent;
        const int high = op >> 4;
        if (high == 0x2 || op == 0x8D)
            expected = OperandMode::relative;
        else if (high == 0x8 || high == 0xC)
            expected = immediate16.count(op) ? OperandMode::immediate16 : OperandMode::immediate8;
        else if (high == 0x9 || high == 0xD)
            expected = OperandMode::direct;
        else if (high == 0x6 || high == 0xA || high == 0xE)
            expected = OperandMode::indexed;
        else if (high == 0x7 || high == 0xB || high == 0xF)
            expected = OperandMode::extended;
        EXPECT_EQ(static_cast<int>(opcodeTable[op].mode), static_cast<int>(expected));
    }
}

// Every defined opcode returns its cycles; every one that does not jump or branch moves PC
// past its length. Operand bytes $20 $00: direct $20, indexed $3020, extended $2000.
TEST(Executor, EveryDefinedOpcodeReturnsItsCyclesAndAdvancesItsLength) {
    for (const auto& [op, row] : referenceDefinedOpcodes()) {
        SCOPED_TRACE(hex2(op) + " " + row.mnemonic);
        setUpPlainMachine();
        memory.memoryImage[programStart] = static_cast<std::uint8_t>(op);
        memory.memoryImage[programStart + 1] = 0x20;
        memory.memoryImage[programStart + 2] = 0x00;
        memory.memoryImage[programStart + 3] = 0x01; // NOP after the longest instruction
        cpu.s = 0x4FF0;
        EXPECT_EQ(executeInstruction(), row.cycles);
        if (!changesControlFlow(op)) {
            EXPECT_EQ(hex4(cpu.pc), hex4(programStart + row.length));
        }
    }
}

// Undefined opcodes: negative result, nothing changed but PC, which ends one byte past the
// opcode, two for the $6x column and three for the $7x column.
TEST(Executor, UndefinedOpcodesOnlyAdvancePc) {
    for (int op : referenceUndefinedOpcodes) {
        SCOPED_TRACE(hex2(op));
        setUpPlainMachine();
        memory.memoryImage[programStart] = static_cast<std::uint8_t>(op);
        memory.memoryImage[programStart + 1] = 0x12;
        memory.memoryImage[programStart + 2] = 0x34;
        cpu = Cpu6803{0x9A, 0xBC, 0x5678, 0x4FFF, programStart, 0xEB};
        const auto memoryBefore = memory.memoryImage;
        const auto timerBefore = timer;
        EXPECT_LT(executeInstruction(), 0);
        const int advance = (op >> 4) == 0x6 ? 2 : (op >> 4) == 0x7 ? 3 : 1;
        EXPECT_EQ(hex4(cpu.pc), hex4(programStart + advance));
        EXPECT_EQ(cpu.a, 0x9A);
        EXPECT_EQ(cpu.b, 0xBC);
        EXPECT_EQ(cpu.x, 0x5678);
        EXPECT_EQ(cpu.s, 0x4FFF);
        EXPECT_EQ(cpu.cc, 0xEB);
        EXPECT_TRUE(memory.memoryImage == memoryBefore);
        EXPECT_EQ(timer.timerControl, timerBefore.timerControl);
    }
}

// ---------------------------------------------------------------------------------------
// Effects: one or more hand-worked cases per defined opcode.

struct Regs {
    int a = -1, b = -1, x = -1, s = -1, pc = -1, cc = -1;
};
using Bytes = std::vector<std::pair<int, int>>;

struct EffectCase {
    const char* name;
    std::vector<int> code; // at $1000
    int cycles;
    Regs in;      // -1: the default (A 0, B 0, X $3000, S $4FFF, CC $C0); pc unused
    Bytes memIn;  // bytes set before
    Regs out;     // -1: unchanged; pc -1: $1000 + the code's size
    Bytes memOut; // bytes that change; every other byte of memory must stay as it was
};

// clang-format off
const std::vector<EffectCase> effectCases = {
    // $00-$3F: inherent
    {"NOP", {0x01}, 2, {.a = 0x12, .cc = 0xEB}, {}, {}, {}},
    {"LSRD $8001", {0x04}, 3, {.a = 0x80, .b = 0x01, .cc = 0xC8}, {}, {.a = 0x40, .b = 0x00, .cc = 0xC3}, {}},
    {"LSRD $0001", {0x04}, 3, {.a = 0x00, .b = 0x01}, {}, {.b = 0x00, .cc = 0xC7}, {}},
    {"ASLD $4001", {0x05}, 3, {.a = 0x40, .b = 0x01}, {}, {.a = 0x80, .b = 0x02, .cc = 0xCA}, {}},
    {"ASLD $8000", {0x05}, 3, {.a = 0x80, .b = 0x00}, {}, {.a = 0x00, .cc = 0xC7}, {}},
    {"TAP $00", {0x06}, 2, {.a = 0x00, .cc = 0xFF}, {}, {.cc = 0x00}, {}},
    {"TAP $D5", {0x06}, 2, {.a = 0xD5}, {}, {.cc = 0xD5}, {}},
    {"TPA", {0x07}, 2, {.cc = 0xD5}, {}, {.a = 0xD5}, {}},
    {"INX $FFFF", {0x08}, 3, {.x = 0xFFFF, .cc = 0xC9}, {}, {.x = 0x0000, .cc = 0xCD}, {}},
    {"INX $1234", {0x08}, 3, {.x = 0x1234, .cc = 0xC4}, {}, {.x = 0x1235, .cc = 0xC0}, {}},
    {"DEX $0001", {0x09}, 3, {.x = 0x0001}, {}, {.x = 0x0000, .cc = 0xC4}, {}},
    {"DEX $0000", {0x09}, 3, {.x = 0x0000, .cc = 0xC4}, {}, {.x = 0xFFFF, .cc = 0xC0}, {}},
    {"CLV", {0x0A}, 2, {.cc = 0xFF}, {}, {.cc = 0xFD}, {}},
    {"SEV", {0x0B}, 2, {}, {}, {.cc = 0xC2}, {}},
    {"CLC", {0x0C}, 2, {.cc = 0xFF}, {}, {.cc = 0xFE}, {}},
    {"SEC", {0x0D}, 2, {}, {}, {.cc = 0xC1}, {}},
    {"CLI", {0x0E}, 2, {.cc = 0xFF}, {}, {.cc = 0xEF}, {}},
    {"SEI", {0x0F}, 2, {}, {}, {.cc = 0xD0}, {}},
    {"SBA $10-$20", {0x10}, 2, {.a = 0x10, .b = 0x20, .cc = 0xE0}, {}, {.a = 0xF0, .cc = 0xE9}, {}},
    {"CBA $80-$01", {0x11}, 2, {.a = 0x80, .b = 0x01}, {}, {.cc = 0xC2}, {}},
    {"TAB $80", {0x16}, 2, {.a = 0x80, .cc = 0xC3}, {}, {.b = 0x80, .cc = 0xC9}, {}},
    {"TBA $00", {0x17}, 2, {.a = 0x55, .b = 0x00, .cc = 0xC2}, {}, {.a = 0x00, .cc = 0xC4}, {}},
    {"DAA $11 H", {0x19}, 2, {.a = 0x11, .cc = 0xE0}, {}, {.a = 0x17}, {}},
    {"DAA $9A", {0x19}, 2, {.a = 0x9A}, {}, {.a = 0x00, .cc = 0xC7}, {}},
    {"ABA $7F+$01", {0x1B}, 2, {.a = 0x7F, .b = 0x01}, {}, {.a = 0x80, .cc = 0xEA}, {}},

    // branches: offset $10 taken -> $1012, not taken -> $1002
    {"BRA +$10", {0x20, 0x10}, 3, {}, {}, {.pc = 0x1012}, {}},
    {"BRA to itself", {0x20, 0xFE}, 3, {}, {}, {.pc = 0x1000}, {}},
    {"BRA -$80", {0x20, 0x80}, 3, {}, {}, {.pc = 0x0F82}, {}},
    {"BRN", {0x21, 0x10}, 3, {.cc = 0xFF}, {}, {.pc = 0x1002}, {}},
    {"BHI C0", {0x22, 0x10}, 3, {}, {}, {.pc = 0x1012}, {}},
    {"BHI C", {0x22, 0x10}, 3, {.cc = 0xC1}, {}, {.pc = 0x1002}, {}},
    {"BHI Z", {0x22, 0x10}, 3, {.cc = 0xC4}, {}, {.pc = 0x1002}, {}},
    {"BLS C0", {0x23, 0x10}, 3, {}, {}, {.pc = 0x1002}, {}},
    {"BLS C", {0x23, 0x10}, 3, {.cc = 0xC1}, {}, {.pc = 0x1012}, {}},
    {"BLS Z", {0x23, 0x10}, 3, {.cc = 0xC4}, {}, {.pc = 0x1012}, {}},
    {"BCC C0", {0x24, 0x10}, 3, {.cc = 0xFE}, {}, {.pc = 0x1012}, {}},
    {"BCC C", {0x24, 0x10}, 3, {.cc = 0xC1}, {}, {.pc = 0x1002}, {}},
    {"BCS C", {0x25, 0x10}, 3, {.cc = 0xC1}, {}, {.pc = 0x1012}, {}},
    {"BCS C0", {0x25, 0x10}, 3, {.cc = 0xFE}, {}, {.pc = 0x1002}, {}},
    {"BNE Z0", {0x26, 0x10}, 3, {.cc = 0xFB}, {}, {.pc = 0x1012}, {}},
    {"BNE Z", {0x26, 0x10}, 3, {.cc = 0xC4}, {}, {.pc = 0x1002}, {}},
    {"BNE backwards", {0x26, 0xF0}, 3, {}, {}, {.pc = 0x0FF2}, {}},
    {"BEQ Z", {0x27, 0x10}, 3, {.cc = 0xC4}, {}, {.pc = 0x1012}, {}},
    {"BEQ Z0", {0x27, 0x10}, 3, {.cc = 0xFB}, {}, {.pc = 0x1002}, {}},
    {"BVC V0", {0x28, 0x10}, 3, {.cc = 0xFD}, {}, {.pc = 0x1012}, {}},
    {"BVC V", {0x28, 0x10}, 3, {.cc = 0xC2}, {}, {.pc = 0x1002}, {}},
    {"BVS V", {0x29, 0x10}, 3, {.cc = 0xC2}, {}, {.pc = 0x1012}, {}},
    {"BVS V0", {0x29, 0x10}, 3, {.cc = 0xFD}, {}, {.pc = 0x1002}, {}},
    {"BPL N0", {0x2A, 0x10}, 3, {.cc = 0xF7}, {}, {.pc = 0x1012}, {}},
    {"BPL N", {0x2A, 0x10}, 3, {.cc = 0xC8}, {}, {.pc = 0x1002}, {}},
    {"BMI N", {0x2B, 0x10}, 3, {.cc = 0xC8}, {}, {.pc = 0x1012}, {}},
    {"BMI N0", {0x2B, 0x10}, 3, {.cc = 0xF7}, {}, {.pc = 0x1002}, {}},
    {"BGE N0 V0", {0x2C, 0x10}, 3, {}, {}, {.pc = 0x1012}, {}},
    {"BGE N V", {0x2C, 0x10}, 3, {.cc = 0xCA}, {}, {.pc = 0x1012}, {}},
    {"BGE N", {0x2C, 0x10}, 3, {.cc = 0xC8}, {}, {.pc = 0x1002}, {}},
    {"BGE V", {0x2C, 0x10}, 3, {.cc = 0xC2}, {}, {.pc = 0x1002}, {}},
    {"BLT N", {0x2D, 0x10}, 3, {.cc = 0xC8}, {}, {.pc = 0x1012}, {}},
    {"BLT V", {0x2D, 0x10}, 3, {.cc = 0xC2}, {}, {.pc = 0x1012}, {}},
    {"BLT N0 V0", {0x2D, 0x10}, 3, {}, {}, {.pc = 0x1002}, {}},
    {"BLT N V", {0x2D, 0x10}, 3, {.cc = 0xCA}, {}, {.pc = 0x1002}, {}},
    {"BGT C0", {0x2E, 0x10}, 3, {}, {}, {.pc = 0x1012}, {}},
    {"BGT N V", {0x2E, 0x10}, 3, {.cc = 0xCA}, {}, {.pc = 0x1012}, {}},
    {"BGT Z", {0x2E, 0x10}, 3, {.cc = 0xC4}, {}, {.pc = 0x1002}, {}},
    {"BGT N", {0x2E, 0x10}, 3, {.cc = 0xC8}, {}, {.pc = 0x1002}, {}},
    {"BLE Z", {0x2F, 0x10}, 3, {.cc = 0xC4}, {}, {.pc = 0x1012}, {}},
    {"BLE N", {0x2F, 0x10}, 3, {.cc = 0xC8}, {}, {.pc = 0x1012}, {}},
    {"BLE C0", {0x2F, 0x10}, 3, {}, {}, {.pc = 0x1002}, {}},
    {"BLE N V", {0x2F, 0x10}, 3, {.cc = 0xCA}, {}, {.pc = 0x1002}, {}},

    // stack and transfers
    {"TSX", {0x30}, 3, {.cc = 0xFF}, {}, {.x = 0x5000}, {}},
    {"INS", {0x31}, 3, {}, {}, {.s = 0x5000}, {}},
    {"INS $FFFF", {0x31}, 3, {.s = 0xFFFF}, {}, {.s = 0x0000}, {}},
    {"PULA", {0x32}, 4, {.s = 0x4FF0}, {{0x4FF1, 0xAB}}, {.a = 0xAB, .s = 0x4FF1}, {}},
    {"PULB", {0x33}, 4, {.s = 0x4FF0}, {{0x4FF1, 0x00}}, {.b = 0x00, .s = 0x4FF1}, {}},
    {"PULB $80", {0x33}, 4, {.s = 0x4FF0}, {{0x4FF1, 0x80}}, {.b = 0x80, .s = 0x4FF1}, {}},
    {"DES $0000", {0x34}, 3, {.s = 0x0000}, {}, {.s = 0xFFFF}, {}},
    {"TXS $0000", {0x35}, 3, {.x = 0x0000}, {}, {.s = 0xFFFF}, {}},
    {"TXS $5000", {0x35}, 3, {.x = 0x5000, .s = 0x1234}, {}, {.s = 0x4FFF}, {}},
    {"PSHA", {0x36}, 3, {.a = 0x5A}, {}, {.s = 0x4FFE}, {{0x4FFF, 0x5A}}},
    {"PSHB", {0x37}, 3, {.b = 0xA5}, {}, {.s = 0x4FFE}, {{0x4FFF, 0xA5}}},
    {"PULX", {0x38}, 5, {.s = 0x4FF0}, {{0x4FF1, 0x12}, {0x4FF2, 0x34}}, {.x = 0x1234, .s = 0x4FF2}, {}},
    {"RTS", {0x39}, 5, {.s = 0x4FF0}, {{0x4FF1, 0x20}, {0x4FF2, 0x00}}, {.s = 0x4FF2, .pc = 0x2000}, {}},
    {"ABX", {0x3A}, 3, {.b = 0x01, .x = 0x30FF}, {}, {.x = 0x3100}, {}},
    {"ABX unsigned", {0x3A}, 3, {.b = 0x80, .x = 0x1000}, {}, {.x = 0x1080}, {}},
    {"ABX wraps", {0x3A}, 3, {.b = 0xFF, .x = 0xFFFF}, {}, {.x = 0x00FE}, {}},
    {"RTI", {0x3B}, 10, {.s = 0x4FF0},
        {{0x4FF1, 0x2A}, {0x4FF2, 0xBC}, {0x4FF3, 0x9A}, {0x4FF4, 0x56}, {0x4FF5, 0x78}, {0x4FF6, 0x12}, {0x4FF7, 0x34}},
        {.a = 0x9A, .b = 0xBC, .x = 0x5678, .s = 0x4FF7, .pc = 0x1234, .cc = 0x2A}, {}},
    {"PSHX", {0x3C}, 4, {.x = 0x1234}, {}, {.s = 0x4FFD}, {{0x4FFF, 0x34}, {0x4FFE, 0x12}}},
    {"MUL $0C*$0B", {0x3D}, 10, {.a = 0x0C, .b = 0x0B}, {}, {.a = 0x00, .b = 0x84, .cc = 0xC1}, {}},
    {"MUL $10*$10", {0x3D}, 10, {.a = 0x10, .b = 0x10, .cc = 0xCF}, {}, {.a = 0x01, .b = 0x00, .cc = 0xCE}, {}},
    {"MUL $FF*$FF", {0x3D}, 10, {.a = 0xFF, .b = 0xFF}, {}, {.a = 0xFE, .b = 0x01}, {}},
    {"WAI", {0x3E}, 9, {.cc = 0xC0}, {}, {}, {}},
    {"SWI", {0x3F}, 12, {.a = 0x9A, .b = 0xBC, .x = 0x5678, .cc = 0xC0}, {},
        {.s = 0x4FF8, .pc = 0xE123},
        {{0x4FFF, 0x01}, {0x4FFE, 0x10}, {0x4FFD, 0x78}, {0x4FFC, 0x56}, {0x4FFB, 0x9A}, {0x4FFA, 0xBC}, {0x4FF9, 0xC0}}},
    {"SWI keeps I", {0x3F}, 12, {.cc = 0xD5}, {},
        {.s = 0x4FF8, .pc = 0xE123},
        {{0x4FFF, 0x01}, {0x4FFE, 0x10}, {0x4FFD, 0x00}, {0x4FFC, 0x30}, {0x4FF9, 0xD5}}},

    // read-modify-write on A
    {"NEGA $80", {0x40}, 2, {.a = 0x80}, {}, {.cc = 0xCB}, {}},
    {"NEGA $00", {0x40}, 2, {.a = 0x00, .cc = 0xCB}, {}, {.cc = 0xC4}, {}},
    {"NEGA $01", {0x40}, 2, {.a = 0x01}, {}, {.a = 0xFF, .cc = 0xC9}, {}},
    {"COMA $55", {0x43}, 2, {.a = 0x55}, {}, {.a = 0xAA, .cc = 0xC9}, {}},
    {"COMA $FF", {0x43}, 2, {.a = 0xFF}, {}, {.a = 0x00, .cc = 0xC5}, {}},
    {"LSRA $81", {0x44}, 2, {.a = 0x81, .cc = 0xC8}, {}, {.a = 0x40, .cc = 0xC3}, {}},
    {"LSRA $01", {0x44}, 2, {.a = 0x01}, {}, {.a = 0x00, .cc = 0xC7}, {}},
    {"RORA $01 C0", {0x46}, 2, {.a = 0x01}, {}, {.a = 0x00, .cc = 0xC7}, {}},
    {"RORA $02 C", {0x46}, 2, {.a = 0x02, .cc = 0xC1}, {}, {.a = 0x81, .cc = 0xCA}, {}},
    {"ASRA $81", {0x47}, 2, {.a = 0x81}, {}, {.a = 0xC0, .cc = 0xC9}, {}},
    {"ASRA $40", {0x47}, 2, {.a = 0x40, .cc = 0xCF}, {}, {.a = 0x20, .cc = 0xC0}, {}},
    {"ASLA $81", {0x48}, 2, {.a = 0x81}, {}, {.a = 0x02, .cc = 0xC3}, {}},
    {"ASLA $40", {0x48}, 2, {.a = 0x40}, {}, {.a = 0x80, .cc = 0xCA}, {}},
    {"ASLA $C0", {0x48}, 2, {.a = 0xC0}, {}, {.a = 0x80, .cc = 0xC9}, {}},
    {"ROLA $80 C0", {0x49}, 2, {.a = 0x80}, {}, {.a = 0x00, .cc = 0xC7}, {}},
    {"ROLA $40 C", {0x49}, 2, {.a = 0x40, .cc = 0xC1}, {}, {.a = 0x81, .cc = 0xCA}, {}},
    {"DECA $80", {0x4A}, 2, {.a = 0x80, .cc = 0xC1}, {}, {.a = 0x7F, .cc = 0xC3}, {}},
    {"DECA $01", {0x4A}, 2, {.a = 0x01}, {}, {.a = 0x00, .cc = 0xC4}, {}},
    {"DECA $00", {0x4A}, 2, {.a = 0x00}, {}, {.a = 0xFF, .cc = 0xC8}, {}},
    {"INCA $7F", {0x4C}, 2, {.a = 0x7F, .cc = 0xC1}, {}, {.a = 0x80, .cc = 0xCB}, {}},
    {"INCA $FF", {0x4C}, 2, {.a = 0xFF, .cc = 0xC3}, {}, {.a = 0x00, .cc = 0xC5}, {}},
    {"TSTA $80", {0x4D}, 2, {.a = 0x80, .cc = 0xC3}, {}, {.cc = 0xC8}, {}},
    {"TSTA $00", {0x4D}, 2, {.a = 0x00}, {}, {.cc = 0xC4}, {}},
    {"CLRA", {0x4F}, 2, {.a = 0x55, .cc = 0xCB}, {}, {.a = 0x00, .cc = 0xC4}, {}},
    {"CLRA keeps H", {0x4F}, 2, {.a = 0x55, .cc = 0xEB}, {}, {.a = 0x00, .cc = 0xE4}, {}},

    // read-modify-write on B
    {"NEGB $7F", {0x50}, 2, {.b = 0x7F}, {}, {.b = 0x81, .cc = 0xC9}, {}},
    {"COMB $80", {0x53}, 2, {.b = 0x80}, {}, {.b = 0x7F, .cc = 0xC1}, {}},
    {"LSRB $FE", {0x54}, 2, {.b = 0xFE, .cc = 0xC3}, {}, {.b = 0x7F, .cc = 0xC0}, {}},
    {"RORB $FF C0", {0x56}, 2, {.b = 0xFF}, {}, {.b = 0x7F, .cc = 0xC3}, {}},
    {"ASRB $FF", {0x57}, 2, {.b = 0xFF}, {}, {.b = 0xFF, .cc = 0xC9}, {}},
    {"ASLB $00 C", {0x58}, 2, {.b = 0x00, .cc = 0xC1}, {}, {.cc = 0xC4}, {}},
    {"ROLB $FF C", {0x59}, 2, {.b = 0xFF, .cc = 0xC1}, {}, {.b = 0xFF, .cc = 0xC9}, {}},
    {"DECB $01", {0x5A}, 2, {.b = 0x01}, {}, {.b = 0x00, .cc = 0xC4}, {}},
    {"INCB $00", {0x5C}, 2, {.b = 0x00, .cc = 0xC4}, {}, {.b = 0x01, .cc = 0xC0}, {}},
    {"TSTB $FF", {0x5D}, 2, {.b = 0xFF}, {}, {.cc = 0xC8}, {}},
    {"CLRB", {0x5F}, 2, {.b = 0xFF}, {}, {.b = 0x00, .cc = 0xC4}, {}},

    // read-modify-write indexed: X $3000, offset $10 -> $3010
    {"NEG ,X", {0x60, 0x10}, 6, {}, {{0x3010, 0x01}}, {.cc = 0xC9}, {{0x3010, 0xFF}}},
    {"COM ,X", {0x63, 0x10}, 6, {}, {{0x3010, 0x0F}}, {.cc = 0xC9}, {{0x3010, 0xF0}}},
    {"LSR ,X", {0x64, 0x10}, 6, {.cc = 0xCB}, {{0x3010, 0x02}}, {.cc = 0xC0}, {{0x3010, 0x01}}},
    {"ROR ,X", {0x66, 0x10}, 6, {.cc = 0xC1}, {{0x3010, 0x80}}, {.cc = 0xCA}, {{0x3010, 0xC0}}},
    {"ASR ,X", {0x67, 0x10}, 6, {}, {{0x3010, 0x80}}, {.cc = 0xCA}, {{0x3010, 0xC0}}},
    {"ASL ,X", {0x68, 0x10}, 6, {}, {{0x3010, 0xFF}}, {.cc = 0xC9}, {{0x3010, 0xFE}}},
    {"ROL ,X", {0x69, 0x10}, 6, {.cc = 0xC1}, {{0x3010, 0x7F}}, {.cc = 0xCA}, {{0x3010, 0xFF}}},
    {"DEC ,X", {0x6A, 0x10}, 6, {}, {{0x3010, 0x00}}, {.cc = 0xC8}, {{0x3010, 0xFF}}},
    {"INC ,X wraps to $0080", {0x6C, 0x81}, 6, {.x = 0xFFFF}, {{0x0080, 0x7F}}, {.cc = 0xCA}, {{0x0080, 0x80}}},
    {"TST ,X", {0x6D, 0x10}, 6, {.cc = 0xC3}, {{0x3010, 0x00}}, {.cc = 0xC4}, {}},
    {"JMP ,X", {0x6E, 0x10}, 3, {}, {}, {.pc = 0x3010}, {}},
    {"JMP ,X offset $FF", {0x6E, 0xFF}, 3, {}, {}, {.pc = 0x30FF}, {}},
    {"CLR ,X offset $FF", {0x6F, 0xFF}, 6, {.cc = 0xCB}, {{0x30FF, 0xAA}}, {.cc = 0xC4}, {{0x30FF, 0x00}}},

    // read-modify-write extended: $2000
    {"NEG ext", {0x70, 0x20, 0x00}, 6, {}, {{0x2000, 0x80}}, {.cc = 0xCB}, {}},
    {"COM ext", {0x73, 0x20, 0x00}, 6, {}, {{0x2000, 0x00}}, {.cc = 0xC9}, {{0x2000, 0xFF}}},
    {"LSR ext", {0x74, 0x20, 0x00}, 6, {}, {{0x2000, 0xFF}}, {.cc = 0xC3}, {{0x2000, 0x7F}}},
    {"ROR ext", {0x76, 0x20, 0x00}, 6, {.cc = 0xC1}, {{0x2000, 0x00}}, {.cc = 0xCA}, {{0x2000, 0x80}}},
    {"ASR ext", {0x77, 0x20, 0x00}, 6, {}, {{0x2000, 0x01}}, {.cc = 0xC7}, {{0x2000, 0x00}}},
    {"ASL ext", {0x78, 0x20, 0x00}, 6, {}, {{0x2000, 0x80}}, {.cc = 0xC7}, {{0x2000, 0x00}}},
    {"ROL ext", {0x79, 0x20, 0x00}, 6, {.cc = 0xC1}, {{0x2000, 0x00}}, {.cc = 0xC0}, {{0x2000, 0x01}}},
    {"DEC ext", {0x7A, 0x20, 0x00}, 6, {}, {{0x2000, 0x80}}, {.cc = 0xC2}, {{0x2000, 0x7F}}},
    {"INC ext", {0x7C, 0x20, 0x00}, 6, {}, {{0x2000, 0xFF}}, {.cc = 0xC4}, {{0x2000, 0x00}}},
    {"TST ext", {0x7D, 0x20, 0x00}, 6, {.cc = 0xCF}, {{0x2000, 0x7F}}, {.cc = 0xC0}, {}},
    {"JMP ext", {0x7E, 0x12, 0x34}, 3, {}, {}, {.pc = 0x1234}, {}},
    {"CLR ext", {0x7F, 0x20, 0x00}, 6, {}, {{0x2000, 0x55}}, {.cc = 0xC4}, {{0x2000, 0x00}}},

    // accumulator and sixteen-bit groups: immediate, A and 16-bit
    {"SUBA # $00-$01", {0x80, 0x01}, 2, {.a = 0x00}, {}, {.a = 0xFF, .cc = 0xC9}, {}},
    {"SUBA # $80-$01", {0x80, 0x01}, 2, {.a = 0x80, .cc = 0xE0}, {}, {.a = 0x7F, .cc = 0xE2}, {}},
    {"CMPA # equal", {0x81, 0x41}, 2, {.a = 0x41}, {}, {.cc = 0xC4}, {}},
    {"CMPA # below", {0x81, 0x02}, 2, {.a = 0x01}, {}, {.cc = 0xC9}, {}},
    {"SBCA # $00-$00-C", {0x82, 0x00}, 2, {.a = 0x00, .cc = 0xC1}, {}, {.a = 0xFF, .cc = 0xC9}, {}},
    {"SBCA # $10-$0F-C", {0x82, 0x0F}, 2, {.a = 0x10, .cc = 0xC1}, {}, {.a = 0x00, .cc = 0xC4}, {}},
    {"SUBD # $8000-$0001", {0x83, 0x00, 0x01}, 4, {.a = 0x80, .b = 0x00}, {}, {.a = 0x7F, .b = 0xFF, .cc = 0xC2}, {}},
    {"SUBD # $0000-$0001", {0x83, 0x00, 0x01}, 4, {}, {}, {.a = 0xFF, .b = 0xFF, .cc = 0xC9}, {}},
    {"ANDA #", {0x84, 0x0F}, 2, {.a = 0xF0, .cc = 0xC3}, {}, {.a = 0x00, .cc = 0xC5}, {}},
    {"BITA #", {0x85, 0xC0}, 2, {.a = 0x80, .cc = 0xC2}, {}, {.cc = 0xC8}, {}},
    {"LDAA # $41", {0x86, 0x41}, 2, {}, {}, {.a = 0x41, .cc = 0xC0}, {}},
    {"LDAA # $00", {0x86, 0x00}, 2, {.a = 0x12, .cc = 0xC3}, {}, {.a = 0x00, .cc = 0xC5}, {}},
    {"LDAA # $80", {0x86, 0x80}, 2, {}, {}, {.a = 0x80, .cc = 0xC8}, {}},
    {"EORA #", {0x88, 0x0F}, 2, {.a = 0xFF}, {}, {.a = 0xF0, .cc = 0xC8}, {}},
    {"ADCA # $FF+$00+C", {0x89, 0x00}, 2, {.a = 0xFF, .cc = 0xC1}, {}, {.a = 0x00, .cc = 0xE5}, {}},
    {"ADCA # $0F+$00+C", {0x89, 0x00}, 2, {.a = 0x0F, .cc = 0xC1}, {}, {.a = 0x10, .cc = 0xE0}, {}},
    {"ORAA #", {0x8A, 0x01}, 2, {.a = 0x80, .cc = 0xC2}, {}, {.a = 0x81, .cc = 0xC8}, {}},
    {"ADDA # $7F+$01", {0x8B, 0x01}, 2, {.a = 0x7F}, {}, {.a = 0x80, .cc = 0xEA}, {}},
    {"ADDA # $80+$80", {0x8B, 0x80}, 2, {.a = 0x80}, {}, {.a = 0x00, .cc = 0xC7}, {}},
    {"ADDA # clears H", {0x8B, 0x10}, 2, {.a = 0x10, .cc = 0xE0}, {}, {.a = 0x20, .cc = 0xC0}, {}},
    {"CPX # equal", {0x8C, 0x12, 0x34}, 4, {.x = 0x1234}, {}, {.cc = 0xC4}, {}},
    {"CPX # below", {0x8C, 0x00, 0x01}, 4, {.x = 0x0000}, {}, {.cc = 0xC9}, {}},
    {"CPX # overflow", {0x8C, 0x00, 0x01}, 4, {.x = 0x8000}, {}, {.cc = 0xC2}, {}},
    {"BSR to itself", {0x8D, 0xFE}, 6, {}, {}, {.s = 0x4FFD, .pc = 0x1000}, {{0x4FFF, 0x02}, {0x4FFE, 0x10}}},
    {"BSR +$10", {0x8D, 0x10}, 6, {}, {}, {.s = 0x4FFD, .pc = 0x1012}, {{0x4FFF, 0x02}, {0x4FFE, 0x10}}},
    {"BSR -$80", {0x8D, 0x80}, 6, {}, {}, {.s = 0x4FFD, .pc = 0x0F82}, {{0x4FFF, 0x02}, {0x4FFE, 0x10}}},
    {"LDS #", {0x8E, 0x40, 0x00}, 3, {.cc = 0xC2}, {}, {.s = 0x4000, .cc = 0xC0}, {}},
    {"LDS # $8000", {0x8E, 0x80, 0x00}, 3, {.cc = 0xC1}, {}, {.s = 0x8000, .cc = 0xC9}, {}},
    {"LDS # $0000", {0x8E, 0x00, 0x00}, 3, {.cc = 0xC2}, {}, {.s = 0x0000, .cc = 0xC4}, {}},

    // direct: $90
    {"SUBA dir", {0x90, 0x90}, 3, {.a = 0x50, .cc = 0xE0}, {{0x90, 0x30}}, {.a = 0x20, .cc = 0xE0}, {}},
    {"CMPA dir", {0x91, 0x90}, 3, {.a = 0x30}, {{0x90, 0x50}}, {.cc = 0xC9}, {}},
    {"SBCA dir", {0x92, 0x90}, 3, {.a = 0x50, .cc = 0xC1}, {{0x90, 0x4F}}, {.a = 0x00, .cc = 0xC4}, {}},
    {"SUBD dir", {0x93, 0x90}, 5, {.a = 0x12, .b = 0x34}, {{0x90, 0x02}, {0x91, 0x34}}, {.a = 0x10, .b = 0x00}, {}},
    {"ANDA dir", {0x94, 0x90}, 3, {.a = 0xFF}, {{0x90, 0x81}}, {.a = 0x81, .cc = 0xC8}, {}},
    {"BITA dir", {0x95, 0x90}, 3, {.a = 0x01}, {{0x90, 0x02}}, {.cc = 0xC4}, {}},
    {"LDAA dir", {0x96, 0x90}, 3, {}, {{0x90, 0xFF}}, {.a = 0xFF, .cc = 0xC8}, {}},
    {"STAA dir", {0x97, 0x90}, 3, {.a = 0x00, .cc = 0xC3}, {{0x90, 0x77}}, {.cc = 0xC5}, {{0x90, 0x00}}},
    {"EORA dir", {0x98, 0x90}, 3, {.a = 0xAA}, {{0x90, 0xAA}}, {.a = 0x00, .cc = 0xC4}, {}},
    {"ADCA dir", {0x99, 0x90}, 3, {.a = 0x08, .cc = 0xC1}, {{0x90, 0x08}}, {.a = 0x11, .cc = 0xE0}, {}},
    {"ORAA dir", {0x9A, 0x90}, 3, {.a = 0x00}, {{0x90, 0x00}}, {.cc = 0xC4}, {}},
    {"ADDA dir", {0x9B, 0x90}, 3, {.a = 0x09}, {{0x90, 0x08}}, {.a = 0x11, .cc = 0xE0}, {}},
    {"CPX dir", {0x9C, 0x90}, 5, {.x = 0x1000}, {{0x90, 0x0F}, {0x91, 0xFF}}, {.cc = 0xC0}, {}},
    {"JSR dir", {0x9D, 0x90}, 5, {}, {}, {.s = 0x4FFD, .pc = 0x0090}, {{0x4FFF, 0x02}, {0x4FFE, 0x10}}},
    {"LDS dir", {0x9E, 0x90}, 4, {}, {{0x90, 0x12}, {0x91, 0x34}}, {.s = 0x1234, .cc = 0xC0}, {}},
    {"STS dir", {0x9F, 0x90}, 4, {.s = 0x8001}, {}, {.cc = 0xC8}, {{0x90, 0x80}, {0x91, 0x01}}},

    // indexed: $3010
    {"SUBA ,X", {0xA0, 0x10}, 4, {.a = 0x00}, {{0x3010, 0x00}}, {.cc = 0xC4}, {}},
    {"CMPA ,X", {0xA1, 0x10}, 4, {.a = 0x7F}, {{0x3010, 0xFF}}, {.cc = 0xCB}, {}},
    {"SBCA ,X", {0xA2, 0x10}, 4, {.a = 0x00, .cc = 0xC1}, {{0x3010, 0xFF}}, {.a = 0x00, .cc = 0xC5}, {}},
    {"SUBD ,X", {0xA3, 0x10}, 6, {}, {{0x3010, 0x80}, {0x3011, 0x00}}, {.a = 0x80, .b = 0x00, .cc = 0xCB}, {}},
    {"ANDA ,X", {0xA4, 0x10}, 4, {.a = 0x3C}, {{0x3010, 0x0F}}, {.a = 0x0C, .cc = 0xC0}, {}},
    {"BITA ,X", {0xA5, 0x10}, 4, {.a = 0xFF}, {{0x3010, 0x00}}, {.cc = 0xC4}, {}},
    {"LDAA ,X", {0xA6, 0x10}, 4, {.cc = 0xCA}, {{0x3010, 0x7F}}, {.a = 0x7F, .cc = 0xC0}, {}},
    {"STAA ,X", {0xA7, 0x10}, 4, {.a = 0x80}, {}, {.cc = 0xC8}, {{0x3010, 0x80}}},
    {"EORA ,X", {0xA8, 0x10}, 4, {.a = 0x0F}, {{0x3010, 0xF0}}, {.a = 0xFF, .cc = 0xC8}, {}},
    {"ADCA ,X", {0xA9, 0x10}, 4, {.a = 0x80, .cc = 0xC1}, {{0x3010, 0x7F}}, {.a = 0x00, .cc = 0xE5}, {}},
    {"ORAA ,X", {0xAA, 0x10}, 4, {.a = 0x0F}, {{0x3010, 0xF0}}, {.a = 0xFF, .cc = 0xC8}, {}},
    {"ADDA ,X", {0xAB, 0x10}, 4, {.a = 0x80}, {{0x3010, 0xFF}}, {.a = 0x7F, .cc = 0xC3}, {}},
    {"CPX ,X", {0xAC, 0x10}, 6, {}, {{0x3010, 0x30}, {0x3011, 0x00}}, {.cc = 0xC4}, {}},
    {"JSR ,X", {0xAD, 0x10}, 6, {}, {}, {.s = 0x4FFD, .pc = 0x3010}, {{0x4FFF, 0x02}, {0x4FFE, 0x10}}},
    {"LDS ,X", {0xAE, 0x10}, 5, {}, {{0x3010, 0x00}, {0x3011, 0x00}}, {.s = 0x0000, .cc = 0xC4}, {}},
    {"STS ,X", {0xAF, 0x10}, 5, {.cc = 0xCE}, {}, {.cc = 0xC0}, {{0x3010, 0x4F}, {0x3011, 0xFF}}},

    // extended: $2000
    {"SUBA ext", {0xB0, 0x20, 0x00}, 4, {.a = 0x80}, {{0x2000, 0x01}}, {.a = 0x7F, .cc = 0xC2}, {}},
    {"CMPA ext", {0xB1, 0x20, 0x00}, 4, {.a = 0x00}, {{0x2000, 0x80}}, {.cc = 0xCB}, {}},
    {"SBCA ext", {0xB2, 0x20, 0x00}, 4, {.a = 0x01, .cc = 0xC1}, {{0x2000, 0x00}}, {.a = 0x00, .cc = 0xC4}, {}},
    {"SUBD ext", {0xB3, 0x20, 0x00}, 6, {.a = 0x00, .b = 0x01}, {{0x2000, 0x00}, {0x2001, 0x01}}, {.b = 0x00, .cc = 0xC4}, {}},
    {"ANDA ext", {0xB4, 0x20, 0x00}, 4, {.a = 0x80}, {{0x2000, 0x80}}, {.cc = 0xC8}, {}},
    {"BITA ext", {0xB5, 0x20, 0x00}, 4, {.a = 0x0F, .cc = 0xC6}, {{0x2000, 0x08}}, {.cc = 0xC0}, {}},
    {"LDAA ext", {0xB6, 0x20, 0x00}, 4, {.a = 0x33}, {{0x2000, 0x00}}, {.a = 0x00, .cc = 0xC4}, {}},
    {"STAA ext", {0xB7, 0x20, 0x00}, 4, {.a = 0x7F}, {}, {.cc = 0xC0}, {{0x2000, 0x7F}}},
    {"EORA ext", {0xB8, 0x20, 0x00}, 4, {.a = 0x80}, {{0x2000, 0x00}}, {.cc = 0xC8}, {}},
    {"ADCA ext", {0xB9, 0x20, 0x00}, 4, {.a = 0x7F, .cc = 0xC1}, {{0x2000, 0x00}}, {.a = 0x80, .cc = 0xEA}, {}},
    {"ORAA ext", {0xBA, 0x20, 0x00}, 4, {.a = 0x01}, {{0x2000, 0x02}}, {.a = 0x03, .cc = 0xC0}, {}},
    {"ADDA ext", {0xBB, 0x20, 0x00}, 4, {.a = 0x0F}, {{0x2000, 0x01}}, {.a = 0x10, .cc = 0xE0}, {}},
    {"CPX ext", {0xBC, 0x20, 0x00}, 6, {.x = 0x0000}, {{0x2000, 0x80}, {0x2001, 0x00}}, {.cc = 0xCB}, {}},
    {"JSR ext", {0xBD, 0x20, 0x00}, 6, {}, {}, {.s = 0x4FFD, .pc = 0x2000}, {{0x4FFF, 0x03}, {0x4FFE, 0x10}}},
    {"LDS ext", {0xBE, 0x40, 0x00}, 5, {}, {{0x4000, 0x12}, {0x4001, 0x34}}, {.s = 0x1234, .cc = 0xC0}, {}},
    {"STS ext", {0xBF, 0x20, 0x00}, 5, {.s = 0x0000}, {{0x2000, 0xAA}, {0x2001, 0xAA}}, {.cc = 0xC4},
        {{0x2000, 0x00}, {0x2001, 0x00}}},

    // immediate, B and 16-bit
    {"SUBB #", {0xC0, 0x03}, 2, {.b = 0x05}, {}, {.b = 0x02, .cc = 0xC0}, {}},
    {"CMPB #", {0xC1, 0x7F}, 2, {.b = 0x80}, {}, {.cc = 0xC2}, {}},
    {"SBCB #", {0xC2, 0x7F}, 2, {.b = 0x00, .cc = 0xC1}, {}, {.b = 0x80, .cc = 0xC9}, {}},
    {"ADDD # $7FFF+1", {0xC3, 0x00, 0x01}, 4, {.a = 0x7F, .b = 0xFF}, {}, {.a = 0x80, .b = 0x00, .cc = 0xCA}, {}},
    {"ADDD # $FFFF+1", {0xC3, 0x00, 0x01}, 4, {.a = 0xFF, .b = 0xFF}, {}, {.a = 0x00, .b = 0x00, .cc = 0xC5}, {}},
    {"ADDD # keeps H", {0xC3, 0x01, 0x01}, 4, {.a = 0x0F, .b = 0x0F, .cc = 0xE0}, {}, {.a = 0x10, .b = 0x10}, {}},
    {"ANDB #", {0xC4, 0x80}, 2, {.b = 0xFF}, {}, {.b = 0x80, .cc = 0xC8}, {}},
    {"BITB #", {0xC5, 0xFF}, 2, {.b = 0x00}, {}, {.cc = 0xC4}, {}},
    {"LDAB #", {0xC6, 0x80}, 2, {}, {}, {.b = 0x80, .cc = 0xC8}, {}},
    {"EORB #", {0xC8, 0x01}, 2, {.b = 0x01}, {}, {.b = 0x00, .cc = 0xC4}, {}},
    {"ADCB #", {0xC9, 0x00}, 2, {.b = 0x00, .cc = 0xC1}, {}, {.b = 0x01, .cc = 0xC0}, {}},
    {"ORAB #", {0xCA, 0x00}, 2, {.b = 0x40, .cc = 0xC2}, {}, {.cc = 0xC0}, {}},
    {"ADDB #", {0xCB, 0x08}, 2, {.b = 0x08}, {}, {.b = 0x10, .cc = 0xE0}, {}},
    {"LDD #", {0xCC, 0x80, 0x01}, 3, {}, {}, {.a = 0x80, .b = 0x01, .cc = 0xC8}, {}},
    {"LDX #", {0xCE, 0x12, 0x34}, 3, {.cc = 0xC3}, {}, {.x = 0x1234, .cc = 0xC1}, {}},

    // direct: $90
    {"SUBB dir", {0xD0, 0x90}, 3, {.b = 0x00}, {{0x90, 0x80}}, {.b = 0x80, .cc = 0xCB}, {}},
    {"CMPB dir", {0xD1, 0x90}, 3, {.b = 0xFF}, {{0x90, 0xFF}}, {.cc = 0xC4}, {}},
    {"SBCB dir", {0xD2, 0x90}, 3, {.b = 0xFF, .cc = 0xC1}, {{0x90, 0xFE}}, {.b = 0x00, .cc = 0xC4}, {}},
    {"ADDD dir", {0xD3, 0x90}, 5, {.a = 0x10, .b = 0x00}, {{0x90, 0xF0}, {0x91, 0x00}}, {.a = 0x00, .cc = 0xC5}, {}},
    {"ANDB dir", {0xD4, 0x90}, 3, {.b = 0x55}, {{0x90, 0xAA}}, {.b = 0x00, .cc = 0xC4}, {}},
    {"BITB dir", {0xD5, 0x90}, 3, {.b = 0xF0}, {{0x90, 0x30}}, {.cc = 0xC0}, {}},
    {"LDAB dir", {0xD6, 0x90}, 3, {}, {{0x90, 0x01}}, {.b = 0x01, .cc = 0xC0}, {}},
    {"STAB dir", {0xD7, 0x90}, 3, {.b = 0xFF}, {}, {.cc = 0xC8}, {{0x90, 0xFF}}},
    {"EORB dir", {0xD8, 0x90}, 3, {.b = 0xF0}, {{0x90, 0x0F}}, {.b = 0xFF, .cc = 0xC8}, {}},
    {"ADCB dir", {0xD9, 0x90}, 3, {.b = 0x0E, .cc = 0xC1}, {{0x90, 0x01}}, {.b = 0x10, .cc = 0xE0}, {}},
    {"ORAB dir", {0xDA, 0x90}, 3, {.b = 0xF0}, {{0x90, 0x0F}}, {.b = 0xFF, .cc = 0xC8}, {}},
    {"ADDB dir", {0xDB, 0x90}, 3, {.b = 0x40}, {{0x90, 0x40}}, {.b = 0x80, .cc = 0xCA}, {}},
    {"LDD dir", {0xDC, 0x90}, 4, {.a = 0x12, .b = 0x34}, {}, {.a = 0x00, .b = 0x00, .cc = 0xC4}, {}},
    {"STD dir", {0xDD, 0x90}, 4, {.a = 0x12, .b = 0x34}, {}, {.cc = 0xC0}, {{0x90, 0x12}, {0x91, 0x34}}},
    {"LDX dir", {0xDE, 0x90}, 4, {}, {{0x90, 0xFF}, {0x91, 0xFE}}, {.x = 0xFFFE, .cc = 0xC8}, {}},
    {"STX dir", {0xDF, 0x90}, 4, {.x = 0x0000}, {{0x90, 0xAA}, {0x91, 0xAA}}, {.cc = 0xC4}, {{0x90, 0x00}, {0x91, 0x00}}},

    // indexed: $3010
    {"SUBB ,X", {0xE0, 0x10}, 4, {.b = 0x10, .cc = 0xE0}, {{0x3010, 0x01}}, {.b = 0x0F}, {}},
    {"CMPB ,X", {0xE1, 0x10}, 4, {.b = 0x00}, {{0x3010, 0x01}}, {.cc = 0xC9}, {}},
    {"SBCB ,X", {0xE2, 0x10}, 4, {.b = 0x80, .cc = 0xC1}, {{0x3010, 0x00}}, {.b = 0x7F, .cc = 0xC2}, {}},
    {"ADDD ,X", {0xE3, 0x10}, 6, {.a = 0x00, .b = 0xFF}, {{0x3010, 0x00}, {0x3011, 0x01}}, {.a = 0x01, .b = 0x00}, {}},
    {"ANDB ,X", {0xE4, 0x10}, 4, {.b = 0x0F}, {{0x3010, 0x0F}}, {.cc = 0xC0}, {}},
    {"BITB ,X", {0xE5, 0x10}, 4, {.b = 0x80}, {{0x3010, 0x80}}, {.cc = 0xC8}, {}},
    {"LDAB ,X", {0xE6, 0x10}, 4, {}, {{0x3010, 0x80}}, {.b = 0x80, .cc = 0xC8}, {}},
    {"STAB ,X", {0xE7, 0x10}, 4, {.b = 0x00}, {{0x3010, 0x99}}, {.cc = 0xC4}, {{0x3010, 0x00}}},
    {"EORB ,X", {0xE8, 0x10}, 4, {.b = 0x00}, {{0x3010, 0x80}}, {.b = 0x80, .cc = 0xC8}, {}},
    {"ADCB ,X", {0xE9, 0x10}, 4, {.b = 0x7F}, {{0x3010, 0x7F}}, {.b = 0xFE, .cc = 0xEA}, {}},
    {"ORAB ,X", {0xEA, 0x10}, 4, {.b = 0x00}, {{0x3010, 0x01}}, {.b = 0x01, .cc = 0xC0}, {}},
    {"ADDB ,X", {0xEB, 0x10}, 4, {.b = 0x01}, {{0x3010, 0xFF}}, {.b = 0x00, .cc = 0xE5}, {}},
    {"LDD ,X", {0xEC, 0x10}, 5, {}, {{0x3010, 0x7F}, {0x3011, 0xFF}}, {.a = 0x7F, .b = 0xFF, .cc = 0xC0}, {}},
    {"STD ,X", {0xED, 0x10}, 5, {.a = 0x80, .b = 0x00}, {}, {.cc = 0xC8}, {{0x3010, 0x80}}},
    {"LDX ,X", {0xEE, 0x10}, 5, {}, {{0x3010, 0x12}, {0x3011, 0x34}}, {.x = 0x1234, .cc = 0xC0}, {}},
    {"STX ,X", {0xEF, 0x10}, 5, {}, {}, {.cc = 0xC0}, {{0x3010, 0x30}}},

    // extended: $2000
    {"SUBB ext", {0xF0, 0x20, 0x00}, 4, {.b = 0x01}, {{0x2000, 0x01}}, {.b = 0x00, .cc = 0xC4}, {}},
    {"CMPB ext", {0xF1, 0x20, 0x00}, 4, {.b = 0x02, .cc = 0xCF}, {{0x2000, 0x01}}, {.cc = 0xC0}, {}},
    {"SBCB ext", {0xF2, 0x20, 0x00}, 4, {.b = 0x05, .cc = 0xC1}, {{0x2000, 0x02}}, {.b = 0x02, .cc = 0xC0}, {}},
    {"ADDD ext", {0xF3, 0x20, 0x00}, 6, {.a = 0x80, .b = 0x00}, {{0x2000, 0x80}, {0x2001, 0x00}}, {.a = 0x00, .cc = 0xC7}, {}},
    {"ANDB ext", {0xF4, 0x20, 0x00}, 4, {.b = 0xAA}, {{0x2000, 0xFF}}, {.cc = 0xC8}, {}},
    {"BITB ext", {0xF5, 0x20, 0x00}, 4, {.b = 0x01, .cc = 0xC6}, {{0x2000, 0x01}}, {.cc = 0xC0}, {}},
    {"LDAB ext", {0xF6, 0x20, 0x00}, 4, {.b = 0x44}, {{0x2000, 0x00}}, {.b = 0x00, .cc = 0xC4}, {}},
    {"STAB ext", {0xF7, 0x20, 0x00}, 4, {.b = 0x42}, {}, {.cc = 0xC0}, {{0x2000, 0x42}}},
    {"EORB ext", {0xF8, 0x20, 0x00}, 4, {.b = 0xFF}, {{0x2000, 0xFF}}, {.b = 0x00, .cc = 0xC4}, {}},
    {"ADCB ext", {0xF9, 0x20, 0x00}, 4, {.b = 0xFF, .cc = 0xC1}, {{0x2000, 0xFF}}, {.cc = 0xE9}, {}},
    {"ORAB ext", {0xFA, 0x20, 0x00}, 4, {.b = 0x80}, {{0x2000, 0x00}}, {.cc = 0xC8}, {}},
    {"ADDB ext", {0xFB, 0x20, 0x00}, 4, {.b = 0x80}, {{0x2000, 0x7F}}, {.b = 0xFF, .cc = 0xC8}, {}},
    {"LDD ext", {0xFC, 0x20, 0x00}, 5, {}, {{0x2000, 0x12}, {0x2001, 0x34}}, {.a = 0x12, .b = 0x34, .cc = 0xC0}, {}},
    {"STD ext", {0xFD, 0x20, 0x00}, 5, {}, {{0x2000, 0xAA}, {0x2001, 0xAA}}, {.cc = 0xC4}, {{0x2000, 0x00}, {0x2001, 0x00}}},
    {"LDX ext", {0xFE, 0x20, 0x00}, 5, {}, {{0x2000, 0x80}, {0x2001, 0x00}}, {.x = 0x8000, .cc = 0xC8}, {}},
    {"STX ext", {0xFF, 0x20, 0x00}, 5, {.x = 0xFFFF}, {}, {.cc = 0xC8}, {{0x2000, 0xFF}, {0x2001, 0xFF}}},
};
// clang-format on

std::string describe(const Cpu6803& r) {
    char text[80];
    std::snprintf(text, sizeof text, "A=%02X B=%02X X=%04X S=%04X PC=%04X CC=%02X", r.a, r.b, r.x, r.s, r.pc,
                  r.cc);
    return text;
}

int pick(int value, int otherwise) {
    return value >= 0 ? value : otherwise;
}

// A case's code at $1000, its bytes and its registers, on the machine as it stands.
void placeCase(const EffectCase& c) {
    for (std::size_t n = 0; n < c.code.size(); ++n)
        memory.memoryImage[programStart + n] = static_cast<std::uint8_t>(c.code[n]);
    for (const auto& [address, value] : c.memIn)
        memory.memoryImage[address] = static_cast<std::uint8_t>(value);
    cpu.a = static_cast<std::uint8_t>(pick(c.in.a, 0x00));
    cpu.b = static_cast<std::uint8_t>(pick(c.in.b, 0x00));
    cpu.x = static_cast<std::uint16_t>(pick(c.in.x, 0x3000));
    cpu.s = static_cast<std::uint16_t>(pick(c.in.s, 0x4FFF));
    cpu.cc = static_cast<std::uint8_t>(pick(c.in.cc, 0xC0));
    cpu.pc = programStart;
}
void prepareCase(const EffectCase& c) {
    setUpPlainMachine();
    placeCase(c);
}

// The registers a case leaves, from those before it.
Cpu6803 expectedRegisters(const EffectCase& c, const Cpu6803& before) {
    Cpu6803 expected;
    expected.a = static_cast<std::uint8_t>(pick(c.out.a, before.a));
    expected.b = static_cast<std::uint8_t>(pick(c.out.b, before.b));
    expected.x = static_cast<std::uint16_t>(pick(c.out.x, before.x));
    expected.s = static_cast<std::uint16_t>(pick(c.out.s, before.s));
    expected.pc = static_cast<std::uint16_t>(pick(c.out.pc, programStart + static_cast<int>(c.code.size())));
    expected.cc = static_cast<std::uint8_t>(pick(c.out.cc, before.cc));
    return expected;
}

void expectMemory(const std::array<std::uint8_t, memoryImageSize>& expected) {
    for (int address = 0; address < memoryImageSize; ++address)
        if (memory.memoryImage[address] != expected[address])
            ADD_FAILURE() << "memory " << hex4(address) << " = " << hex2(memory.memoryImage[address])
                          << ", expected " << hex2(expected[address]);
}

TEST(Executor, EffectsOfEveryDefinedOpcode) {
    for (const EffectCase& c : effectCases) {
        SCOPED_TRACE(std::string(c.name) + " (" + hex2(c.code[0]) + ")");
        prepareCase(c);
        const Cpu6803 before = cpu;
        auto expectedMemory = memory.memoryImage;
        for (const auto& [address, value] : c.memOut)
            expectedMemory[address] = static_cast<std::uint8_t>(value);
        const auto timerBefore = timer;

        EXPECT_EQ(executeInstruction(), c.cycles);

        EXPECT_EQ(describe(cpu), describe(expectedRegisters(c, before)));
        expectMemory(expectedMemory);
        EXPECT_EQ(timer.timerControl, timerBefore.timerControl);
    }
}

TEST(Executor, EffectTableCoversEveryDefinedOpcode) {
    const auto defined = referenceDefinedOpcodes();
    std::set<int> covered;
    for (const EffectCase& c : effectCases)
        covered.insert(c.code[0]);
    for (const auto& [op, row] : defined)
        EXPECT_TRUE(covered.count(op)) << hex2(op) << " " << row.mnemonic;
    for (const EffectCase& c : effectCases) {
        SCOPED_TRACE(c.name);
        const auto found = defined.find(c.code[0]);
        ASSERT_NE(found, defined.end());
        // The case's code is exactly the instruction (PC advance is checked against its size).
        EXPECT_EQ(static_cast<int>(c.code.size()), found->second.length);
    }
}

// ---------------------------------------------------------------------------------------
// The same cases through the slice's instruction loop, the second compiled form of the
// cases, where each instruction's ending finds the next instruction's bytes itself (from
// where its operands ended, or from PC after a jump) and jumps to its opcode's label. The
// machine's RAM and ROM are fetch pages, so the whole chain runs inside the loop.

// Where an address's byte is kept: the RAM and the port page in memoryImage, the ROM's in
// basicRom (the tests may place code there; the program cannot).
std::uint8_t& byteAt(std::uint16_t address) {
    return address >= 0xC000 ? memory.basicRom[address & 0x1FFF] : memory.memoryImage[address];
}

bool overlaps(int first, int length, int otherFirst, int otherLength) {
    return first < otherFirst + otherLength && otherFirst < first + length;
}

// Each case followed, where the case leaves PC, by a NOP and then an undefined opcode, which
// stops the loop and says where the loop believed it was. A wrong ending (running on where it
// jumped, or the reverse), a stale fetch pointer, a wrong chain or a wrong cycle count shows
// as another stopping address, other registers or memory, or other cycles. A case that
// jumps onto its own bytes (BRA and BSR to themselves) runs alone, for exactly its cycles.
TEST(FastLoop, EffectsOfEveryDefinedOpcode) {
    constexpr int nop = 0x01, undefinedOpcode = 0x00;
    for (const EffectCase& c : effectCases) {
        SCOPED_TRACE(std::string(c.name) + " (" + hex2(c.code[0]) + ")");
        prepareCase(c);
        const Cpu6803 before = cpu;
        Cpu6803 expected = expectedRegisters(c, before);
        const int codeLength = static_cast<int>(c.code.size());
        const bool selfJump = overlaps(expected.pc, 2, programStart, codeLength);
        if (!selfJump) {
            for (const auto& bytes : {c.memIn, c.memOut})
                for (const auto& [address, value] : bytes)
                    ASSERT_FALSE(overlaps(address, 1, expected.pc, 2))
                        << "the case's data lie where it goes on";
            byteAt(expected.pc) = nop;
            byteAt(static_cast<std::uint16_t>(expected.pc + 1)) = undefinedOpcode;
        }
        auto expectedMemory = memory.memoryImage;
        for (const auto& [address, value] : c.memOut)
            expectedMemory[address] = static_cast<std::uint8_t>(value);
        const auto timerBefore = timer;
        const std::uint64_t cyclesBefore = sliceClock.cyclesExecuted;

        if (selfJump) {
            EXPECT_EQ(runSlice(c.cycles), SliceResult::budgetSpent);
            EXPECT_EQ(sliceClock.cyclesExecuted - cyclesBefore, static_cast<std::uint64_t>(c.cycles));
        } else {
            EXPECT_EQ(runSlice(1000), SliceResult::illegalOpcode);
            EXPECT_EQ(sliceClock.cyclesExecuted - cyclesBefore, static_cast<std::uint64_t>(c.cycles + 2));
            EXPECT_EQ(hex4(sliceClock.illegalOpcodeAddress), hex4(expected.pc + 1));
            EXPECT_TRUE(onFetchPages(fetchMap.pages, programStart) &&
                        onFetchPages(fetchMap.pages, expected.pc))
                << "not run by the instruction loop";
            expected.pc = static_cast<std::uint16_t>(expected.pc + 2); // past the undefined opcode
        }
        EXPECT_EQ(describe(cpu), describe(expected));
        expectMemory(expectedMemory);
        EXPECT_EQ(timer.timerControl, timerBefore.timerControl);
    }
}

// Every case followed by every defined opcode where it leaves PC (the second instruction's
// bytes those of its own first case), run by the instruction loop and, one instruction at a
// time, by executeInstruction: the same registers, memory and cycles. The loop reaches the
// likely successors of each instruction by jumps of their own, so this runs each of those
// jumps, for an opcode's own key and for a branch taken, besides the general one.
TEST(FastLoop, EveryCaseGoesOnIntoEveryOpcodeAsOneInstructionAtATime) {
    std::map<int, const EffectCase*> firstCaseOf;
    for (const EffectCase& c : effectCases)
        firstCaseOf.emplace(c.code[0], &c);
    setUpPlainMachine();
    const auto baseMemory = memory.memoryImage;
    const auto baseRom = memory.basicRom;
    const Timer6803 baseTimer = timer;
    const SliceClock baseClock = sliceClock;
    const VideoTiming baseVideoTiming = videoTiming;
    const auto restore = [&] {
        memory.memoryImage = baseMemory;
        memory.basicRom = baseRom;
        timer = baseTimer;
        sliceClock = baseClock;
        videoTiming = baseVideoTiming;
    };
    int pairs = 0;
    for (const EffectCase& first : effectCases) {
        restore();
        placeCase(first);
        ASSERT_GT(executeInstruction(), 0);
        const std::uint16_t target = cpu.pc;
        for (const auto& [opcode, second] : firstCaseOf) {
            const int length = static_cast<int>(second->code.size());
            if (overlaps(target, length, programStart, static_cast<int>(first.code.size()))) continue;
            const auto placeBoth = [&] {
                restore();
                placeCase(first);
                for (int n = 0; n < length; ++n)
                    byteAt(static_cast<std::uint16_t>(target + n)) =
                        static_cast<std::uint8_t>(second->code[n]);
            };
            placeBoth();
            const int cycles = executeInstruction() + executeInstruction();
            const Cpu6803 stepped = cpu;
            const auto steppedMemory = memory.memoryImage;

            placeBoth();
            const std::uint64_t cyclesBefore = sliceClock.cyclesExecuted;
            runSlice(cycles);
            const int loopCycles = static_cast<int>(sliceClock.cyclesExecuted - cyclesBefore);
            if (loopCycles != cycles || describe(cpu) != describe(stepped) ||
                memory.memoryImage != steppedMemory)
                ADD_FAILURE() << first.name << " then " << second->name << ": the loop ran " << loopCycles
                              << " cycles to " << describe(cpu) << ", one at a time " << cycles << " to "
                              << describe(stepped)
                              << (memory.memoryImage != steppedMemory ? "; memory differs" : "");
            ++pairs;
        }
    }
    EXPECT_GT(pairs, 200 * 200); // nearly every case before every opcode was run
}

// ---------------------------------------------------------------------------------------
// Tricky cases of the executor not already in the tables above.

void place(std::uint16_t address, std::initializer_list<int> bytes) {
    for (int value : bytes)
        memory.memoryImage[address++] = static_cast<std::uint8_t>(value);
}

TEST(ExecutorEdgeCases, JsrExtendedThenRtsReturnsPastIt) {
    setUpPlainMachine();
    place(0x1000, {0xBD, 0x20, 0x00});
    place(0x2000, {0x39});
    cpu.s = 0x4FFF;
    EXPECT_EQ(executeInstruction(), 6);
    EXPECT_EQ(memory.memoryImage[0x4FFF], 0x03);
    EXPECT_EQ(memory.memoryImage[0x4FFE], 0x10);
    EXPECT_EQ(cpu.s, 0x4FFD);
    EXPECT_EQ(cpu.pc, 0x2000);
    EXPECT_EQ(executeInstruction(), 5);
    EXPECT_EQ(cpu.pc, 0x1003);
    EXPECT_EQ(cpu.s, 0x4FFF);
}

TEST(ExecutorEdgeCases, WaiGoesOnWithTheNextByte) {
    setUpPlainMachine();
    place(0x1000, {0x3E, 0x86, 0x41});
    EXPECT_EQ(executeInstruction(), 9);
    EXPECT_EQ(cpu.pc, 0x1001);
    EXPECT_EQ(cpu.s, 0x4FFF);
    EXPECT_EQ(executeInstruction(), 2);
    EXPECT_EQ(cpu.a, 0x41);
    EXPECT_EQ(cpu.pc, 0x1003);
}

TEST(ExecutorEdgeCases, UndefinedPcAdvances) {
    const std::pair<int, int> cases[] = {{0x00, 1}, {0x18, 1}, {0x61, 2}, {0x71, 3}, {0xCD, 1}, {0x8F, 1}};
    for (const auto& [op, advance] : cases) {
        SCOPED_TRACE(hex2(op));
        setUpPlainMachine();
        place(0x1000, {op, 0x55, 0x66});
        EXPECT_LT(executeInstruction(), 0);
        EXPECT_EQ(cpu.pc, 0x1000 + advance);
    }
}

TEST(ExecutorEdgeCases, ClrIndexedOnTimerControlWritesWithoutReading) {
    setUpPlainMachine();
    place(0x1000, {0x6F, 0x08});
    cpu.x = 0x0000;
    timer.timerControl = 0xEC; // all three flags, both enables
    EXPECT_EQ(executeInstruction(), 6);
    // A read would have cleared $40 and $20; the write keeps $E0 and clears the enables.
    EXPECT_EQ(hex2(timer.timerControl), "$E0");
    EXPECT_EQ(hex2(cpu.cc), "$C4");
}

TEST(ExecutorEdgeCases, LoadOfTimerControlClearsItsFlags) {
    // The contrast to the CLR case: an instruction that reads $08 clears OCF and TOF.
    setUpPlainMachine();
    place(0x1000, {0x96, 0x08});
    timer.timerControl = 0xEC;
    EXPECT_EQ(executeInstruction(), 3);
    EXPECT_EQ(hex2(cpu.a), "$EC");
    EXPECT_EQ(hex2(timer.timerControl), "$8C");
}

TEST(ExecutorEdgeCases, RmwIndexedReadsThenWrites) {
    // INC on timer control ($08): the read clears $60, the write keeps the remaining flags
    // and sets the enables from the incremented value.
    setUpPlainMachine();
    place(0x1000, {0x6C, 0x08});
    cpu.x = 0x0000;
    timer.timerControl = 0xE3;
    EXPECT_EQ(executeInstruction(), 6);
    EXPECT_EQ(hex2(timer.timerControl), "$84"); // read $E3 -> $83; write $E4: ($83 & $E0) | ($E4 & $1F)
}

TEST(ExecutorEdgeCases, SwiThenRtiRestoresEveryRegister) {
    setUpPlainMachine();
    place(0x1000, {0x3F});
    memory.basicRom[0x1FFA] = 0x30; // handler at $3000
    memory.basicRom[0x1FFB] = 0x00;
    place(0x3000, {0x3B});
    cpu = Cpu6803{0x9A, 0xBC, 0x5678, 0x4FFF, 0x1000, 0xC5};
    EXPECT_EQ(executeInstruction(), 12);
    EXPECT_EQ(cpu.pc, 0x3000);
    EXPECT_EQ(cpu.cc, 0xC5);
    cpu.a = cpu.b = 0;
    cpu.x = 0;
    cpu.cc = 0xFF;
    EXPECT_EQ(executeInstruction(), 10);
    EXPECT_EQ(describe(cpu), describe(Cpu6803{0x9A, 0xBC, 0x5678, 0x4FFF, 0x1001, 0xC5}));
}

TEST(ExecutorEdgeCases, OperandFetchWrapsAtTheTopOfMemory) {
    // LDAA immediate at $FFFF reads its operand from $0000; PC wraps to $0001.
    setUpPlainMachine();
    memory.basicRom[0x1FFF] = 0x86;
    memory.memoryImage[0x0000] = 0x5A;
    cpu.pc = 0xFFFF;
    EXPECT_EQ(executeInstruction(), 2);
    EXPECT_EQ(cpu.a, 0x5A);
    EXPECT_EQ(cpu.pc, 0x0001);
}

TEST(ExecutorEdgeCases, WritesToRomAreDropped) {
    setUpPlainMachine();
    place(0x1000, {0xB7, 0xE0, 0x00}); // STAA $E000
    cpu.a = 0x77;
    EXPECT_EQ(executeInstruction(), 4);
    EXPECT_EQ(memory.basicRom[0x0000], 0x00);
}

} // namespace
