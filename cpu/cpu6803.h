// The 6803 processor's registers and its arithmetic and logic operations with their exact
// condition-code rules. The executor (executor.cpp) decodes opcodes and calls these.
//
//   CC bits: $20 H half carry, $10 I interrupt mask, $08 N, $04 Z, $02 V, $01 C;
//   bits $80 and $40 are kept as loaded by TAP and RTI.
//
// The operations are inline so that the executor's switch compiles into straight-line flag
// arithmetic: each one clears exactly the flags its instruction changes and ORs in
// the new values, computed from the carry/borrow vector (a XOR m XOR result) without branches.
#pragma once
#include "cpu/bus.h"
#include <array>
#include <cstdint>

struct Cpu6803 {
    std::uint8_t a;   // accumulator A (high byte of D)
    std::uint8_t b;   // accumulator B (low byte of D)
    std::uint16_t x;  // index register
    std::uint16_t s;  // stack pointer, points at the next free byte
    std::uint16_t pc; // program counter
    std::uint8_t cc;  // condition codes
    bool operator==(const Cpu6803&) const = default;
};
extern Cpu6803 cpu;

struct StateStream;
// Saves or restores the six registers (cpu/state_stream.h).
void streamCpuState(StateStream& stream);

namespace ccBit {
constexpr std::uint8_t h = 0x20, i = 0x10, n = 0x08, z = 0x04, v = 0x02, c = 0x01;
}

inline std::uint16_t registerD(Cpu6803& cpu) {
    return static_cast<std::uint16_t>(cpu.a << 8 | cpu.b);
}
inline void setRegisterD(Cpu6803& cpu, std::uint16_t d) {
    cpu.a = static_cast<std::uint8_t>(d >> 8);
    cpu.b = static_cast<std::uint8_t>(d);
}

inline std::uint16_t readWord(std::uint16_t address) {
    return static_cast<std::uint16_t>(readByte(address) << 8 |
                                      readByte(static_cast<std::uint16_t>(address + 1)));
}
inline void pushByte(Cpu6803& cpu, std::uint8_t value) {
    writeByte(cpu.s, value);
    cpu.s = static_cast<std::uint16_t>(cpu.s - 1);
}
inline std::uint8_t pullByte(Cpu6803& cpu) {
    cpu.s = static_cast<std::uint16_t>(cpu.s + 1);
    return readByte(cpu.s);
}
inline void pushWord(Cpu6803& cpu, std::uint16_t value) {
    pushByte(cpu, static_cast<std::uint8_t>(value));
    pushByte(cpu, static_cast<std::uint8_t>(value >> 8));
}
inline std::uint16_t pullWord(Cpu6803& cpu) {
    std::uint16_t high = pullByte(cpu);
    return static_cast<std::uint16_t>(high << 8 | pullByte(cpu));
}

// Pushes PC, X, A, B and CC, seven bytes, as interrupt entry and SWI do (RTI pulls them back).
inline void stackState(Cpu6803& cpu) {
    pushWord(cpu, cpu.pc);
    pushWord(cpu, cpu.x);
    pushByte(cpu, cpu.a);
    pushByte(cpu, cpu.b);
    pushByte(cpu, cpu.cc);
}

