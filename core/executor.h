// Runs one 6803 instruction at PC; and the opcode table (mnemonic, length, cycles, operand
// mode) that the disassembler and the tests read.
#pragma once
#include <array>
#include <cstdint>

// Executes the instruction at PC and returns its cycles (2 to 12; in the exact interrupt
// mode a WAI that waits returns the cycles it lets go by, see core/interrupts.h), or a
// negative value for an undefined opcode, after which PC stands past the opcode (and its
// address byte(s) for the undefined opcodes of the indexed and extended columns).
int executeInstruction();
struct Cpu6803;
// The same on a register set of the caller's (the slice keeps its own copy in registers).
int executeOn(Cpu6803& cpu);
// The same, the instruction's bytes read straight from `code`, the bytes at PC. The caller
// guarantees that reading them through readByte would give the same bytes without side
// effects (plain RAM or ROM, up to two bytes past code's page included). `cyclesToStop`
// (at least 1) is how many cycles the caller lets run before it must see the machine: a
// `DEX; BNE *-1` delay loop runs as many of its whole turns as end before then in one call
// and returns their cycles (a multiple of 6, below cyclesToStop).
int executeFromPage(Cpu6803& cpu, const std::uint8_t* code, int cyclesToStop);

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
