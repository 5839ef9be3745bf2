// The test program on the output compare interrupt (tests/compare_program.h).
#include "tests/compare_program.h"
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "machine/slice.h"
#include <array>

namespace {
constexpr std::uint16_t programAt = 0x5000, handlerAt = 0x5100, returnAt = 0x5200;
} // namespace

void loadCompareProgram() {
    // The firmware's interrupt vectors jump through $4200-$4214: all to an RTI but the compare.
    for (std::uint16_t entry = 0x4200; entry < 0x4215; entry += 3) {
        writeByte(entry, 0x7E);
        writeByte(static_cast<std::uint16_t>(entry + 1), returnAt >> 8);
        writeByte(static_cast<std::uint16_t>(entry + 2), returnAt & 0xFF);
    }
    writeByte(0x4207, handlerAt >> 8);
    writeByte(0x4208, handlerAt & 0xFF);
    writeByte(returnAt, 0x3B); // RTI
    const std::uint8_t program[] = {
        0x0F,                         // SEI
        0x8E, 0x4F, 0xF0,             // LDS #$4FF0
        0x4F, 0x97, 0x80, 0x97, 0x81, // CLRA, STAA $80, STAA $81
        0xDC, 0x09,                   // LDD $09: the counter
        0xC3, 0x04, 0x00,             // ADDD #$0400
        0xDD, 0x0B,                   // STD $0B: the first compare
        0x86, 0x08,                   // LDAA #$08
        0x97, 0x08,                   // STAA $08: EOCI
        0x0E,                         // CLI
        // loop ($5015):
        0x3E,       // WAI
        0xD6, 0x0A, // LDAB $0A: the counter's low byte
        0xDB, 0x90, // ADDB $90
        0xD7, 0x90, // STAB $90
        0x20, 0xF7, // BRA loop
    };
    std::uint16_t at = programAt;
    for (const std::uint8_t byte : program)
        writeByte(at++, byte);
    const std::uint8_t handler[] = {
        0x96, 0x08,       // LDAA $08: the flags, which clears OCF
        0xDC, 0x0B,       // LDD $0B
        0xC3, 0x04, 0x00, // ADDD #$0400
        0xDD, 0x0B,       // STD $0B: the next compare
        0xDE, 0x80,       // LDX $80
        0x08,             // INX
        0xDF, 0x80,       // STX $80: calls
        0x96, 0x81,       // LDAA $81
        0x84, 0x3F,       // ANDA #$3F
        0x48,             // ASLA
        0x16,             // TAB
        0x4F,             // CLRA
        0xC3, 0x41, 0x00, // ADDD #$4100
        0x36, 0x37,       // PSHA, PSHB
        0x38,             // PULX: X = $4100 + 2 x (calls & 63)
        0xDC, 0x09,       // LDD $09
        0xED, 0x00,       // STD 0,X
        0x3B,             // RTI
    };
    at = handlerAt;
    for (const std::uint8_t byte : handler)
        writeByte(at++, byte);
    cpu.pc = programAt;
}

// Runs `buffers` sound buffers of 512 samples at 890 kHz, as the desktop's tick does.
void runBuffers(int buffers) {
    std::array<std::uint8_t, 512> samples{};
    for (int n = 0; n < buffers; ++n)
        runSamples(890000, 22050, 512, samples.data(), 200, false);
}

std::uint16_t compareCalls() {
    return static_cast<std::uint16_t>(memory.memoryImage[0x80] << 8 | memory.memoryImage[0x81]);
}