namespace cpuFlags {
using namespace ccBit;
// N and Z of every byte value: one load instead of a shift, a test and a set per instruction.
constexpr auto nzOfByte = [] {
    std::array<std::uint8_t, 256> table{};
    for (unsigned r = 0; r < 256; ++r)
        table[r] = static_cast<std::uint8_t>(((r >> 4) & n) | (static_cast<unsigned>(r == 0) << 2));
    return table;
}();
// N from bit 7, Z from r = 0.
inline unsigned nz8(unsigned r) {
    return nzOfByte[r & 0xFF];
}
// N from bit 15, Z from R = 0.
inline unsigned nz16(unsigned r) {
    return ((r >> 12) & n) | (static_cast<unsigned>((r & 0xFFFF) == 0) << 2);
}
// Replaces the flags of `mask` in CC by `flags` (which holds only bits of `mask`).
inline void setFlags(Cpu6803& cpu, unsigned mask, unsigned flags) {
    cpu.cc = static_cast<std::uint8_t>((cpu.cc & ~mask) | flags);
}
// carries = a XOR m XOR (unbounded sum or difference): bit 4 is the carry into bit 4 (H),
// bit 7 the carry into bit 7, bit 8 the carry or borrow out of bit 7 (C). V = bit 7 XOR bit 8.
// V and C for each value of carries bits 7 and 8 (index bit 0 and bit 1).
constexpr std::array<std::uint8_t, 4> vcOfCarryBits = {0, v, v | c, c};
constexpr unsigned vc8(unsigned carries) {
    return vcOfCarryBits[(carries >> 7) & 3];
}
inline unsigned vc16(unsigned carries) {
    return (((carries >> 14) ^ (carries >> 15)) & v) | ((carries >> 16) & c);
}
// H V C of an 8-bit addition from carries bits 4 to 8 (index carries >> 4, 5 bits): one load
// instead of the shifts and masks, for the additions the FP routines chain all the time.
constexpr auto hvcOfAddition = [] {
    std::array<std::uint8_t, 32> table{};
    for (unsigned bits = 0; bits < 32; ++bits)
        table[bits] = static_cast<std::uint8_t>(((bits & 1) << 5) | vc8(bits << 4));
    return table;
}();
inline unsigned hvcAdd8(unsigned carries) {
    return hvcOfAddition[(carries >> 4) & 0x1F];
}
// N Z V C of the shifts and rotates (V = N XOR C) for each new carry bit cOut (the table's
// half) and result r; a table, since the FP routines of the BASIC ROM rotate all the time.
constexpr auto shiftFlagsOf = [] {
    std::array<std::uint8_t, 512> table{};
    for (unsigned cOut = 0; cOut < 2; ++cOut)
        for (unsigned r = 0; r < 256; ++r)
            table[cOut << 8 | r] =
                static_cast<std::uint8_t>(nzOfByte[r] | ((((r >> 7) & 1) ^ cOut) << 1) | cOut);
    return table;
}();
inline unsigned shiftFlags(unsigned r, unsigned cOut) {
    return shiftFlagsOf[(cOut & 1) << 8 | (r & 0xFF)];
}
// The rotates through C: result and flags of operand m for both carries in, the carry in 0
// in the low half, 1 in the high half; each half holds the flags in its high byte and the
// result in its low one. The load depends on m alone and the carry in only picks a half by
// a shift, so a row of rotates (the FP routines' many-byte shifts) does not wait on one
// load after another through C.
constexpr std::array<std::uint32_t, 256> rotateTableOf(bool left) {
    std::array<std::uint32_t, 256> table{};
    for (unsigned cIn = 0; cIn < 2; ++cIn)
        for (unsigned m = 0; m < 256; ++m) {
            const unsigned r = left ? ((m << 1) | cIn) & 0xFF : (m >> 1) | (cIn << 7);
            const unsigned cOut = left ? m >> 7 : m & 1;
            table[m] |= static_cast<std::uint32_t>(shiftFlagsOf[cOut << 8 | r] << 8 | r) << (16 * cIn);
        }
    return table;
}
constexpr auto rotateRightOf = rotateTableOf(false);
constexpr auto rotateLeftOf = rotateTableOf(true);
inline unsigned rotated(const std::array<std::uint32_t, 256>& table, unsigned cIn, std::uint8_t m) {
    return (table[m] >> (cIn << 4)) & 0xFFFF;
}
} // namespace cpuFlags

