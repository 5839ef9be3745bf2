// The disassembler: the opcode table of the executor gives each opcode's mnemonic, length
// and operand mode; this file turns the bytes into the line's text.
#include "debug/disassembler.h"
#include "cpu/bus.h"
#include "cpu/executor.h"
#include <cctype>
#include <cstdio>

namespace {

std::uint8_t readThroughMemoryMap(std::uint16_t address) {
    return readByte(address);
}

} // namespace

int disassembleLine(char* line, int address) {
    return disassembleLineFrom(line, address, readThroughMemoryMap);
}

int disassembleLineFrom(char* line, int address, ByteReader read) {
    const std::uint8_t opcode = read(static_cast<std::uint16_t>(address));
    const OpcodeInfo& info = opcodeTable[opcode];
    // The bytes are read in order, opcode first, as the processor fetches them.
    char bytes[7];
    std::snprintf(bytes, sizeof bytes, "%02x", opcode);
    unsigned operand = 0;
    for (int n = 1; n < info.length; ++n) {
        const std::uint8_t byte = read(static_cast<std::uint16_t>(address + n));
        std::snprintf(bytes + 2 * n, sizeof bytes - 2 * n, "%02x", byte);
        operand = operand << 8 | byte;
    }
    char operandText[10] = "";
    switch (info.mode) {
    case OperandMode::inherent: break;
    case OperandMode::immediate8: std::snprintf(operandText, sizeof operandText, "#$%02x", operand); break;
    case OperandMode::immediate16: std::snprintf(operandText, sizeof operandText, "#$%04x", operand); break;
    case OperandMode::direct: std::snprintf(operandText, sizeof operandText, "/$%02x", operand); break;
    case OperandMode::indexed: std::snprintf(operandText, sizeof operandText, "$%02x,X", operand); break;
    case OperandMode::extended: std::snprintf(operandText, sizeof operandText, "$%04x", operand); break;
    case OperandMode::relative: {
        const int offset = static_cast<std::int8_t>(operand);
        std::snprintf(operandText, sizeof operandText, "$%04x", (address + 2 + offset) & 0xFFFF);
        break;
    }
    }
    std::snprintf(line, disassemblyLineLength + 1, "%04x %-10s%-4s  %-9s", address & 0xFFFF, bytes,
                  info.mnemonic, operandText);
    return address + info.length;
}

void capitaliseLine(char* line) {
    for (; *line != '\0'; ++line)
        *line = static_cast<char>(std::toupper(static_cast<unsigned char>(*line)));
}
