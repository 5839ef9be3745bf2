// Accesses from the opcode table: the mnemonic says whether the operand is read, written or
// both and how wide it is; the stack instructions say which bytes of the stack they use.
#include "emulator/instruction_accesses.h"
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "cpu/executor.h"
#include <array>
#include <cstring>

namespace {

bool is(const char* mnemonic, const char* name) {
    return std::strcmp(mnemonic, name) == 0;
}

bool startsWith(const char* mnemonic, const char* prefix) {
    return std::strncmp(mnemonic, prefix, std::strlen(prefix)) == 0;
}

// The 16-bit operands: loads, stores and arithmetic on D, X and S.
bool wideOperand(const char* m) {
    return is(m, "LDD") || is(m, "STD") || is(m, "LDX") || is(m, "STX") || is(m, "LDS") || is(m, "STS") ||
           is(m, "ADDD") || is(m, "SUBD") || is(m, "CPX");
}

// Memory operands changed in place.
bool readModifyWrite(const char* m) {
    for (const char* name : {"NEG", "COM", "LSR", "ROR", "ASR", "ASL", "ROL", "DEC", "INC"})
        if (is(m, name)) return true;
    return false;
}

AccessRange stackBytes(int fromS, int toS) {
    return {static_cast<std::uint16_t>(cpu.s + fromS), toS - fromS + 1};
}

// What each opcode does with memory, worked out once from the opcode table's mnemonics.
enum class OperandUse : std::uint8_t { none, read, write, readWrite, call };
struct OpcodeAccess {
    OperandUse use;
    std::uint8_t width;             // operand bytes
    std::int8_t stackFrom, stackTo; // bytes of the stack, relative to S, written or read
    bool stackWrite;
};

std::array<OpcodeAccess, 256> buildAccessTable() {
    std::array<OpcodeAccess, 256> table{};
    for (int opcode = 0; opcode < 256; ++opcode) {
        const OpcodeInfo& info = opcodeTable[opcode];
        const char* m = info.mnemonic;
        OpcodeAccess& entry = table[opcode];
        const bool memory = info.mode == OperandMode::direct || info.mode == OperandMode::indexed ||
                            info.mode == OperandMode::extended;
        entry.width = wideOperand(m) ? 2 : 1;
        if (memory && !is(m, "JMP")) {
            if (is(m, "JSR")) {
                entry.use = OperandUse::call;
                entry = {OperandUse::call, entry.width, -1, 0, true}; // the return address
            } else if (startsWith(m, "ST") || is(m, "CLR"))
                entry.use = OperandUse::write;
            else if (readModifyWrite(m))
                entry.use = OperandUse::readWrite;
            else
                entry.use = OperandUse::read;
            continue;
        }
        auto stack = [&](int from, int to, bool write) {
            entry.stackFrom = static_cast<std::int8_t>(from);
            entry.stackTo = static_cast<std::int8_t>(to);
            entry.stackWrite = write;
        };
        if (is(m, "PSHA") || is(m, "PSHB")) stack(0, 0, true);
        if (is(m, "PSHX") || is(m, "BSR")) stack(-1, 0, true);
        if (is(m, "SWI") || is(m, "WAI")) stack(-6, 0, true);
        if (is(m, "PULA") || is(m, "PULB")) stack(1, 1, false);
        if (is(m, "PULX") || is(m, "RTS")) stack(1, 2, false);
        if (is(m, "RTI")) stack(1, 7, false);
    }
    return table;
}

const std::array<OpcodeAccess, 256> accessTable = buildAccessTable();

} // namespace

std::uint8_t inspectByte(std::uint16_t address) {
    return address == 0x08 ? memory.memoryImage[0x08] : readByte(address);
}

InstructionAccesses accessesAtPc() {
    InstructionAccesses found{};
    const std::uint16_t pc = cpu.pc;
    const std::uint8_t opcode = inspectByte(pc);
    const OpcodeAccess& access = accessTable[opcode];
    if (access.stackFrom != 0 || access.stackTo != 0 || access.stackWrite) {
        const AccessRange range = stackBytes(access.stackFrom, access.stackTo);
        (access.stackWrite ? found.writes[1] : found.reads[1]) = range;
    }
    if (access.use == OperandUse::none || access.use == OperandUse::call) return found;
    int operand = 0;
    switch (opcodeTable[opcode].mode) {
    case OperandMode::direct: operand = inspectByte(static_cast<std::uint16_t>(pc + 1)); break;
    case OperandMode::indexed:
        operand = (cpu.x + inspectByte(static_cast<std::uint16_t>(pc + 1))) & 0xFFFF;
        break;
    default:
        operand = inspectByte(static_cast<std::uint16_t>(pc + 1)) << 8 |
                  inspectByte(static_cast<std::uint16_t>(pc + 2));
        break;
    }
    const AccessRange range{static_cast<std::uint16_t>(operand), access.width};
    if (access.use != OperandUse::write) found.reads[0] = range;
    if (access.use != OperandUse::read) found.writes[0] = range;
    return found;
}

bool rangesTouch(const AccessRange (&ranges)[2], int first, int last) {
    for (const AccessRange& range : ranges) {
        if (range.length == 0) continue;
        for (int n = 0; n < range.length; ++n) {
            const int address = (range.first + n) & 0xFFFF;
            if (address >= first && address <= last) return true;
        }
    }
    return false;
}