// Eight-bit operations: operands a (register) and m (memory or immediate); each sets CC
// and returns the result where there is one.
inline std::uint8_t opAdd(Cpu6803& cpu, std::uint8_t a, std::uint8_t m) {
    using namespace cpuFlags;
    const unsigned sum = static_cast<unsigned>(a) + m;
    setFlags(cpu, h | n | z | v | c, nz8(sum) | hvcAdd8(a ^ m ^ sum));
    return static_cast<std::uint8_t>(sum);
}
inline std::uint8_t opAdc(Cpu6803& cpu, std::uint8_t a, std::uint8_t m) {
    using namespace cpuFlags;
    const unsigned sum = static_cast<unsigned>(a) + m + (cpu.cc & c);
    setFlags(cpu, h | n | z | v | c, nz8(sum) | hvcAdd8(a ^ m ^ sum));
    return static_cast<std::uint8_t>(sum);
}
inline std::uint8_t opSub(Cpu6803& cpu, std::uint8_t a, std::uint8_t m) {
    using namespace cpuFlags;
    const unsigned difference = static_cast<unsigned>(a) - m; // bit 8 set exactly when a < m
    setFlags(cpu, n | z | v | c, nz8(difference) | vc8(a ^ m ^ difference));
    return static_cast<std::uint8_t>(difference);
}
inline std::uint8_t opSbc(Cpu6803& cpu, std::uint8_t a, std::uint8_t m) {
    using namespace cpuFlags;
    const unsigned difference = static_cast<unsigned>(a) - m - (cpu.cc & c);
    setFlags(cpu, n | z | v | c, nz8(difference) | vc8(a ^ m ^ difference));
    return static_cast<std::uint8_t>(difference);
}
inline void opCmp(Cpu6803& cpu, std::uint8_t a, std::uint8_t m) {
    static_cast<void>(opSub(cpu, a, m));
}
// Load, and the flags of a store: N, Z from the value, V = 0, C kept.
inline std::uint8_t opLoad(Cpu6803& cpu, std::uint8_t m) {
    using namespace cpuFlags;
    setFlags(cpu, n | z | v, nz8(m));
    return m;
}
inline std::uint8_t opAnd(Cpu6803& cpu, std::uint8_t a, std::uint8_t m) {
    return opLoad(cpu, a & m);
}
inline std::uint8_t opOra(Cpu6803& cpu, std::uint8_t a, std::uint8_t m) {
    return opLoad(cpu, a | m);
}
inline std::uint8_t opEor(Cpu6803& cpu, std::uint8_t a, std::uint8_t m) {
    return opLoad(cpu, a ^ m);
}
inline void opBit(Cpu6803& cpu, std::uint8_t a, std::uint8_t m) {
    static_cast<void>(opLoad(cpu, a & m));
}
inline std::uint8_t opClr(Cpu6803& cpu) {
    using namespace cpuFlags;
    setFlags(cpu, n | z | v | c, z);
    return 0;
}
inline void opTst(Cpu6803& cpu, std::uint8_t m) {
    using namespace cpuFlags;
    setFlags(cpu, n | z | v | c, nz8(m));
}
inline std::uint8_t opNeg(Cpu6803& cpu, std::uint8_t m) {
    using namespace cpuFlags;
    const unsigned r = (0u - m) & 0xFF;
    setFlags(cpu, n | z | v | c,
             nz8(r) | (static_cast<unsigned>(m == 0x80) << 1) | static_cast<unsigned>(m != 0));
    return static_cast<std::uint8_t>(r);
}
inline std::uint8_t opCom(Cpu6803& cpu, std::uint8_t m) {
    using namespace cpuFlags;
    const unsigned r = ~m & 0xFFu;
    setFlags(cpu, n | z | v | c, nz8(r) | c);
    return static_cast<std::uint8_t>(r);
}
inline std::uint8_t opInc(Cpu6803& cpu, std::uint8_t m) {
    using namespace cpuFlags;
    const unsigned r = (m + 1u) & 0xFF;
    setFlags(cpu, n | z | v, nz8(r) | (static_cast<unsigned>(m == 0x7F) << 1));
    return static_cast<std::uint8_t>(r);
}
inline std::uint8_t opDec(Cpu6803& cpu, std::uint8_t m) {
    using namespace cpuFlags;
    const unsigned r = (m - 1u) & 0xFF;
    setFlags(cpu, n | z | v, nz8(r) | (static_cast<unsigned>(m == 0x80) << 1));
    return static_cast<std::uint8_t>(r);
}
inline std::uint8_t opAsl(Cpu6803& cpu, std::uint8_t m) {
    using namespace cpuFlags;
    const unsigned r = (m << 1) & 0xFF;
    setFlags(cpu, n | z | v | c, shiftFlags(r, m >> 7));
    return static_cast<std::uint8_t>(r);
}
inline std::uint8_t opAsr(Cpu6803& cpu, std::uint8_t m) {
    using namespace cpuFlags;
    const unsigned r = (m >> 1) | (m & 0x80);
    setFlags(cpu, n | z | v | c, shiftFlags(r, m & 1));
    return static_cast<std::uint8_t>(r);
}
inline std::uint8_t opLsr(Cpu6803& cpu, std::uint8_t m) {
    using namespace cpuFlags;
    const unsigned r = m >> 1; // N = 0, so V = C
    setFlags(cpu, n | z | v | c, shiftFlags(r, m & 1));
    return static_cast<std::uint8_t>(r);
}
inline std::uint8_t opRol(Cpu6803& cpu, std::uint8_t m) {
    using namespace cpuFlags;
    const unsigned both = rotated(rotateLeftOf, cpu.cc & c, m);
    setFlags(cpu, n | z | v | c, both >> 8);
    return static_cast<std::uint8_t>(both);
}
inline std::uint8_t opRor(Cpu6803& cpu, std::uint8_t m) {
    using namespace cpuFlags;
    const unsigned both = rotated(rotateRightOf, cpu.cc & c, m);
    setFlags(cpu, n | z | v | c, both >> 8);
    return static_cast<std::uint8_t>(both);
}
// Decimal adjust of A after an addition.
inline void opDaa(Cpu6803& cpu) {
    using namespace cpuFlags;
    unsigned t = cpu.a;
    if ((cpu.cc & h) || (t & 0x0F) > 9) t += 6;
    if ((cpu.cc & c) || (t & 0xF0) > 0x90) t += 0x60;
    cpu.a = static_cast<std::uint8_t>(t);
    const unsigned carry = (cpu.cc & c) | static_cast<unsigned>(t > 0xFF);
    setFlags(cpu, n | z | v | c, shiftFlags(cpu.a, carry));
}
// D = A * B; only C changes, to bit 7 of the product.
inline void opMul(Cpu6803& cpu) {
    const unsigned product = static_cast<unsigned>(cpu.a) * cpu.b;
    setRegisterD(cpu, static_cast<std::uint16_t>(product));
    cpuFlags::setFlags(cpu, ccBit::c, (product >> 7) & ccBit::c);
}

