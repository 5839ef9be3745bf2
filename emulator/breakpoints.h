// The breakpoint list of the debugger and the runner: execution addresses, memory
// watchpoints on a range for read, write or change of value, and BASIC line numbers, each
// with an optional condition on a register or a byte. They are checked in the stepping mode
// only (emulator/stepping.h), from the accesses each instruction makes
// (emulator/instruction_accesses.h), so the normal mode pays nothing for them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class BreakKind { execution, read, write, change, basicLine };

// The interpreter's current-line variable of the MC-10 BASIC ROM (and the Alice's): the
// number of the line being run, high byte first; $FFFF while a command typed at the prompt runs.
constexpr std::uint16_t basicLineAddress = 0x00E2;

// "A=$41", "X>$4000", "[$00E3]=0": a register (A, B, D, X, S, PC, CC) or a byte compared with
// a value ("$" hexadecimal, else decimal, or a symbol).
struct BreakCondition {
    enum class Target { none, a, b, d, x, s, pc, cc, byte } target = Target::none;
    int address = 0; // the byte's, for Target::byte
    enum class Compare {
        equal,
        notEqual,
        less,
        greater,
        lessOrEqual,
        greaterOrEqual
    } compare = Compare::equal;
    int value = 0;
};

struct Breakpoint {
    BreakKind kind = BreakKind::execution;
    int first = 0, last = 0; // the address or the range, both included; the line number
    BreakCondition condition;
    bool enabled = true;
};

// What stopped the last stepped run: the breakpoint, the instruction that touched the range
// (its address), the first byte of the range it touched and that byte before and after.
struct BreakHit {
    int index = -1; // -1: no breakpoint of the list
    int instructionAddress = 0;
    int address = 0;
    int oldValue = 0, newValue = 0;
};

struct BreakpointList {
    std::vector<Breakpoint> items;
    BreakHit hit;
    // Before the instruction being run: its address, what it accesses, the written bytes.
    int instructionAddress = 0;
    std::uint8_t opcode = 0;
    std::uint16_t writtenAddresses[8]{};
    std::uint8_t writtenBefore[8]{};
    int writtenCount = 0;
    bool readsWatched = false;
    std::uint16_t readAddresses[8]{};
    int readCount = 0;
};
extern BreakpointList breakpoints;

// A breakpoint from its text: "C000" or a name (execution), "4000-40FF:W" (":R" read, ":W"
// write, ":C" change), "LINE 120" (a BASIC line starts), each with " IF condition" after
// it if wanted; case does not matter. Nothing, with `problem` set, for bad text.
std::optional<Breakpoint> parseBreakpoint(const std::string& text, std::string& problem);
std::optional<BreakCondition> parseCondition(const std::string& text, std::string& problem);
// The text a breakpoint is shown with, as parseBreakpoint reads it: "4000-40FF:W IF A=$41".
std::string breakpointText(const Breakpoint& breakpoint);

// True when an enabled watchpoint or BASIC line breakpoint needs the accesses of each
// instruction (noteInstructionStart).
bool accessesWatched();
// Before an instruction: notes its address and accesses, and the bytes it is to write.
void noteInstructionStart();
// After it: true when an enabled breakpoint of the list is hit (its condition, if any,
// holds); breakpoints.hit then tells which and how.
bool breakpointHit();
// True when the condition holds with the registers and memory as they are.
bool conditionHolds(const BreakCondition& condition);
