// The 6803 arithmetic and logic operations: the known tricky cases and one or more rows
// for every operation of the condition-code rules, with results worked out by hand; plus
// exhaustive checks of ADD, ADC, SUB and SBC against flags worked out from the full-width
// sum or difference (the implementation computes them differently).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "cpu/executor.h"
#include "cpu/interrupts.h"
#include "tests/machine_fixture.h"

namespace {

// Type 2 ("MC10+16K"): RAM $0100-$8FFF, no low ROM; memory cleared.
void setUpPlainMachine() {
    resetMachine(2);
    ASSERT_EQ(memory.ramTop, 0x8FFF);
    ASSERT_EQ(memory.ramBase, 0x0100);
    memory.memoryImage.fill(0);
    memory.basicRom.fill(0);
    timer.timerControl = 0xE0;
    cpu = Cpu6803{0, 0, 0, 0x4FFF, 0x1000, 0xC0};
}

std::string hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "$%02X", value);
    return text;
}

enum class Op8 {
    add,
    adc,
    sub,
    sbc,
    cmp,
    andOp,
    ora,
    eor,
    bit,
    load,
    clr,
    tst,
    neg,
    com,
    inc,
    dec,
    asl,
    asr,
    lsr,
    rol,
    ror
};

// Applies one 8-bit operation to (a, m); returns the result, or a for the operations that
// discard it (CMP, BIT, TST), so an unchanged register is checked too.
std::uint8_t apply(Op8 op, std::uint8_t a, std::uint8_t m) {
    switch (op) {
    case Op8::add: return opAdd(cpu, a, m);
    case Op8::adc: return opAdc(cpu, a, m);
    case Op8::sub: return opSub(cpu, a, m);
    case Op8::sbc: return opSbc(cpu, a, m);
    case Op8::cmp: opCmp(cpu, a, m); return a;
    case Op8::andOp: return opAnd(cpu, a, m);
    case Op8::ora: return opOra(cpu, a, m);
    case Op8::eor: return opEor(cpu, a, m);
    case Op8::bit: opBit(cpu, a, m); return a;
    case Op8::load: return opLoad(cpu, m);
    case Op8::clr: return opClr(cpu);
    case Op8::tst: opTst(cpu, m); return a;
    case Op8::neg: return opNeg(cpu, m);
    case Op8::com: return opCom(cpu, m);
    case Op8::inc: return opInc(cpu, m);
    case Op8::dec: return opDec(cpu, m);
    case Op8::asl: return opAsl(cpu, m);
    case Op8::asr: return opAsr(cpu, m);
    case Op8::lsr: return opLsr(cpu, m);
    case Op8::rol: return opRol(cpu, m);
    case Op8::ror: return opRor(cpu, m);
    }
    return 0;
}

struct Case8 {
    const char* name;
    Op8 op;
    std::uint8_t a, m, ccIn; // a is ignored by the one-operand operations
    std::uint8_t result, ccOut;
};

