// The 6803's mnemonics and operand modes by opcode, written out for the tests on their own
// (not taken from the executor's table), so that a wrong row there shows in a listing.
#pragma once
#include <array>

namespace opcodeNames {

// The mnemonic of each opcode; "" is an undefined opcode.
// clang-format off
inline const std::array<const char*, 256> mnemonics = {
    "",     "NOP",  "",     "",     "LSRD", "ASLD", "TAP",  "TPA",  "INX",  "DEX",  "CLV",  "SEV",  "CLC",  "SEC",  "CLI",  "SEI",
    "SBA",  "CBA",  "",     "",     "",     "",     "TAB",  "TBA",  "",     "DAA",  "",     "ABA",  "",     "",     "",     "",
    "BRA",  "BRN",  "BHI",  "BLS",  "BCC",  "BCS",  "BNE",  "BEQ",  "BVC",  "BVS",  "BPL",  "BMI",  "BGE",  "BLT",  "BGT",  "BLE",
    "TSX",  "INS",  "PULA", "PULB", "DES",  "TXS",  "PSHA", "PSHB", "PULX", "RTS",  "ABX",  "RTI",  "PSHX", "MUL",  "WAI",  "SWI",
    "NEGA", "",     "",     "COMA", "LSRA", "",     "RORA", "ASRA", "ASLA", "ROLA", "DECA", "",     "INCA", "TSTA", "",     "CLRA",
    "NEGB", "",     "",     "COMB", "LSRB", "",     "RORB", "ASRB", "ASLB", "ROLB", "DECB", "",     "INCB", "TSTB", "",     "CLRB",
    "NEG",  "",     "",     "COM",  "LSR",  "",     "ROR",  "ASR",  "ASL",  "ROL",  "DEC",  "",     "INC",  "TST",  "JMP",  "CLR",
    "NEG",  "",     "",     "COM",  "LSR",  "",     "ROR",  "ASR",  "ASL",  "ROL",  "DEC",  "",     "INC",  "TST",  "JMP",  "CLR",
    "SUBA", "CMPA", "SBCA", "SUBD", "ANDA", "BITA", "LDAA", "",     "EORA", "ADCA", "ORAA", "ADDA", "CPX",  "BSR",  "LDS",  "",
    "SUBA", "CMPA", "SBCA", "SUBD", "ANDA", "BITA", "LDAA", "STAA", "EORA", "ADCA", "ORAA", "ADDA", "CPX",  "JSR",  "LDS",  "STS",
    "SUBA", "CMPA", "SBCA", "SUBD", "ANDA", "BITA", "LDAA", "STAA", "EORA", "ADCA", "ORAA", "ADDA", "CPX",  "JSR",  "LDS",  "STS",
    "SUBA", "CMPA", "SBCA", "SUBD", "ANDA", "BITA", "LDAA", "STAA", "EORA", "ADCA", "ORAA", "ADDA", "CPX",  "JSR",  "LDS",  "STS",
    "SUBB", "CMPB", "SBCB", "ADDD", "ANDB", "BITB", "LDAB", "",     "EORB", "ADCB", "ORAB", "ADDB", "LDD",  "",     "LDX",  "",
    "SUBB", "CMPB", "SBCB", "ADDD", "ANDB", "BITB", "LDAB", "STAB", "EORB", "ADCB", "ORAB", "ADDB", "LDD",  "STD",  "LDX",  "STX",
    "SUBB", "CMPB", "SBCB", "ADDD", "ANDB", "BITB", "LDAB", "STAB", "EORB", "ADCB", "ORAB", "ADDB", "LDD",  "STD",  "LDX",  "STX",
    "SUBB", "CMPB", "SBCB", "ADDD", "ANDB", "BITB", "LDAB", "STAB", "EORB", "ADCB", "ORAB", "ADDB", "LDD",  "STD",  "LDX",  "STX",
};
// clang-format on

enum class Mode { inherent, immediate8, immediate16, direct, indexed, extended, relative };

// The operand mode by the opcode's column, as the instruction set lays them out.
inline Mode modeOf(int opcode) {
    if (mnemonics[opcode][0] == '\0') return Mode::inherent;
    if ((opcode >= 0x20 && opcode <= 0x2F) || opcode == 0x8D) return Mode::relative;
    for (int wide : {0x83, 0x8C, 0x8E, 0xC3, 0xCC, 0xCE})
        if (opcode == wide) return Mode::immediate16;
    switch (opcode >> 4) {
    case 0x8:
    case 0xC: return Mode::immediate8;
    case 0x9:
    case 0xD: return Mode::direct;
    case 0x6:
    case 0xA:
    case 0xE: return Mode::indexed;
    case 0x7:
    case 0xB:
    case 0xF: return Mode::extended;
    default: return Mode::inherent;
    }
}

inline int operandBytes(Mode mode) {
    switch (mode) {
    case Mode::inherent: return 0;
    case Mode::immediate16:
    case Mode::extended: return 2;
    default: return 1;
    }
}

// The instruction's length in bytes, opcode included; 1 for an undefined opcode.
inline int lengthOf(int opcode) {
    return 1 + operandBytes(modeOf(opcode));
}

} // namespace opcodeNames
