// The 6803 instruction executor: one switch over the 256 opcodes. Each case forms its
// operand by its addressing mode, calls the inline operation of cpu6803.h and returns
// the instruction's cycles. The switch is a template over where the operand bytes come
// from (readByte, or the slice's fetch page; see BusOperands), so it is written once.
//
// The operand address by high nibble ($6/$A/$E indexed, $7/$B/$F extended, $9/$D direct,
// formed for every opcode of those columns, defined or not) is formed inside each case
// rather than by a separate switch before the dispatch: the reads and PC advances are the
// same, but the processor takes one indirect jump per instruction instead of two. The undefined opcodes of
// those columns ($61 ... $7B) read their address bytes too.
#include "core/executor.h"
#include "core/cpu6803.h"
#include "core/interrupts.h"
#include <algorithm>

namespace {

using M = OperandMode;
constexpr M inh = M::inherent, im8 = M::immediate8, im16 = M::immediate16, dir = M::direct, idx = M::indexed,
            ext = M::extended, rel = M::relative;
constexpr OpcodeInfo und{"????", 1, 0, inh};

// Where the bytes after the opcode come from. BusOperands reads them through readByte, as
// every other read; PageOperands takes them straight from the bytes of a plain page (the
// slice's fetch pages, whose following page is plain and stored right after, so that an
// instruction at the end of the page reads on into it). Both advance PC the same way, so
// the executor's cases are written once for both.
//
// delayLoopTurns serves the DEX case: see PageOperands.
struct BusOperands {
    std::uint8_t next(Cpu6803& cpu) {
        const std::uint8_t value = readByte(cpu.pc);
        cpu.pc = static_cast<std::uint16_t>(cpu.pc + 1);
        return value;
    }
    static int delayLoopTurns(const Cpu6803&) { return 0; }
};
// The slice also says how many cycles remain before its next stop (an event or the end of
// its budget), so that a delay loop can run many turns in one step. `DEX; BNE *-1` (the
// MC-10 ROM's wait at its prompt, among others) touches nothing but X, the Z flag and PC, so its turns that
// leave X non-zero and end before the stop have a result known in advance: X less the turns, Z clear, PC back
// at the DEX, 6 cycles a turn. Taking them together gives exactly the state, cycle count and event times of
// running them one by one; the last turn (X reaching zero) and the turns across the stop run one by one.
struct PageOperands {
    const std::uint8_t* bytes; // the byte at PC
    int cyclesToStop;          // the slice's countdown before this instruction
    std::uint8_t next(Cpu6803& cpu) {
        cpu.pc = static_cast<std::uint16_t>(cpu.pc + 1);
        return *bytes++;
    }
    // Called at a DEX, bytes past its opcode: the whole turns to take at once, or 0.
    int delayLoopTurns(const Cpu6803& cpu) const {
        constexpr int cyclesPerTurn = 6;
        if (bytes[0] != 0x26 || bytes[1] != 0xFD || cyclesToStop <= cyclesPerTurn) return 0;
        const int turnsLeavingXNonZero = (cpu.x - 1) & 0xFFFF; // X = 0 wraps: 65535 of them
        return std::min(turnsLeavingXNonZero, (cyclesToStop - 1) / cyclesPerTurn);
    }
};

template <class In> inline std::uint8_t fetchByte(Cpu6803& cpu, In& in) {
    return in.next(cpu);
}
template <class In> inline std::uint16_t fetchWord(Cpu6803& cpu, In& in) {
    const std::uint8_t high = in.next(cpu);
    return static_cast<std::uint16_t>(high << 8 | in.next(cpu));
}
template <class In> inline std::uint8_t direct(Cpu6803& cpu, In& in) {
    return fetchByte(cpu, in);
}
template <class In> inline std::uint16_t indexed(Cpu6803& cpu, In& in) {
    return static_cast<std::uint16_t>(fetchByte(cpu, in) + cpu.x);
}
template <class In> inline std::uint16_t extended(Cpu6803& cpu, In& in) {
    return fetchWord(cpu, in);
}

// A 16-bit memory result: high byte at the address, low byte at the address + 1.
inline void writeWord(std::uint16_t address, std::uint16_t value) {
    writeByte(address, static_cast<std::uint8_t>(value >> 8));
    writeByte(static_cast<std::uint16_t>(address + 1), static_cast<std::uint8_t>(value));
}

// The same on page 0 for the direct mode; the second byte of $FF is $0100.
inline std::uint16_t readLowPageWord(std::uint8_t address) {
    const std::uint8_t high = readLowPageByte(address);
    const std::uint8_t low =
        address == 0xFF ? readByte(0x100) : readLowPageByte(static_cast<std::uint8_t>(address + 1));
    return static_cast<std::uint16_t>(high << 8 | low);
}
inline void writeLowPageWord(std::uint8_t address, std::uint16_t value) {
    writeLowPageByte(address, static_cast<std::uint8_t>(value >> 8));
    if (address == 0xFF)
        writeByte(0x100, static_cast<std::uint8_t>(value));
    else
        writeLowPageByte(static_cast<std::uint8_t>(address + 1), static_cast<std::uint8_t>(value));
}

// Read-modify-write of one memory byte. Plain RAM for writes is plain for reads too (its
// range starts at or above the reads' and ends at ramTop), so one test serves both there.
template <std::uint8_t (*operation)(Cpu6803&, std::uint8_t)>
inline void modify(Cpu6803& cpu, std::uint16_t address) {
    if (address <= memory.ramTop && address >= memory.plainWritesFrom) {
        std::uint8_t& m = memory.memoryImage[address];
        m = operation(cpu, m);
        return;
    }
    writeByte(address, operation(cpu, readByte(address)));
}

// Relative branch: the offset byte is always consumed; the offset is added only if taken.
template <class In> inline void branchIf(Cpu6803& cpu, In& in, bool taken) {
    const int offset = static_cast<std::int8_t>(fetchByte(cpu, in));
    cpu.pc = static_cast<std::uint16_t>(cpu.pc + (taken ? offset : 0));
}
inline unsigned flagC(Cpu6803& cpu) {
    return cpu.cc & ccBit::c;
}
inline unsigned flagZ(Cpu6803& cpu) {
    return (cpu.cc >> 2) & 1;
}
inline unsigned flagV(Cpu6803& cpu) {
    return (cpu.cc >> 1) & 1;
}
inline unsigned flagN(Cpu6803& cpu) {
    return (cpu.cc >> 3) & 1;
}
inline unsigned nXorV(Cpu6803& cpu) {
    return flagN(cpu) ^ flagV(cpu);
}

inline void subroutineCall(Cpu6803& cpu, std::uint16_t target) {
    pushWord(cpu, cpu.pc);
    cpu.pc = target;
}

} // namespace