// CC: $80 $40 (kept), H $20, I $10, N $08, Z $04, V $02, C $01.
constexpr Case8 cases8[] = {
    // The tricky cases.
    {"ADD $7F+$01", Op8::add, 0x7F, 0x01, 0xC0, 0x80, 0xEA},     // H N V
    {"ADC $FF+$00 C=1", Op8::adc, 0xFF, 0x00, 0xC1, 0x00, 0xE5}, // H Z C
    {"SUB $00-$01", Op8::sub, 0x00, 0x01, 0xC0, 0xFF, 0xC9},     // N C
    {"SUB $80-$01", Op8::sub, 0x80, 0x01, 0xC0, 0x7F, 0xC2},     // V
    {"NEG $80", Op8::neg, 0, 0x80, 0xC0, 0x80, 0xCB},            // N V C
    {"NEG $00", Op8::neg, 0, 0x00, 0xC0, 0x00, 0xC4},            // Z
    {"ASR $81", Op8::asr, 0, 0x81, 0xC0, 0xC0, 0xC9},            // N C
    {"ROR $01 C=0", Op8::ror, 0, 0x01, 0xC0, 0x00, 0xC7},        // Z V C
    // ADD/ADC: H from the low nibbles, C from bit 8, V from equal signs giving a new sign.
    {"ADD $FF+$01", Op8::add, 0xFF, 0x01, 0xC0, 0x00, 0xE5}, // H Z C
    {"ADD $80+$80", Op8::add, 0x80, 0x80, 0xC0, 0x00, 0xC7}, // Z V C, no H
    {"ADD clears H", Op8::add, 0x10, 0x10, 0xE0, 0x20, 0xC0},
    {"ADD keeps I", Op8::add, 0x01, 0x01, 0xDF, 0x02, 0xD0},
    {"ADD $80+$FF", Op8::add, 0x80, 0xFF, 0xC0, 0x7F, 0xC3},     // V C
    {"ADC $0F+$00 C=1", Op8::adc, 0x0F, 0x00, 0xC1, 0x10, 0xE0}, // H from the carry in
    {"ADC $7F+$00 C=1", Op8::adc, 0x7F, 0x00, 0xC1, 0x80, 0xEA}, // H N V
    {"ADC $FF+$FF C=1", Op8::adc, 0xFF, 0xFF, 0xC1, 0xFF, 0xE9}, // H N C
    {"ADC $00+$00 C=0", Op8::adc, 0x00, 0x00, 0xE0, 0x00, 0xC4},
    // SUB/SBC/CMP: H unchanged, C = borrow.
    {"SUB keeps H", Op8::sub, 0x10, 0x01, 0xE0, 0x0F, 0xE0},
    {"SUB $7F-$FF", Op8::sub, 0x7F, 0xFF, 0xC0, 0x80, 0xCB}, // N V C
    {"SUB $41-$41", Op8::sub, 0x41, 0x41, 0xCB, 0x00, 0xC4},
    {"SBC $00-$00 C=1", Op8::sbc, 0x00, 0x00, 0xC1, 0xFF, 0xC9},
    {"SBC $00-$FF C=1", Op8::sbc, 0x00, 0xFF, 0xC1, 0x00, 0xC5}, // a < m + k, r = 0
    {"SBC $80-$00 C=1", Op8::sbc, 0x80, 0x00, 0xC1, 0x7F, 0xC2},
    {"SBC $10-$0F C=1", Op8::sbc, 0x10, 0x0F, 0xE1, 0x00, 0xE4},
    {"CMP $01-$02", Op8::cmp, 0x01, 0x02, 0xC0, 0x01, 0xC9},
    {"CMP $80-$01", Op8::cmp, 0x80, 0x01, 0xC0, 0x80, 0xC2},
    // Logic, load: V = 0, C kept.
    {"AND $F0,$0F C kept", Op8::andOp, 0xF0, 0x0F, 0xC3, 0x00, 0xC5},
    {"AND $FF,$81", Op8::andOp, 0xFF, 0x81, 0xE0, 0x81, 0xE8},
    {"ORA $80,$01", Op8::ora, 0x80, 0x01, 0xC2, 0x81, 0xC8},
    {"EOR $AA,$AA", Op8::eor, 0xAA, 0xAA, 0xC9, 0x00, 0xC5},
    {"BIT $80,$C0", Op8::bit, 0x80, 0xC0, 0xC2, 0x80, 0xC8},
    {"load $00", Op8::load, 0, 0x00, 0xCB, 0x00, 0xC5},
    {"load $80", Op8::load, 0, 0x80, 0xC0, 0x80, 0xC8},
    // CLR, TST, COM.
    {"CLR", Op8::clr, 0, 0x55, 0xEB, 0x00, 0xE4},
    {"TST $80", Op8::tst, 0x11, 0x80, 0xC3, 0x11, 0xC8},
    {"TST $00", Op8::tst, 0x11, 0x00, 0xCB, 0x11, 0xC4},
    {"COM $55", Op8::com, 0, 0x55, 0xC0, 0xAA, 0xC9},
    {"COM $FF", Op8::com, 0, 0xFF, 0xC2, 0x00, 0xC5},
    // NEG: V only for $80, C unless 0.
    {"NEG $01", Op8::neg, 0, 0x01, 0xC0, 0xFF, 0xC9},
    {"NEG $7F", Op8::neg, 0, 0x7F, 0xE2, 0x81, 0xE9},
    // INC/DEC: C kept.
    {"INC $7F", Op8::inc, 0, 0x7F, 0xC1, 0x80, 0xCB},
    {"INC $FF", Op8::inc, 0, 0xFF, 0xC2, 0x00, 0xC4},
    {"DEC $80", Op8::dec, 0, 0x80, 0xC1, 0x7F, 0xC3},
    {"DEC $00", Op8::dec, 0, 0x00, 0xC0, 0xFF, 0xC8},
    {"DEC $01", Op8::dec, 0, 0x01, 0xC8, 0x00, 0xC4},
    // Shifts and rotates: V = N XOR C (new).
    {"ASL $81", Op8::asl, 0, 0x81, 0xC0, 0x02, 0xC3},
    {"ASL $40", Op8::asl, 0, 0x40, 0xC0, 0x80, 0xCA},
    {"ASL $C0", Op8::asl, 0, 0xC0, 0xC0, 0x80, 0xC9},
    {"ASL $80", Op8::asl, 0, 0x80, 0xC0, 0x00, 0xC7},
    {"ASR $80", Op8::asr, 0, 0x80, 0xC0, 0xC0, 0xCA},
    {"ASR $01", Op8::asr, 0, 0x01, 0xC0, 0x00, 0xC7},
    {"LSR $81", Op8::lsr, 0, 0x81, 0xC8, 0x40, 0xC3},
    {"LSR $FE", Op8::lsr, 0, 0xFE, 0xC3, 0x7F, 0xC0},
    {"LSR $01", Op8::lsr, 0, 0x01, 0xC0, 0x00, 0xC7},
    {"ROL $80 C=0", Op8::rol, 0, 0x80, 0xC0, 0x00, 0xC7},
    {"ROL $40 C=1", Op8::rol, 0, 0x40, 0xC1, 0x81, 0xCA},
    {"ROL $FF C=1", Op8::rol, 0, 0xFF, 0xC1, 0xFF, 0xC9},
    {"ROR $02 C=1", Op8::ror, 0, 0x02, 0xC1, 0x81, 0xCA},
    {"ROR $FF C=0", Op8::ror, 0, 0xFF, 0xC0, 0x7F, 0xC3},
    {"ROR $00 C=1", Op8::ror, 0, 0x00, 0xE1, 0x80, 0xEA},
    // Bits $80 and $40 are never touched by an operation.
    {"ADD with $80/$40 clear", Op8::add, 0x7F, 0x01, 0x00, 0x80, 0x2A},
    {"CLR with $80/$40 clear", Op8::clr, 0, 0x00, 0x01, 0x00, 0x04},
};

