// The memory an instruction will read and write, worked out before it runs from the opcode
// table's operand mode and the registers, so that watchpoints need no test in the memory
// map's reads and writes. Covers operands and the stack; an interrupt taken on the way is
// not foreseen (its pushes show as changed bytes).
#pragma once
#include <cstdint>

// At most two ranges of each kind: the operand and the stack.
struct AccessRange {
    std::uint16_t first;
    int length; // 0: none
};
struct InstructionAccesses {
    AccessRange reads[2];
    AccessRange writes[2];
};

// A byte of the address space as readByte gives it, without the read's side effect at $08
// (the timer flags, which a look by the debugger must not clear; their stored byte instead).
std::uint8_t inspectByte(std::uint16_t address);

// The accesses of the instruction at cpu.pc with the registers as they are now.
InstructionAccesses accessesAtPc();
// True when one of `ranges` touches a byte of first..last (inclusive, no wrap-around).
bool rangesTouch(const AccessRange (&ranges)[2], int first, int last);
