// The 6803 disassembler: one instruction of the emulated address space as one fixed-width
// text line (address, bytes, mnemonic, operand), for the debugger and the runner's
// --disassemble, --break and --trace.
#pragma once
#include <cstdint>

// Length of a line, without its terminating zero; a line buffer holds at least 31 chars.
constexpr int disassemblyLineLength = 30;

// Writes the line of the instruction at `address` into `line`:
//   columns 0-4 "%04x " address, 5-14 the bytes "%02x" each, 15-18 the mnemonic,
//   19-20 spaces, 21-29 the operand ("#$41", "#$1234", "/$82", "$05,X", "$f883" or a
//   branch's target), every field padded with spaces; hex digits in lower case.
// Undefined opcodes give "????", no operand and one byte. Memory is read through readByte,
// so device registers see the same reads as from the processor (the timer flags at $08 are
// cleared). Returns `address` + the instruction's length, not wrapped at 65536; the printed
// address and the reads are.
int disassembleLine(char* line, int address);

// The same, with the bytes taken from `read` instead of readByte.
using ByteReader = std::uint8_t (*)(std::uint16_t address);
int disassembleLineFrom(char* line, int address, ByteReader read);

// Turns a line into capitals, as the debugger and the runner show it.
void capitaliseLine(char* line);