TEST(CpuArithmetic, EightBitOperations) {
    setUpPlainMachine();
    for (const Case8& c : cases8) {
        SCOPED_TRACE(c.name);
        cpu.cc = c.ccIn;
        const std::uint8_t result = apply(c.op, c.a, c.m);
        EXPECT_EQ(hex(result), hex(c.result));
        EXPECT_EQ(hex(cpu.cc), hex(c.ccOut));
    }
}

TEST(CpuArithmetic, DaaAfterNinePlusEight) {
    setUpPlainMachine();
    cpu.cc = 0xC0;
    cpu.a = opAdd(cpu, 0x09, 0x08);
    EXPECT_EQ(hex(cpu.a), "$11");
    EXPECT_EQ(hex(cpu.cc), "$E0"); // H set
    opDaa(cpu);
    EXPECT_EQ(hex(cpu.a), "$17");
    EXPECT_EQ(hex(cpu.cc), "$E0"); // C 0, H unchanged
}

struct DaaCase {
    const char* name;
    std::uint8_t a, ccIn, aOut, ccOut;
};
constexpr DaaCase daaCases[] = {
    {"$9A H0 C0", 0x9A, 0xC0, 0x00, 0xC7}, // +6 = $A0, +$60 = $100: Z, C, V = C^N = 1
    {"$45 no adjust", 0x45, 0xC0, 0x45, 0xC0},
    {"$0A low digit", 0x0A, 0xC0, 0x10, 0xC0},
    {"$A0 high digit", 0xA0, 0xC0, 0x00, 0xC7},
    {"$12 C=1", 0x12, 0xC1, 0x72, 0xC3}, // C kept, V = C XOR N = 1
    {"$12 H=1 C=1", 0x12, 0xE1, 0x78, 0xE3},
    {"$03 H=1", 0x03, 0xE0, 0x09, 0xE0},
    {"$99 no adjust", 0x99, 0xC0, 0x99, 0xCA},            // N, V = 0 XOR 1
    {"$FA step 1 carry ignored", 0xFA, 0xC0, 0x00, 0xC7}, // +6 = $100: bits 4-7 are 0, no +$60; t > $FF: C 1
    {"$9A keeps I, $80/$40 clear", 0x9A, 0x10, 0x00, 0x17},
};

