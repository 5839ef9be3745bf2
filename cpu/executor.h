// Runs one 6803 instruction at PC; and the opcode table (mnemonic, length, cycles, operand
// mode) that the disassembler and the tests read.
#pragma once
#include <array>
#include <cstdint>

// Executes the instruction at PC and returns its cycles (2 to 12; in the exact interrupt
// mode a WAI that waits returns the cycles it lets go by, see cpu/interrupts.h), or a
// negative value for an undefined opcode, after which PC stands past the opcode (and its
// address byte(s) for the undefined opcodes of the indexed and extended columns).
int executeInstruction();
struct Cpu6803;
// The same on a register set of the caller's (the slice keeps its own copy in registers).
int executeOn(Cpu6803& cpu);
// A run of fetch pages (see FetchPages): its bytes, the address of the first and the
// length, and the address just past its bytes, for the comparison after an instruction that
// ran on. A forgotten run (length and end 0) holds nothing.
struct FetchRun {
    std::uintptr_t end;
    unsigned length;
    std::uint16_t address;
    const std::uint8_t* bytes;
};
// Where the slice's instruction loop fetches from: runs of addresses whose bytes lie one
// after the other and read as readByte would give them, without side effects, up to two
// bytes past the run included. `runs` gives for each page the run that holds it, or an
// empty run. A run holds whole pages, except that the RAM's may begin inside page 0, at
// its first plain address (the BASIC ROM's character-fetch routine runs there). Within a
// run, an address and its byte stand in one fixed relation, so the loop follows PC through
// it by the host pointer alone.
struct FetchPages {
    std::array<FetchRun, 256> runs;
};
// The distance of `pc` from the run's first address: below run.length exactly when `pc`
// lies in the run (an address below the first wraps to a large distance).
inline unsigned offsetInRun(const FetchRun& run, std::uint16_t pc) {
    return static_cast<std::uint16_t>(pc - run.address);
}
// Whether the instruction at `pc` is on the fetch pages.
inline bool onFetchPages(const FetchPages& fetch, std::uint16_t pc) {
    const FetchRun& run = fetch.runs[pc >> 8];
    return offsetInRun(run, pc) < run.length;
}
inline void forgetFetchRun(FetchRun& run) {
    run.end = 0;
    run.length = 0;
}
// The slice's instruction loop: runs instructions on `registers` for as long as each one's
// bytes lie on the fetch pages, counting each one's cycles off `countdown`.
// Each instruction is counted as the slice's loop counts it: sliceClock.eventCountdown holds the
// countdown before the instruction and is read back when sliceClock.countdownChanged says code
// the instruction reached changed it. A `DEX; BNE *-1` delay loop runs as many of its whole
// turns as end before the countdown runs out in one step, 6 cycles a turn. Returns
//   > 0  a stop: the cycles of the last instruction run; `countdown` is 0 or below, or (when
//        code that instruction reached moved the stop further) the cycles still to run
//   0    the instruction at PC is off the pages (nothing run for it)
//   < 0  an undefined opcode ran; its address is in sliceClock.illegalOpcodeAddress
int runFromFetchPages(Cpu6803& registers, int& countdown, const FetchPages& fetch);

// How an opcode's operand bytes are read (the addressing mode).
enum class OperandMode : unsigned char {
    inherent,    // no operand byte
    immediate8,  // one byte, "#$%02x"
    immediate16, // two bytes, "#$%04x"
    direct,      // one byte, "/$%02x"
    indexed,     // one byte, "$%02x,X"
    extended,    // two bytes, "$%04x"
    relative     // one signed byte, shown as the branch target
};

// One row of the opcode table. Undefined opcodes: mnemonic "????", length 1, cycles 0,
// mode inherent (the disassembler's view; the executor skips the address bytes of the
// undefined $6x and $7x opcodes, see executeInstruction).
struct OpcodeInfo {
    const char* mnemonic; // as the disassembler prints it: "LDAA", "NEGA", "JMP", "BSR"
    int length;           // bytes including the opcode
    int cycles;           // 0 = undefined
    OperandMode mode;
};
extern const std::array<OpcodeInfo, 256> opcodeTable;
