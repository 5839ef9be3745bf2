// The 6803 instruction executor. The 256 opcodes' cases (cpu/opcode_cases.inc) each form
// the operand by its addressing mode, call the inline operation of cpu6803.h and give the
// instruction's cycles. They are written once and compiled twice: as one switch that runs
// a single instruction, its operand bytes read through readByte (executeOn), and as the
// labels of the slice's instruction loop, their bytes taken from the fetch pages
// (runFromFetchPages). Where the bytes come from is the `in` of the cases (BusOperands or
// PageOperands).
//
// The operand address by high nibble ($6/$A/$E indexed, $7/$B/$F extended, $9/$D direct,
// formed for every opcode of those columns, defined or not) is formed inside each case
// rather than by a separate switch before the dispatch: the reads and PC advances are the
// same, but the processor takes one indirect jump per instruction instead of two. The undefined opcodes of
// those columns ($61 ... $7B) read their address bytes too.
#include "cpu/executor.h"
#include "cpu/cpu6803.h"
#include "cpu/interrupts.h"
#include "cpu/slice_clock.h"
#include <algorithm>
#include <cassert>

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
#define OPCODE(n) case n:
#define DONE(cycles) return cycles
#define DONE_JUMP(cycles) return cycles
#define BRANCH(taken) branchIf(cpu, in, taken); return 3
    switch (opcode) {
#include "cpu/opcode_cases.inc"
    }
#undef OPCODE
#undef DONE
#undef DONE_JUMP
#undef BRANCH
    // clang-format on
    return undefined; // not reached: every opcode has its case
}

[[gnu::flatten]] int executeOn(Cpu6803& cpu) {
    BusOperands in;
    const std::uint8_t opcode = fetchByte(cpu, in);
    return executeWith(cpu, opcode, in);
}

// The opcodes most likely to follow each opcode, by the idioms of 6800-family code: a
// shift or rotate of a many-byte number is followed by the same on the next byte; a load by
// the store or the operation with carry on the same accumulator in the same mode (a
// many-byte copy or sum), an operation by the store of its result, a store by the load of
// the next byte; a compare or test by BNE or BEQ; INX, DEX, INS, DES and the pushes and
// pulls come in rows. -1: no guess. Which opcode really follows never depends on these:
// they only let the loop reach the likely ones by a direct jump (see runFromFetchPages).
struct LikelySuccessors {
    int first, second;
};
// clang-format off
constexpr LikelySuccessors likelySuccessorsOf(int opcode) {
    const int row = opcode >> 4, column = opcode & 0xF;
    const bool shiftOrRotate = column == 4 || (column >= 6 && column <= 9);
    if (row >= 4 && row <= 7 && shiftOrRotate) return {opcode, -1};
    switch (opcode) {
    case 0x01: case 0x04: case 0x05:            // NOP, LSRD, ASLD
    case 0x31: case 0x32: case 0x33: case 0x34: // INS, PULA, PULB, DES
    case 0x36: case 0x37: case 0x38: case 0x3C: // PSHA, PSHB, PULX, PSHX
        return {opcode, -1};
    case 0x08: case 0x09:                       // INX, DEX: again, or the loop's BNE
        return {opcode, 0x26};
    case 0x4A: case 0x5A: case 0x4C: case 0x5C: // DECA, DECB, INCA, INCB
    case 0x4D: case 0x5D: case 0x6D: case 0x7D: // TSTA, TSTB, TST
    case 0x11:                                  // CBA
        return {0x26, 0x27};
    default: break;
    }
    if (row < 8) return {-1, -1};
    // The memory modes' rows: $9/$D direct, $A/$E indexed, $B/$F extended; the immediate
    // rows $8/$C store to the direct row.
    const int storeRow = (row & 3) == 0 ? row + 1 : row;
    switch (column) {
    case 0x6: // LDAA, LDAB
        return (row & 3) == 0 ? LikelySuccessors{storeRow << 4 | 0x7, -1}
                              : LikelySuccessors{row << 4 | 0x7, row << 4 | 0x9};
    case 0x0: case 0x2: case 0x4: case 0x8: case 0x9: case 0xA: case 0xB: // SUB SBC AND EOR ADC OR ADD
        return {storeRow << 4 | 0x7, -1};
    case 0x7: // STAA, STAB
        return {row << 4 | 0x6, -1};
    case 0x1: case 0x5: // CMP, BIT
        return {0x26, 0x27};
    case 0xC: // CPX on the A rows, LDD on the B rows
        return row < 0xC ? LikelySuccessors{0x26, 0x27} : LikelySuccessors{storeRow << 4 | 0xD, -1};
    case 0x3: // SUBD, ADDD
        return row < 0xC ? LikelySuccessors{-1, -1} : LikelySuccessors{storeRow << 4 | 0xD, -1};
    default: return {-1, -1};
    }
}
// clang-format on
// The guesses for each opcode.
constexpr auto likelySuccessors = [] {
    std::array<LikelySuccessors, 256> table{};
    for (int opcode = 0; opcode < 256; ++opcode)
        table[opcode] = likelySuccessorsOf(opcode);
    return table;
}();