// Sixteen-bit operations. H is never changed.
inline void opAddd(Cpu6803& cpu, std::uint16_t m) {
    using namespace cpuFlags;
    const unsigned d = registerD(cpu);
    const unsigned sum = d + m;
    setRegisterD(cpu, static_cast<std::uint16_t>(sum));
    setFlags(cpu, n | z | v | c, nz16(sum) | vc16(d ^ m ^ sum));
}
inline void opSubd(Cpu6803& cpu, std::uint16_t m) {
    using namespace cpuFlags;
    const unsigned d = registerD(cpu);
    const unsigned difference = d - m;
    setRegisterD(cpu, static_cast<std::uint16_t>(difference));
    setFlags(cpu, n | z | v | c, nz16(difference) | vc16(d ^ m ^ difference));
}
inline void opCpx(Cpu6803& cpu, std::uint16_t m) {
    using namespace cpuFlags;
    const unsigned x = cpu.x;
    const unsigned difference = x - m;
    setFlags(cpu, n | z | v | c, nz16(difference) | vc16(x ^ m ^ difference));
}
// 16-bit load, and the flags of a 16-bit store: N, Z from the value, V = 0, C kept.
inline std::uint16_t opLoad16(Cpu6803& cpu, std::uint16_t m) {
    using namespace cpuFlags;
    setFlags(cpu, n | z | v, nz16(m));
    return m;
}
inline void opAsld(Cpu6803& cpu) {
    using namespace cpuFlags;
    const unsigned d = registerD(cpu);
    const unsigned r = (d << 1) & 0xFFFF;
    const unsigned carry = d >> 15;
    setRegisterD(cpu, static_cast<std::uint16_t>(r));
    setFlags(cpu, n | z | v | c, nz16(r) | ((((r >> 15) ^ carry) & 1) << 1) | carry);
}
inline void opLsrd(Cpu6803& cpu) {
    using namespace cpuFlags;
    const unsigned d = registerD(cpu);
    const unsigned r = d >> 1;
    const unsigned carry = d & 1; // N = 0, so V = C
    setRegisterD(cpu, static_cast<std::uint16_t>(r));
    setFlags(cpu, n | z | v | c, nz16(r) | (carry << 1) | carry);
}
inline void opInx(Cpu6803& cpu) {
    cpu.x = static_cast<std::uint16_t>(cpu.x + 1);
    cpuFlags::setFlags(cpu, ccBit::z, static_cast<unsigned>(cpu.x == 0) << 2);
}
inline void opDex(Cpu6803& cpu) {
    cpu.x = static_cast<std::uint16_t>(cpu.x - 1);
    cpuFlags::setFlags(cpu, ccBit::z, static_cast<unsigned>(cpu.x == 0) << 2);
}