TEST(CpuArithmetic, Daa) {
    setUpPlainMachine();
    for (const DaaCase& c : daaCases) {
        SCOPED_TRACE(c.name);
        cpu.a = c.a;
        cpu.cc = c.ccIn;
        opDaa(cpu);
        EXPECT_EQ(hex(cpu.a), hex(c.aOut));
        EXPECT_EQ(hex(cpu.cc), hex(c.ccOut));
    }
}

struct MulCase {
    std::uint8_t a, b, ccIn;
    std::uint16_t d;
    std::uint8_t ccOut;
};
constexpr MulCase mulCases[] = {
    {0x10, 0x10, 0xC0, 0x0100, 0xC0}, {0x0C, 0x0B, 0xC0, 0x0084, 0xC1},
    {0x10, 0x10, 0xEF, 0x0100, 0xEE},                                   // only C changes
    {0xFF, 0xFF, 0xC1, 0xFE01, 0xC0}, {0x00, 0x55, 0xC0, 0x0000, 0xC0}, // Z unchanged although D = 0
};

TEST(CpuArithmetic, Mul) {
    setUpPlainMachine();
    for (const MulCase& c : mulCases) {
        SCOPED_TRACE(hex(c.a) + "*" + hex(c.b));
        cpu.a = c.a;
        cpu.b = c.b;
        cpu.cc = c.ccIn;
        opMul(cpu);
        EXPECT_EQ(registerD(cpu), c.d);
        EXPECT_EQ(hex(cpu.cc), hex(c.ccOut));
    }
}

enum class Op16 { addd, subd, cpx, load16, asld, lsrd, inx, dex };

struct Case16 {
    const char* name;
    Op16 op;
    std::uint16_t reg, m; // reg: D, or X for CPX, INX, DEX
    std::uint8_t ccIn;
    std::uint16_t result; // the register afterwards (X unchanged by CPX; the value for load16)
    std::uint8_t ccOut;
};

constexpr Case16 cases16[] = {
    {"ADDD $7FFF+$0001", Op16::addd, 0x7FFF, 0x0001, 0xC0, 0x8000, 0xCA},
    {"ADDD $FFFF+$0001", Op16::addd, 0xFFFF, 0x0001, 0xC0, 0x0000, 0xC5},
    {"ADDD $8000+$8000", Op16::addd, 0x8000, 0x8000, 0xC0, 0x0000, 0xC7},
    {"ADDD keeps H", Op16::addd, 0x0F0F, 0x0101, 0xE0, 0x1010, 0xE0},
    {"ADDD no H", Op16::addd, 0x000F, 0x0001, 0xC0, 0x0010, 0xC0},
    {"SUBD $8000-$0001", Op16::subd, 0x8000, 0x0001, 0xC0, 0x7FFF, 0xC2},
    {"SUBD $0000-$0001", Op16::subd, 0x0000, 0x0001, 0xC0, 0xFFFF, 0xC9},
    {"SUBD $0000-$8000", Op16::subd, 0x0000, 0x8000, 0xC0, 0x8000, 0xCB},
    {"SUBD $1234-$1234", Op16::subd, 0x1234, 0x1234, 0xEB, 0x0000, 0xE4},
    {"CPX $1234 $1234", Op16::cpx, 0x1234, 0x1234, 0xC0, 0x1234, 0xC4},
    {"CPX $0000 $0001", Op16::cpx, 0x0000, 0x0001, 0xC0, 0x0000, 0xC9},
    {"CPX $8000 $0001", Op16::cpx, 0x8000, 0x0001, 0xC0, 0x8000, 0xC2},
    {"CPX $0000 $8000", Op16::cpx, 0x0000, 0x8000, 0xC0, 0x0000, 0xCB},
    {"load16 $0000", Op16::load16, 0, 0x0000, 0xC3, 0x0000, 0xC5},
    {"load16 $8000", Op16::load16, 0, 0x8000, 0xE0, 0x8000, 0xE8},
    {"ASLD $4001", Op16::asld, 0x4001, 0, 0xC0, 0x8002, 0xCA},
    {"ASLD $8000", Op16::asld, 0x8000, 0, 0xC0, 0x0000, 0xC7},
    {"ASLD $C000", Op16::asld, 0xC000, 0, 0xC0, 0x8000, 0xC9},
    {"LSRD $8001", Op16::lsrd, 0x8001, 0, 0xC8, 0x4000, 0xC3},
    {"LSRD $0001", Op16::lsrd, 0x0001, 0, 0xC0, 0x0000, 0xC7},
    {"LSRD $0100", Op16::lsrd, 0x0100, 0, 0xC3, 0x0080, 0xC0},
    {"INX from $FFFF", Op16::inx, 0xFFFF, 0, 0xEB, 0x0000, 0xEF},
    {"INX to $8000", Op16::inx, 0x7FFF, 0, 0xC4, 0x8000, 0xC0}, // N unchanged
    {"DEX to $0000", Op16::dex, 0x0001, 0, 0xC0, 0x0000, 0xC4},
    {"DEX from $0000", Op16::dex, 0x0000, 0, 0xC4, 0xFFFF, 0xC0},
};