// clang-format off
const std::array<OpcodeInfo, 256> opcodeTable = {{
    // $00
    und, {"NOP", 1, 2, inh}, und, und, {"LSRD", 1, 3, inh}, {"ASLD", 1, 3, inh}, {"TAP", 1, 2, inh}, {"TPA", 1, 2, inh},
    {"INX", 1, 3, inh}, {"DEX", 1, 3, inh}, {"CLV", 1, 2, inh}, {"SEV", 1, 2, inh},
    {"CLC", 1, 2, inh}, {"SEC", 1, 2, inh}, {"CLI", 1, 2, inh}, {"SEI", 1, 2, inh},
    // $10
    {"SBA", 1, 2, inh}, {"CBA", 1, 2, inh}, und, und, und, und, {"TAB", 1, 2, inh}, {"TBA", 1, 2, inh},
    und, {"DAA", 1, 2, inh}, und, {"ABA", 1, 2, inh}, und, und, und, und,
    // $20
    {"BRA", 2, 3, rel}, {"BRN", 2, 3, rel}, {"BHI", 2, 3, rel}, {"BLS", 2, 3, rel},
    {"BCC", 2, 3, rel}, {"BCS", 2, 3, rel}, {"BNE", 2, 3, rel}, {"BEQ", 2, 3, rel},
    {"BVC", 2, 3, rel}, {"BVS", 2, 3, rel}, {"BPL", 2, 3, rel}, {"BMI", 2, 3, rel},
    {"BGE", 2, 3, rel}, {"BLT", 2, 3, rel}, {"BGT", 2, 3, rel}, {"BLE", 2, 3, rel},
    // $30
    {"TSX", 1, 3, inh}, {"INS", 1, 3, inh}, {"PULA", 1, 4, inh}, {"PULB", 1, 4, inh},
    {"DES", 1, 3, inh}, {"TXS", 1, 3, inh}, {"PSHA", 1, 3, inh}, {"PSHB", 1, 3, inh},
    {"PULX", 1, 5, inh}, {"RTS", 1, 5, inh}, {"ABX", 1, 3, inh}, {"RTI", 1, 10, inh},
    {"PSHX", 1, 4, inh}, {"MUL", 1, 10, inh}, {"WAI", 1, 9, inh}, {"SWI", 1, 12, inh},
    // $40
    {"NEGA", 1, 2, inh}, und, und, {"COMA", 1, 2, inh}, {"LSRA", 1, 2, inh}, und, {"RORA", 1, 2, inh}, {"ASRA", 1, 2, inh},
    {"ASLA", 1, 2, inh}, {"ROLA", 1, 2, inh}, {"DECA", 1, 2, inh}, und,
    {"INCA", 1, 2, inh}, {"TSTA", 1, 2, inh}, und, {"CLRA", 1, 2, inh},
    // $50
    {"NEGB", 1, 2, inh}, und, und, {"COMB", 1, 2, inh}, {"LSRB", 1, 2, inh}, und, {"RORB", 1, 2, inh}, {"ASRB", 1, 2, inh},
    {"ASLB", 1, 2, inh}, {"ROLB", 1, 2, inh}, {"DECB", 1, 2, inh}, und,
    {"INCB", 1, 2, inh}, {"TSTB", 1, 2, inh}, und, {"CLRB", 1, 2, inh},
    // $60
    {"NEG", 2, 6, idx}, und, und, {"COM", 2, 6, idx}, {"LSR", 2, 6, idx}, und, {"ROR", 2, 6, idx}, {"ASR", 2, 6, idx},
    {"ASL", 2, 6, idx}, {"ROL", 2, 6, idx}, {"DEC", 2, 6, idx}, und,
    {"INC", 2, 6, idx}, {"TST", 2, 6, idx}, {"JMP", 2, 3, idx}, {"CLR", 2, 6, idx},
    // $70
    {"NEG", 3, 6, ext}, und, und, {"COM", 3, 6, ext}, {"LSR", 3, 6, ext}, und, {"ROR", 3, 6, ext}, {"ASR", 3, 6, ext},
    {"ASL", 3, 6, ext}, {"ROL", 3, 6, ext}, {"DEC", 3, 6, ext}, und,
    {"INC", 3, 6, ext}, {"TST", 3, 6, ext}, {"JMP", 3, 3, ext}, {"CLR", 3, 6, ext},
    // $80
    {"SUBA", 2, 2, im8}, {"CMPA", 2, 2, im8}, {"SBCA", 2, 2, im8}, {"SUBD", 3, 4, im16},
    {"ANDA", 2, 2, im8}, {"BITA", 2, 2, im8}, {"LDAA", 2, 2, im8}, und,
    {"EORA", 2, 2, im8}, {"ADCA", 2, 2, im8}, {"ORAA", 2, 2, im8}, {"ADDA", 2, 2, im8},
    {"CPX", 3, 4, im16}, {"BSR", 2, 6, rel}, {"LDS", 3, 3, im16}, und,
    // $90
    {"SUBA", 2, 3, dir}, {"CMPA", 2, 3, dir}, {"SBCA", 2, 3, dir}, {"SUBD", 2, 5, dir},
    {"ANDA", 2, 3, dir}, {"BITA", 2, 3, dir}, {"LDAA", 2, 3, dir}, {"STAA", 2, 3, dir},
    {"EORA", 2, 3, dir}, {"ADCA", 2, 3, dir}, {"ORAA", 2, 3, dir}, {"ADDA", 2, 3, dir},
    {"CPX", 2, 5, dir}, {"JSR", 2, 5, dir}, {"LDS", 2, 4, dir}, {"STS", 2, 4, dir},
    // $A0
    {"SUBA", 2, 4, idx}, {"CMPA", 2, 4, idx}, {"SBCA", 2, 4, idx}, {"SUBD", 2, 6, idx},
    {"ANDA", 2, 4, idx}, {"BITA", 2, 4, idx}, {"LDAA", 2, 4, idx}, {"STAA", 2, 4, idx},
    {"EORA", 2, 4, idx}, {"ADCA", 2, 4, idx}, {"ORAA", 2, 4, idx}, {"ADDA", 2, 4, idx},
    {"CPX", 2, 6, idx}, {"JSR", 2, 6, idx}, {"LDS", 2, 5, idx}, {"STS", 2, 5, idx},
    // $B0
    {"SUBA", 3, 4, ext}, {"CMPA", 3, 4, ext}, {"SBCA", 3, 4, ext}, {"SUBD", 3, 6, ext},
    {"ANDA", 3, 4, ext}, {"BITA", 3, 4, ext}, {"LDAA", 3, 4, ext}, {"STAA", 3, 4, ext},
    {"EORA", 3, 4, ext}, {"ADCA", 3, 4, ext}, {"ORAA", 3, 4, ext}, {"ADDA", 3, 4, ext},
    {"CPX", 3, 6, ext}, {"JSR", 3, 6, ext}, {"LDS", 3, 5, ext}, {"STS", 3, 5, ext},
    // $C0
    {"SUBB", 2, 2, im8}, {"CMPB", 2, 2, im8}, {"SBCB", 2, 2, im8}, {"ADDD", 3, 4, im16},
    {"ANDB", 2, 2, im8}, {"BITB", 2, 2, im8}, {"LDAB", 2, 2, im8}, und,
    {"EORB", 2, 2, im8}, {"ADCB", 2, 2, im8}, {"ORAB", 2, 2, im8}, {"ADDB", 2, 2, im8},
    {"LDD", 3, 3, im16}, und, {"LDX", 3, 3, im16}, und,
    // $D0
    {"SUBB", 2, 3, dir}, {"CMPB", 2, 3, dir}, {"SBCB", 2, 3, dir}, {"ADDD", 2, 5, dir},
    {"ANDB", 2, 3, dir}, {"BITB", 2, 3, dir}, {"LDAB", 2, 3, dir}, {"STAB", 2, 3, dir},
    {"EORB", 2, 3, dir}, {"ADCB", 2, 3, dir}, {"ORAB", 2, 3, dir}, {"ADDB", 2, 3, dir},
    {"LDD", 2, 4, dir}, {"STD", 2, 4, dir}, {"LDX", 2, 4, dir}, {"STX", 2, 4, dir},
    // $E0
    {"SUBB", 2, 4, idx}, {"CMPB", 2, 4, idx}, {"SBCB", 2, 4, idx}, {"ADDD", 2, 6, idx},
    {"ANDB", 2, 4, idx}, {"BITB", 2, 4, idx}, {"LDAB", 2, 4, idx}, {"STAB", 2, 4, idx},
    {"EORB", 2, 4, idx}, {"ADCB", 2, 4, idx}, {"ORAB", 2, 4, idx}, {"ADDB", 2, 4, idx},
    {"LDD", 2, 5, idx}, {"STD", 2, 5, idx}, {"LDX", 2, 5, idx}, {"STX", 2, 5, idx},
    // $F0
    {"SUBB", 3, 4, ext}, {"CMPB", 3, 4, ext}, {"SBCB", 3, 4, ext}, {"ADDD", 3, 6, ext},
    {"ANDB", 3, 4, ext}, {"BITB", 3, 4, ext}, {"LDAB", 3, 4, ext}, {"STAB", 3, 4, ext},
    {"EORB", 3, 4, ext}, {"ADCB", 3, 4, ext}, {"ORAB", 3, 4, ext}, {"ADDB", 3, 4, ext},
    {"LDD", 3, 5, ext}, {"STD", 3, 5, ext}, {"LDX", 3, 5, ext}, {"STX", 3, 5, ext},
}};
// clang-format on

