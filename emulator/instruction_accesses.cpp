// Accesses from the opcode table: the mnemonic says whether the operand is read, written or
// both and how wide it is; the stack instructions say which bytes of the stack they use.
#include "emulator/instruction_accesses.h"
#include "core/cpu6803.h"
#include "core/executor.h"
#include "core/memory.h"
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

} // namespace

std::uint8_t inspectByte(std::uint16_t address) {
    return address == 0x08 ? memory.memoryImage[0x08] : readByte(address);
}

InstructionAccesses accessesAtPc() {
    InstructionAccesses found{};
    const std::uint16_t pc = cpu.pc;
    const OpcodeInfo& info = opcodeTable[inspectByte(pc)];
    const char* m = info.mnemonic;
    int operand = -1;
    switch (info.mode) {
    case OperandMode::direct: operand = inspectByte(static_cast<std::uint16_t>(pc + 1)); break;
    case OperandMode::indexed:
        operand = (cpu.x + inspectByte(static_cast<std::uint16_t>(pc + 1))) & 0xFFFF;
        break;
    case OperandMode::extended:
        operand = inspectByte(static_cast<std::uint16_t>(pc + 1)) << 8 |
                  inspectByte(static_cast<std::uint16_t>(pc + 2));
        break;
    default: break;
    }
    if (operand >= 0 && !is(m, "JMP")) {
        const AccessRange range{static_cast<std::uint16_t>(operand), wideOperand(m) ? 2 : 1};
        if (is(m, "JSR"))
            found.writes[1] = stackBytes(-1, 0); // the return address
        else if (startsWith(m, "ST") || is(m, "CLR"))
            found.writes[0] = range;
        else if (readModifyWrite(m))
            found.reads[0] = found.writes[0] = range;
        else
            found.reads[0] = range;
        return found;
    }
    if (is(m, "PSHA") || is(m, "PSHB")) found.writes[1] = stackBytes(0, 0);
    if (is(m, "PSHX")) found.writes[1] = stackBytes(-1, 0);
    if (is(m, "BSR")) found.writes[1] = stackBytes(-1, 0);
    if (is(m, "SWI") || is(m, "WAI")) found.writes[1] = stackBytes(-6, 0);
    if (is(m, "PULA") || is(m, "PULB")) found.reads[1] = stackBytes(1, 1);
    if (is(m, "PULX") || is(m, "RTS")) found.reads[1] = stackBytes(1, 2);
    if (is(m, "RTI")) found.reads[1] = stackBytes(1, 7);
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