TEST(CpuArithmetic, SixteenBitOperations) {
    setUpPlainMachine();
    for (const Case16& c : cases16) {
        SCOPED_TRACE(c.name);
        cpu.cc = c.ccIn;
        std::uint16_t result = 0;
        switch (c.op) {
        case Op16::addd:
            setRegisterD(cpu, c.reg);
            opAddd(cpu, c.m);
            result = registerD(cpu);
            break;
        case Op16::subd:
            setRegisterD(cpu, c.reg);
            opSubd(cpu, c.m);
            result = registerD(cpu);
            break;
        case Op16::cpx:
            cpu.x = c.reg;
            opCpx(cpu, c.m);
            result = cpu.x;
            break;
        case Op16::load16: result = opLoad16(cpu, c.m); break;
        case Op16::asld:
            setRegisterD(cpu, c.reg);
            opAsld(cpu);
            result = registerD(cpu);
            break;
        case Op16::lsrd:
            setRegisterD(cpu, c.reg);
            opLsrd(cpu);
            result = registerD(cpu);
            break;
        case Op16::inx:
            cpu.x = c.reg;
            opInx(cpu);
            result = cpu.x;
            break;
        case Op16::dex:
            cpu.x = c.reg;
            opDex(cpu);
            result = cpu.x;
            break;
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(hex(cpu.cc), hex(c.ccOut));
    }
}

// ADD, ADC, SUB and SBC over every operand pair and carry, against flags worked out from
// the full-width sum or difference.
TEST(CpuArithmetic, AddSubtractMatchFullWidthSumsExhaustively) {
    setUpPlainMachine();
    for (int a = 0; a < 256; ++a)
        for (int m = 0; m < 256; ++m)
            for (int k = 0; k < 2; ++k)
                for (int op = 0; op < 4; ++op) {
                    const bool withCarry = op == 1 || op == 3;
                    const int kk = withCarry ? k : 0;
                    const std::uint8_t ccIn =
                        static_cast<std::uint8_t>(0xC0 | (k ? 0x01 : 0x00) | (op >= 2 ? 0x20 : 0));
                    cpu.cc = ccIn;
                    int r, h, v, c;
                    std::uint8_t got;
                    if (op < 2) {
                        got = op == 0 ? opAdd(cpu, a, m) : opAdc(cpu, a, m);
                        r = (a + m + kk) % 256;
                        h = (a & 0x0F) + (m & 0x0F) + kk > 0x0F;
                        const int carry8 = (a + m + kk) > 0xFF;
                        v = ((a >> 7) ^ (m >> 7) ^ (r >> 7) ^ carry8) & 1;
                        c = carry8;
                    } else {
                        got = op == 2 ? opSub(cpu, a, m) : opSbc(cpu, a, m);
                        r = (a - m - kk + 512) % 256;
                        h = 1; // unchanged: it was set in ccIn
                        const int borrow8 = a < m + kk;
                        v = ((a >> 7) ^ (m >> 7) ^ (r >> 7) ^ borrow8) & 1;
                        c = borrow8;
                    }
                    const int n = r >> 7, z = r == 0;
                    const int expected = 0xC0 | h << 5 | n << 3 | z << 2 | v << 1 | c;
                    if (got != r || cpu.cc != expected) {
                        ADD_FAILURE() << "op " << op << " a " << hex(a) << " m " << hex(m) << " k " << k
                                      << ": got " << hex(got) << " cc " << hex(cpu.cc) << ", expected "
                                      << hex(r) << " cc " << hex(expected);
                        return;
                    }
                }
}

// ROR and ROL over every operand and carry in, against the bit rules: the carry in enters
// at one end, the bit leaving at the other is C, V = N XOR C; H, I and bits 7-6 kept.
TEST(CpuArithmetic, RotatesMatchTheirBitRulesExhaustively) {
    setUpPlainMachine();
    for (int m = 0; m < 256; ++m)
        for (int k = 0; k < 2; ++k)
            for (const bool right : {true, false}) {
                const std::uint8_t ccIn = static_cast<std::uint8_t>(0xF0 | k);
                cpu.cc = ccIn;
                const std::uint8_t got = right ? opRor(cpu, static_cast<std::uint8_t>(m))
                                               : opRol(cpu, static_cast<std::uint8_t>(m));
                const int r = right ? (m >> 1) | (k << 7) : ((m << 1) | k) & 0xFF;
                const int c = right ? m & 1 : m >> 7;
                const int n = r >> 7, z = r == 0, v = n ^ c;
                const int expected = 0xF0 | n << 3 | z << 2 | v << 1 | c;
                if (got != r || cpu.cc != expected) {
                    ADD_FAILURE() << (right ? "ROR " : "ROL ") << hex(m) << " carry " << k << ": got "
                                  << hex(got) << " cc " << hex(cpu.cc) << ", expected " << hex(r) << " cc "
                                  << hex(expected);
                    return;
                }
            }
}

TEST(CpuArithmetic, TapThenTpaKeepsBitsAsLoaded) {
    setUpPlainMachine();
    memory.memoryImage[0x1000] = 0x06; // TAP
    memory.memoryImage[0x1001] = 0x07; // TPA
    cpu.a = 0x00;
    cpu.cc = 0xFF;
    ASSERT_EQ(executeInstruction(), 2);
    EXPECT_EQ(hex(cpu.cc), "$00");
    cpu.a = 0x5A;
    ASSERT_EQ(executeInstruction(), 2);
    EXPECT_EQ(hex(cpu.a), "$00");
}

TEST(CpuArithmetic, PushAtZeroWrapsStackPointer) {
    setUpPlainMachine();
    cpu.s = 0x0000;
    pushByte(cpu, 0x5A);
    EXPECT_EQ(hex(memory.memoryImage[0x0000]), "$5A");
    EXPECT_EQ(cpu.s, 0xFFFF);
    EXPECT_EQ(pullByte(cpu), 0x5A);
    EXPECT_EQ(cpu.s, 0x0000);
}

TEST(CpuArithmetic, WordPushIsLowByteFirstAndWordReadsAreBigEndian) {
    setUpPlainMachine();
    cpu.s = 0x4FFF;
    pushWord(cpu, 0x1234);
    EXPECT_EQ(memory.memoryImage[0x4FFF], 0x34);
    EXPECT_EQ(memory.memoryImage[0x4FFE], 0x12);
    EXPECT_EQ(cpu.s, 0x4FFD);
    EXPECT_EQ(readWord(0x4FFE), 0x1234);
    EXPECT_EQ(pullWord(cpu), 0x1234);
    EXPECT_EQ(cpu.s, 0x4FFF);
    memory.basicRom[0x1FFF] = 0xAB; // $FFFF
    memory.memoryImage[0x0000] = 0xCD;
    EXPECT_EQ(readWord(0xFFFF), 0xABCD); // the second byte's address wraps
}

} // namespace