// flatten: inline every helper, operation and readByte/writeByte fast path into the switch
// (the function is too large for the compiler's own inlining limits); only the decoded
// memory paths stay calls. About 1.6x faster than without.
template <class In> int executeWith(Cpu6803& cpu, std::uint8_t opcode, In& in) {
    using namespace ccBit;
    constexpr int undefined = -1;
    // clang-format off
    switch (opcode) {
    // (a) inherent, transfer, stack and branch opcodes
    case 0x00: return undefined;
    case 0x01: return 2;                                           // NOP
    case 0x02: case 0x03: return undefined;
    case 0x04: opLsrd(cpu); return 3;
    case 0x05: opAsld(cpu); return 3;
    case 0x06:                                                     // TAP: all eight bits
        cpu.cc = cpu.a;
        if (interruptControl.exactInterrupts && !(cpu.cc & i)) checkInterruptsAfterThisInstruction();
        return 2;
    case 0x07: cpu.a = cpu.cc; return 2;                           // TPA
    case 0x08: opInx(cpu); return 3;
    case 0x09:                                                     // DEX
        if (const int turns = in.delayLoopTurns(cpu)) {
            cpu.x = static_cast<std::uint16_t>(cpu.x - turns);
            cpu.cc &= static_cast<std::uint8_t>(~z);
            cpu.pc = static_cast<std::uint16_t>(cpu.pc - 1);
            return 6 * turns;
        }
        opDex(cpu);
        return 3;
    case 0x0A: cpu.cc &= static_cast<std::uint8_t>(~v); return 2;  // CLV
    case 0x0B: cpu.cc |= v; return 2;                              // SEV
    case 0x0C: cpu.cc &= static_cast<std::uint8_t>(~c); return 2;  // CLC
    case 0x0D: cpu.cc |= c; return 2;                              // SEC
    case 0x0E:                                                     // CLI
        cpu.cc &= static_cast<std::uint8_t>(~i);
        if (interruptControl.exactInterrupts) checkInterruptsAfterThisInstruction();
        return 2;
    case 0x0F: cpu.cc |= i; return 2;                              // SEI

    case 0x10: cpu.a = opSub(cpu, cpu.a, cpu.b); return 2;              // SBA
    case 0x11: opCmp(cpu, cpu.a, cpu.b); return 2;                      // CBA
    case 0x12: case 0x13: case 0x14: case 0x15: return undefined;
    case 0x16: cpu.b = opLoad(cpu, cpu.a); return 2;                    // TAB
    case 0x17: cpu.a = opLoad(cpu, cpu.b); return 2;                    // TBA
    case 0x18: return undefined;
    case 0x19: opDaa(cpu); return 2;
    case 0x1A: return undefined;
    case 0x1B: cpu.a = opAdd(cpu, cpu.a, cpu.b); return 2;              // ABA
    case 0x1C: case 0x1D: case 0x1E: case 0x1F: return undefined;

    case 0x20: branchIf(cpu, in, true); return 3;                           // BRA
    case 0x21: branchIf(cpu, in, false); return 3;                          // BRN
    case 0x22: branchIf(cpu, in, (flagC(cpu) | flagZ(cpu)) == 0); return 3;       // BHI
    case 0x23: branchIf(cpu, in, (flagC(cpu) | flagZ(cpu)) != 0); return 3;       // BLS
    case 0x24: branchIf(cpu, in, flagC(cpu) == 0); return 3;                   // BCC
    case 0x25: branchIf(cpu, in, flagC(cpu) != 0); return 3;                   // BCS
    case 0x26: branchIf(cpu, in, flagZ(cpu) == 0); return 3;                   // BNE
    case 0x27: branchIf(cpu, in, flagZ(cpu) != 0); return 3;                   // BEQ
    case 0x28: branchIf(cpu, in, flagV(cpu) == 0); return 3;                   // BVC
    case 0x29: branchIf(cpu, in, flagV(cpu) != 0); return 3;                   // BVS
    case 0x2A: branchIf(cpu, in, flagN(cpu) == 0); return 3;                   // BPL
    case 0x2B: branchIf(cpu, in, flagN(cpu) != 0); return 3;                   // BMI
    case 0x2C: branchIf(cpu, in, nXorV(cpu) == 0); return 3;                   // BGE
    case 0x2D: branchIf(cpu, in, nXorV(cpu) != 0); return 3;                   // BLT
    case 0x2E: branchIf(cpu, in, (flagZ(cpu) | nXorV(cpu)) == 0); return 3;       // BGT
    case 0x2F: branchIf(cpu, in, (flagZ(cpu) | nXorV(cpu)) != 0); return 3;       // BLE

    case 0x30: cpu.x = static_cast<std::uint16_t>(cpu.s + 1); return 3;   // TSX
    case 0x31: cpu.s = static_cast<std::uint16_t>(cpu.s + 1); return 3;   // INS
    case 0x32: cpu.a = pullByte(cpu); return 4;                              // PULA
    case 0x33: cpu.b = pullByte(cpu); return 4;                              // PULB
    case 0x34: cpu.s = static_cast<std::uint16_t>(cpu.s - 1); return 3;   // DES
    case 0x35: cpu.s = static_cast<std::uint16_t>(cpu.x - 1); return 3;   // TXS
    case 0x36: pushByte(cpu, cpu.a); return 3;                                 // PSHA
    case 0x37: pushByte(cpu, cpu.b); return 3;                                 // PSHB
    case 0x38: cpu.x = pullWord(cpu); return 5;                              // PULX
    case 0x39: cpu.pc = pullWord(cpu); return 5;                             // RTS
    case 0x3A: cpu.x = static_cast<std::uint16_t>(cpu.x + cpu.b); return 3; // ABX
    case 0x3B:                                                            // RTI
        cpu.cc = pullByte(cpu);
        cpu.b = pullByte(cpu);
        cpu.a = pullByte(cpu);
        cpu.x = pullWord(cpu);
        cpu.pc = pullWord(cpu);
        if (interruptControl.exactInterrupts && !(cpu.cc & i)) checkInterruptsAfterThisInstruction();
        return 10;
    case 0x3C: pushWord(cpu, cpu.x); return 4;                                 // PSHX
    case 0x3D: opMul(cpu); return 10;
    case 0x3E:                            // WAI: nothing else (exact mode: it waits, core/interrupts.h)
        if (interruptControl.exactInterrupts) return waitForInterrupt(cpu);
        return 9;
    case 0x3F:        // SWI: PC low, PC high, X low, X high, A, B, CC; CC kept (exact mode: I set)
        stackState(cpu);
        if (interruptControl.exactInterrupts) cpu.cc |= i;
        cpu.pc = readWord(0xFFFA);
        return 12;

    // (b) read-modify-write on A, on B, indexed, extended
    case 0x40: cpu.a = opNeg(cpu, cpu.a); return 2;
    case 0x41: case 0x42: return undefined;
    case 0x43: cpu.a = opCom(cpu, cpu.a); return 2;
    case 0x44: cpu.a = opLsr(cpu, cpu.a); return 2;
    case 0x45: return undefined;
    case 0x46: cpu.a = opRor(cpu, cpu.a); return 2;
    case 0x47: cpu.a = opAsr(cpu, cpu.a); return 2;
    case 0x48: cpu.a = opAsl(cpu, cpu.a); return 2;
    case 0x49: cpu.a = opRol(cpu, cpu.a); return 2;
    case 0x4A: cpu.a = opDec(cpu, cpu.a); return 2;
    case 0x4B: return undefined;
    case 0x4C: cpu.a = opInc(cpu, cpu.a); return 2;
    case 0x4D: opTst(cpu, cpu.a); return 2;
    case 0x4E: return undefined;
    case 0x4F: cpu.a = opClr(cpu); return 2;

    case 0x50: cpu.b = opNeg(cpu, cpu.b); return 2;
    case 0x51: case 0x52: return undefined;
    case 0x53: cpu.b = opCom(cpu, cpu.b); return 2;
    case 0x54: cpu.b = opLsr(cpu, cpu.b); return 2;
    case 0x55: return undefined;
    case 0x56: cpu.b = opRor(cpu, cpu.b); return 2;
    case 0x57: cpu.b = opAsr(cpu, cpu.b); return 2;
    case 0x58: cpu.b = opAsl(cpu, cpu.b); return 2;
    case 0x59: cpu.b = opRol(cpu, cpu.b); return 2;
    case 0x5A: cpu.b = opDec(cpu, cpu.b); return 2;
    case 0x5B: return undefined;
    case 0x5C: cpu.b = opInc(cpu, cpu.b); return 2;
    case 0x5D: opTst(cpu, cpu.b); return 2;
    case 0x5E: return undefined;
    case 0x5F: cpu.b = opClr(cpu); return 2;

    case 0x60: modify<opNeg>(cpu, indexed(cpu, in)); return 6;
    case 0x61: case 0x62: indexed(cpu, in); return undefined;
    case 0x63: modify<opCom>(cpu, indexed(cpu, in)); return 6;
    case 0x64: modify<opLsr>(cpu, indexed(cpu, in)); return 6;
    case 0x65: indexed(cpu, in); return undefined;
    case 0x66: modify<opRor>(cpu, indexed(cpu, in)); return 6;
    case 0x67: modify<opAsr>(cpu, indexed(cpu, in)); return 6;
    case 0x68: modify<opAsl>(cpu, indexed(cpu, in)); return 6;
    case 0x69: modify<opRol>(cpu, indexed(cpu, in)); return 6;
    case 0x6A: modify<opDec>(cpu, indexed(cpu, in)); return 6;
    case 0x6B: indexed(cpu, in); return undefined;
    case 0x6C: modify<opInc>(cpu, indexed(cpu, in)); return 6;
    case 0x6D: opTst(cpu, readByte(indexed(cpu, in))); return 6;
    case 0x6E: cpu.pc = indexed(cpu, in); return 3;                       // JMP
    case 0x6F: writeByte(indexed(cpu, in), opClr(cpu)); return 6;            // CLR: no read

    case 0x70: modify<opNeg>(cpu, extended(cpu, in)); return 6;
    case 0x71: case 0x72: extended(cpu, in); return undefined;
    case 0x73: modify<opCom>(cpu, extended(cpu, in)); return 6;
    case 0x74: modify<opLsr>(cpu, extended(cpu, in)); return 6;
    case 0x75: extended(cpu, in); return undefined;
    case 0x76: modify<opRor>(cpu, extended(cpu, in)); return 6;
    case 0x77: modify<opAsr>(cpu, extended(cpu, in)); return 6;
    case 0x78: modify<opAsl>(cpu, extended(cpu, in)); return 6;
    case 0x79: modify<opRol>(cpu, extended(cpu, in)); return 6;
    case 0x7A: modify<opDec>(cpu, extended(cpu, in)); return 6;
    case 0x7B: extended(cpu, in); return undefined;
    case 0x7C: modify<opInc>(cpu, extended(cpu, in)); return 6;
    case 0x7D: opTst(cpu, readByte(extended(cpu, in))); return 6;
    case 0x7E: cpu.pc = extended(cpu, in); return 3;                      // JMP
    case 0x7F: writeByte(extended(cpu, in), opClr(cpu)); return 6;           // CLR: no read

    // (c), (d) accumulator A and the 16-bit group: immediate
    case 0x80: cpu.a = opSub(cpu, cpu.a, fetchByte(cpu, in)); return 2;
    case 0x81: opCmp(cpu, cpu.a, fetchByte(cpu, in)); return 2;
    case 0x82: cpu.a = opSbc(cpu, cpu.a, fetchByte(cpu, in)); return 2;
    case 0x83: opSubd(cpu, fetchWord(cpu, in)); return 4;
    case 0x84: cpu.a = opAnd(cpu, cpu.a, fetchByte(cpu, in)); return 2;
    case 0x85: opBit(cpu, cpu.a, fetchByte(cpu, in)); return 2;
    case 0x86: cpu.a = opLoad(cpu, fetchByte(cpu, in)); return 2;
    case 0x87: return undefined;
    case 0x88: cpu.a = opEor(cpu, cpu.a, fetchByte(cpu, in)); return 2;
    case 0x89: cpu.a = opAdc(cpu, cpu.a, fetchByte(cpu, in)); return 2;
    case 0x8A: cpu.a = opOra(cpu, cpu.a, fetchByte(cpu, in)); return 2;
    case 0x8B: cpu.a = opAdd(cpu, cpu.a, fetchByte(cpu, in)); return 2;
    case 0x8C: opCpx(cpu, fetchWord(cpu, in)); return 4;
    case 0x8D: {                                                   // BSR
        const int offset = static_cast<std::int8_t>(fetchByte(cpu, in));
        pushWord(cpu, cpu.pc);
        cpu.pc = static_cast<std::uint16_t>(cpu.pc + offset);
        return 6;
    }
    case 0x8E: cpu.s = opLoad16(cpu, fetchWord(cpu, in)); return 3;
    case 0x8F: return undefined;

    // direct
    case 0x90: cpu.a = opSub(cpu, cpu.a, readLowPageByte(direct(cpu, in))); return 3;
    case 0x91: opCmp(cpu, cpu.a, readLowPageByte(direct(cpu, in))); return 3;
    case 0x92: cpu.a = opSbc(cpu, cpu.a, readLowPageByte(direct(cpu, in))); return 3;
    case 0x93: opSubd(cpu, readLowPageWord(direct(cpu, in))); return 5;
    case 0x94: cpu.a = opAnd(cpu, cpu.a, readLowPageByte(direct(cpu, in))); return 3;
    case 0x95: opBit(cpu, cpu.a, readLowPageByte(direct(cpu, in))); return 3;
    case 0x96: cpu.a = opLoad(cpu, readLowPageByte(direct(cpu, in))); return 3;
    case 0x97: writeLowPageByte(direct(cpu, in), opLoad(cpu, cpu.a)); return 3;
    case 0x98: cpu.a = opEor(cpu, cpu.a, readLowPageByte(direct(cpu, in))); return 3;
    case 0x99: cpu.a = opAdc(cpu, cpu.a, readLowPageByte(direct(cpu, in))); return 3;
    case 0x9A: cpu.a = opOra(cpu, cpu.a, readLowPageByte(direct(cpu, in))); return 3;
    case 0x9B: cpu.a = opAdd(cpu, cpu.a, readLowPageByte(direct(cpu, in))); return 3;
    case 0x9C: opCpx(cpu, readLowPageWord(direct(cpu, in))); return 5;
    case 0x9D: subroutineCall(cpu, direct(cpu, in)); return 5;
    case 0x9E: cpu.s = opLoad16(cpu, readLowPageWord(direct(cpu, in))); return 4;
    case 0x9F: writeLowPageWord(direct(cpu, in), opLoad16(cpu, cpu.s)); return 4;

    // indexed
    case 0xA0: cpu.a = opSub(cpu, cpu.a, readByte(indexed(cpu, in))); return 4;
    case 0xA1: opCmp(cpu, cpu.a, readByte(indexed(cpu, in))); return 4;
    case 0xA2: cpu.a = opSbc(cpu, cpu.a, readByte(indexed(cpu, in))); return 4;
    case 0xA3: opSubd(cpu, readWord(indexed(cpu, in))); return 6;
    case 0xA4: cpu.a = opAnd(cpu, cpu.a, readByte(indexed(cpu, in))); return 4;
    case 0xA5: opBit(cpu, cpu.a, readByte(indexed(cpu, in))); return 4;
    case 0xA6: cpu.a = opLoad(cpu, readByte(indexed(cpu, in))); return 4;
    case 0xA7: writeByte(indexed(cpu, in), opLoad(cpu, cpu.a)); return 4;
    case 0xA8: cpu.a = opEor(cpu, cpu.a, readByte(indexed(cpu, in))); return 4;
    case 0xA9: cpu.a = opAdc(cpu, cpu.a, readByte(indexed(cpu, in))); return 4;
    case 0xAA: cpu.a = opOra(cpu, cpu.a, readByte(indexed(cpu, in))); return 4;
    case 0xAB: cpu.a = opAdd(cpu, cpu.a, readByte(indexed(cpu, in))); return 4;
    case 0xAC: opCpx(cpu, readWord(indexed(cpu, in))); return 6;
    case 0xAD: subroutineCall(cpu, indexed(cpu, in)); return 6;
    case 0xAE: cpu.s = opLoad16(cpu, readWord(indexed(cpu, in))); return 5;
    case 0xAF: writeWord(indexed(cpu, in), opLoad16(cpu, cpu.s)); return 5;

    // extended
    case 0xB0: cpu.a = opSub(cpu, cpu.a, readByte(extended(cpu, in))); return 4;
    case 0xB1: opCmp(cpu, cpu.a, readByte(extended(cpu, in))); return 4;
    case 0xB2: cpu.a = opSbc(cpu, cpu.a, readByte(extended(cpu, in))); return 4;
    case 0xB3: opSubd(cpu, readWord(extended(cpu, in))); return 6;
    case 0xB4: cpu.a = opAnd(cpu, cpu.a, readByte(extended(cpu, in))); return 4;
    case 0xB5: opBit(cpu, cpu.a, readByte(extended(cpu, in))); return 4;
    case 0xB6: cpu.a = opLoad(cpu, readByte(extended(cpu, in))); return 4;
    case 0xB7: writeByte(extended(cpu, in), opLoad(cpu, cpu.a)); return 4;
    case 0xB8: cpu.a = opEor(cpu, cpu.a, readByte(extended(cpu, in))); return 4;
    case 0xB9: cpu.a = opAdc(cpu, cpu.a, readByte(extended(cpu, in))); return 4;
    case 0xBA: cpu.a = opOra(cpu, cpu.a, readByte(extended(cpu, in))); return 4;
    case 0xBB: cpu.a = opAdd(cpu, cpu.a, readByte(extended(cpu, in))); return 4;
    case 0xBC: opCpx(cpu, readWord(extended(cpu, in))); return 6;
    case 0xBD: subroutineCall(cpu, extended(cpu, in)); return 6;
    case 0xBE: cpu.s = opLoad16(cpu, readWord(extended(cpu, in))); return 5;
    case 0xBF: writeWord(extended(cpu, in), opLoad16(cpu, cpu.s)); return 5;

    // accumulator B and the 16-bit group: immediate
    case 0xC0: cpu.b = opSub(cpu, cpu.b, fetchByte(cpu, in)); return 2;
    case 0xC1: opCmp(cpu, cpu.b, fetchByte(cpu, in)); return 2;
    case 0xC2: cpu.b = opSbc(cpu, cpu.b, fetchByte(cpu, in)); return 2;
    case 0xC3: opAddd(cpu, fetchWord(cpu, in)); return 4;
    case 0xC4: cpu.b = opAnd(cpu, cpu.b, fetchByte(cpu, in)); return 2;
    case 0xC5: opBit(cpu, cpu.b, fetchByte(cpu, in)); return 2;
    case 0xC6: cpu.b = opLoad(cpu, fetchByte(cpu, in)); return 2;
    case 0xC7: return undefined;
    case 0xC8: cpu.b = opEor(cpu, cpu.b, fetchByte(cpu, in)); return 2;
    case 0xC9: cpu.b = opAdc(cpu, cpu.b, fetchByte(cpu, in)); return 2;
    case 0xCA: cpu.b = opOra(cpu, cpu.b, fetchByte(cpu, in)); return 2;
    case 0xCB: cpu.b = opAdd(cpu, cpu.b, fetchByte(cpu, in)); return 2;
    case 0xCC: setRegisterD(cpu, opLoad16(cpu, fetchWord(cpu, in))); return 3;
    case 0xCD: return undefined;
    case 0xCE: cpu.x = opLoad16(cpu, fetchWord(cpu, in)); return 3;
    case 0xCF: return undefined;

    // direct
    case 0xD0: cpu.b = opSub(cpu, cpu.b, readLowPageByte(direct(cpu, in))); return 3;
    case 0xD1: opCmp(cpu, cpu.b, readLowPageByte(direct(cpu, in))); return 3;
    case 0xD2: cpu.b = opSbc(cpu, cpu.b, readLowPageByte(direct(cpu, in))); return 3;
    case 0xD3: opAddd(cpu, readLowPageWord(direct(cpu, in))); return 5;
    case 0xD4: cpu.b = opAnd(cpu, cpu.b, readLowPageByte(direct(cpu, in))); return 3;
    case 0xD5: opBit(cpu, cpu.b, readLowPageByte(direct(cpu, in))); return 3;
    case 0xD6: cpu.b = opLoad(cpu, readLowPageByte(direct(cpu, in))); return 3;
    case 0xD7: writeLowPageByte(direct(cpu, in), opLoad(cpu, cpu.b)); return 3;
    case 0xD8: cpu.b = opEor(cpu, cpu.b, readLowPageByte(direct(cpu, in))); return 3;
    case 0xD9: cpu.b = opAdc(cpu, cpu.b, readLowPageByte(direct(cpu, in))); return 3;
    case 0xDA: cpu.b = opOra(cpu, cpu.b, readLowPageByte(direct(cpu, in))); return 3;
    case 0xDB: cpu.b = opAdd(cpu, cpu.b, readLowPageByte(direct(cpu, in))); return 3;
    case 0xDC: setRegisterD(cpu, opLoad16(cpu, readLowPageWord(direct(cpu, in)))); return 4;
    case 0xDD: writeLowPageWord(direct(cpu, in), opLoad16(cpu, registerD(cpu))); return 4;
    case 0xDE: cpu.x = opLoad16(cpu, readLowPageWord(direct(cpu, in))); return 4;
    case 0xDF: writeLowPageWord(direct(cpu, in), opLoad16(cpu, cpu.x)); return 4;

    // indexed
    case 0xE0: cpu.b = opSub(cpu, cpu.b, readByte(indexed(cpu, in))); return 4;
    case 0xE1: opCmp(cpu, cpu.b, readByte(indexed(cpu, in))); return 4;
    case 0xE2: cpu.b = opSbc(cpu, cpu.b, readByte(indexed(cpu, in))); return 4;
    case 0xE3: opAddd(cpu, readWord(indexed(cpu, in))); return 6;
    case 0xE4: cpu.b = opAnd(cpu, cpu.b, readByte(indexed(cpu, in))); return 4;
    case 0xE5: opBit(cpu, cpu.b, readByte(indexed(cpu, in))); return 4;
    case 0xE6: cpu.b = opLoad(cpu, readByte(indexed(cpu, in))); return 4;
    case 0xE7: writeByte(indexed(cpu, in), opLoad(cpu, cpu.b)); return 4;
    case 0xE8: cpu.b = opEor(cpu, cpu.b, readByte(indexed(cpu, in))); return 4;
    case 0xE9: cpu.b = opAdc(cpu, cpu.b, readByte(indexed(cpu, in))); return 4;
    case 0xEA: cpu.b = opOra(cpu, cpu.b, readByte(indexed(cpu, in))); return 4;
    case 0xEB: cpu.b = opAdd(cpu, cpu.b, readByte(indexed(cpu, in))); return 4;
    case 0xEC: setRegisterD(cpu, opLoad16(cpu, readWord(indexed(cpu, in)))); return 5;
    case 0xED: writeWord(indexed(cpu, in), opLoad16(cpu, registerD(cpu))); return 5;
    case 0xEE: cpu.x = opLoad16(cpu, readWord(indexed(cpu, in))); return 5;
    case 0xEF: writeWord(indexed(cpu, in), opLoad16(cpu, cpu.x)); return 5;

    // extended
    case 0xF0: cpu.b = opSub(cpu, cpu.b, readByte(extended(cpu, in))); return 4;
    case 0xF1: opCmp(cpu, cpu.b, readByte(extended(cpu, in))); return 4;
    case 0xF2: cpu.b = opSbc(cpu, cpu.b, readByte(extended(cpu, in))); return 4;
    case 0xF3: opAddd(cpu, readWord(extended(cpu, in))); return 6;
    case 0xF4: cpu.b = opAnd(cpu, cpu.b, readByte(extended(cpu, in))); return 4;
    case 0xF5: opBit(cpu, cpu.b, readByte(extended(cpu, in))); return 4;
    case 0xF6: cpu.b = opLoad(cpu, readByte(extended(cpu, in))); return 4;
    case 0xF7: writeByte(extended(cpu, in), opLoad(cpu, cpu.b)); return 4;
    case 0xF8: cpu.b = opEor(cpu, cpu.b, readByte(extended(cpu, in))); return 4;
    case 0xF9: cpu.b = opAdc(cpu, cpu.b, readByte(extended(cpu, in))); return 4;
    case 0xFA: cpu.b = opOra(cpu, cpu.b, readByte(extended(cpu, in))); return 4;
    case 0xFB: cpu.b = opAdd(cpu, cpu.b, readByte(extended(cpu, in))); return 4;
    case 0xFC: setRegisterD(cpu, opLoad16(cpu, readWord(extended(cpu, in)))); return 5;
    case 0xFD: writeWord(extended(cpu, in), opLoad16(cpu, registerD(cpu))); return 5;
    case 0xFE: cpu.x = opLoad16(cpu, readWord(extended(cpu, in))); return 5;
    case 0xFF: writeWord(extended(cpu, in), opLoad16(cpu, cpu.x)); return 5;
    }
    // clang-format on
    return undefined; // not reached: every opcode has its case
}

[[gnu::flatten]] int executeOn(Cpu6803& cpu) {
    BusOperands in;
    const std::uint8_t opcode = fetchByte(cpu, in);
    return executeWith(cpu, opcode, in);
}

[[gnu::flatten]] int executeFromPage(Cpu6803& cpu, const std::uint8_t* code, int cyclesToStop) {
    cpu.pc = static_cast<std::uint16_t>(cpu.pc + 1);
    PageOperands in{code + 1, cyclesToStop};
    return executeWith(cpu, code[0], in);
}

int executeInstruction() {
    return executeOn(::cpu);
}