// Whether `code`, the loop's pointer to the next instruction's bytes in `run`, stands at PC:
// checked where every instruction ends in a build with assertions, so that an ending that
// finds the next bytes the wrong way stops there instead of running other bytes.
[[maybe_unused]] static bool pcMatchesFetchPointer(const FetchRun& run, const std::uint8_t* code,
                                                   std::uint16_t pc) {
    return code >= run.bytes && static_cast<unsigned>(code - run.bytes) < run.length &&
           static_cast<std::uint16_t>(run.address + (code - run.bytes)) == pc;
}

// The instruction loop's own dispatch: every instruction ends with its own countdown step
// and an indirect jump to the label of the next opcode, instead of all of them going back
// through one jump of a switch. A single jump shared by all opcodes is predicted from the
// history of all of them; with it, some plain sequences (direct-mode loads, adds and stores
// one after the other) ran several times slower than the rest, depending on where the code
// landed (quodlin-interpreter-bench shows it). One jump per opcode keeps each prediction to
// what follows that opcode. The cases are the switch's (cpu/opcode_cases.inc), with
// DONE(cycles) and DONE_JUMP(cycles) as that step and jump.
//
// The loop follows PC by a host pointer into the bytes of a run of fetch pages. After an
// instruction that runs on (DONE) the next one's bytes are where its operands ended; after
// one that set PC (DONE_JUMP: branches, jumps, calls, returns) they are found from PC's
// distance to the run's first address. Either way one comparison with the end of the run
// tells whether they are still in it; only a new run takes a look-up in the fetch pages.
//
// Before its indirect jump, each instruction compares the next opcode with the one or two
// that most often follow its own (likelySuccessors) and, on a match, jumps to that label
// directly: OPCODE(n) sets thisOpcode, a constant at each label, so the compiler turns those
// jumps into direct ones. A direct jump that the processor predicts costs it several cycles
// less than an indirect one, even a well predicted one (quodlin-interpreter-bench: 32 NOPs
// in a row ran nearly three times faster, direct-mode loads, adds and stores 1.3 times).
// The guesses must be constants for that: guesses learnt while the program runs, read from
// a table, leave indirect jumps and measured slower than the fixed ones.
//
// A conditional branch (BRANCH) is a conditional jump of the host's own, and each outcome
// ends with its own indirect jump: taken by DONE_JUMP, not taken by DONE. Computed without
// a jump, the next opcode's load would wait for the flags, and one indirect jump would have
// to guess the branch's outcome from a history that does not hold it; split, the host
// predicts the emulated branch as a branch and each jump sees only one outcome's successors
// (the BASIC loop: 10 % faster; the interpreter bench's data-driven shift-and-add: 15 %).
[[gnu::flatten]] int runFromFetchPages(Cpu6803& registers, int& countdownInRegister,
                                       const FetchPages& fetch) {
    using namespace ccBit;
    constexpr int undefined = -1;
    static const void* const opcodeLabels[256] = {
#define ROW(h)                                                                                               \
    &&op_0x##h##0, &&op_0x##h##1, &&op_0x##h##2, &&op_0x##h##3, &&op_0x##h##4, &&op_0x##h##5, &&op_0x##h##6, \
        &&op_0x##h##7, &&op_0x##h##8, &&op_0x##h##9, &&op_0x##h##A, &&op_0x##h##B, &&op_0x##h##C,            \
        &&op_0x##h##D, &&op_0x##h##E, &&op_0x##h##F
        ROW(0), ROW(1), ROW(2), ROW(3), ROW(4), ROW(5), ROW(6), ROW(7),
        ROW(8), ROW(9), ROW(A), ROW(B), ROW(C), ROW(D), ROW(E), ROW(F),
#undef ROW
    };
    Cpu6803 cpu = registers;
    int countdown = countdownInRegister;
    int cycles = 0;
    PageOperands in{nullptr, 0};
    const std::uint8_t* code = nullptr; // the bytes at PC (until the next instruction's are found)
    FetchRun& run = sliceClock.fetchRun;
    int thisOpcode = 0;
    // The next instruction, its bytes at `code` in the run: its operands come from there and
    // the jump goes to its opcode's label.
    //
    // The run's bounds serve the countdown too: code the last instruction reached that set
    // sliceClock.eventCountdown (rare: the timer's registers, the video latch, the exact
    // interrupts) has forgotten the run, so the next instruction goes to newRun, where the
    // countdown is read back, less that instruction's cycles, as if it had been read back
    // before them; a stop it brings is taken. Before each instruction sliceClock.eventCountdown
    // holds the countdown, for that code.
    //
    // thisOpcode, the opcode of the instruction that ends here, is a constant at each use, so
    // that its guesses become direct jumps.
#define NEXT_INSTRUCTION()                                                                                   \
    do {                                                                                                     \
        assert(pcMatchesFetchPointer(run, code, cpu.pc));                                                    \
        sliceClock.eventCountdown = countdown;                                                               \
        cpu.pc = static_cast<std::uint16_t>(cpu.pc + 1);                                                     \
        in = PageOperands{code + 1, countdown};                                                              \
        if (code[0] == likelySuccessors[thisOpcode].first)                                                   \
            goto* opcodeLabels[likelySuccessors[thisOpcode].first];                                          \
        if (code[0] == likelySuccessors[thisOpcode].second)                                                  \
            goto* opcodeLabels[likelySuccessors[thisOpcode].second];                                         \
        goto* opcodeLabels[code[0]];                                                                         \
    } while (0)
    // The step after each instruction: its cycles counted down; at 0 or below, the stop.
#define COUNT_DOWN(instructionCycles)                                                                        \
    do {                                                                                                     \
        cycles = (instructionCycles);                                                                        \
        if (cycles < 0) [[unlikely]]                                                                         \
            goto undefinedOpcode;                                                                            \
        countdown -= cycles;                                                                                 \
        if (countdown <= 0) [[unlikely]]                                                                     \
            goto stop;                                                                                       \
    } while (0)
#define OPCODE(n) op_##n : thisOpcode = n;
#define DONE(instructionCycles)                                                                              \
    do {                                                                                                     \
        COUNT_DOWN(instructionCycles);                                                                       \
        code = in.bytes;                                                                                     \
        if (reinterpret_cast<std::uintptr_t>(code) >= run.end) [[unlikely]]                                  \
            goto newRun;                                                                                     \
        NEXT_INSTRUCTION();                                                                                  \
    } while (0)
#define DONE_JUMP(instructionCycles)                                                                         \
    do {                                                                                                     \
        COUNT_DOWN(instructionCycles);                                                                       \
        const unsigned offset = offsetInRun(run, cpu.pc);                                                    \
        if (offset >= run.length) [[unlikely]]                                                               \
            goto newRun;                                                                                     \
        code = run.bytes + offset;                                                                           \
        NEXT_INSTRUCTION();                                                                                  \
    } while (0)
#define BRANCH(taken)                                                                                        \
    do {                                                                                                     \
        if (taken) {                                                                                         \
            branchIf(cpu, in, true);                                                                         \
            DONE_JUMP(3);                                                                                    \
        }                                                                                                    \
        branchIf(cpu, in, false);                                                                            \
        DONE(3);                                                                                             \
    } while (0)
    goto newRun;
#include "cpu/opcode_cases.inc"
#undef OPCODE
#undef DONE
#undef DONE_JUMP
#undef BRANCH
#undef COUNT_DOWN
newRun:
    if (takeMovedCountdown(countdown, cycles) && countdown <= 0) goto stop;
    {
        const FetchRun& found = fetch.runs[cpu.pc >> 8];
        const unsigned offset = offsetInRun(found, cpu.pc);
        if (offset >= found.length) {
            sliceClock.eventCountdown = countdown;
            goto offThePages;
        }
        run = found;
        code = run.bytes + offset;
    }
    NEXT_INSTRUCTION(); // with the guesses of the instruction before
#undef NEXT_INSTRUCTION
offThePages:
    cycles = 0;
    goto leave;
undefinedOpcode:
    sliceClock.illegalOpcodeAddress = static_cast<std::uint16_t>(run.address + (code - run.bytes));
    goto leave;
stop:
    // The countdown as newRun would have read it back: the stop may have moved.
    takeMovedCountdown(countdown, cycles);
    sliceClock.eventCountdown = countdown;
leave:
    registers = cpu;
    countdownInRegister = countdown;
    return cycles;
}

int executeInstruction() {
    return executeOn(::cpu);
}
