// The instruction loop alone: small programs of our own run from RAM for a number of
// emulated cycles, with no ROM, no typing and no sound, each printed as host nanoseconds per
// emulated cycle and as a ratio to the real machine's 890 kHz. It tells what one kind of
// instruction costs, which the whole-program figures of scripts/bench-speed.sh mix together.
//
//   quodlin-interpreter-bench [--cycles N]   (default 500,000,000 a program)
//
//   nop        32 NOPs and a BRA: what the loop costs an instruction around the operation
//   direct     LDAA/ADDA/STAA on the internal RAM, the direct mode the BASIC ROM lives on
//   shift-add  a 32 x 8 bit multiply by shifts and adds over a table of random multiplier
//              bytes: the kind of loop floating-point code spends its time in, with a
//              branch that follows the data
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "emulator/power_on.h"
#include "emulator/rom_files.h"
#include "machine/slice.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <random>

namespace {

constexpr int programStart = 0x3000;
constexpr int tableStart = 0x5000; // 4 KiB of random multiplier bytes

void put(int address, std::initializer_list<std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes)
        memory.memoryImage[address++] = byte;
}

void loadNops() {
    int address = programStart;
    for (int n = 0; n < 32; ++n)
        put(address++, {0x01}); // NOP
    put(address, {0x20, 0xDE}); // BRA to the first NOP
}

void loadDirect() {
    put(programStart, {0x96, 0x80, 0x9B, 0x81, 0x97, 0x82, // LDAA $80, ADDA $81, STAA $82
                       0x96, 0x83, 0x9B, 0x84, 0x97, 0x85, // LDAA $83, ADDA $84, STAA $85
                       0x96, 0x86, 0x9B, 0x87, 0x97, 0x88, // LDAA $86, ADDA $87, STAA $88
                       0x20, 0xEC});                       // BRA to the first LDAA
}

// The product in $84-$87 (high byte first) gains the multiplicand in $88-$8B for each set
// bit of the multiplier byte, shifted out of B low bit first, and is shifted right one bit
// after each; $80 counts the eight bits.
void loadShiftAdd() {
    put(programStart, {0xCE, 0x50, 0x00,                   // $3000 LDX #$5000
                       0xE6, 0x00,                         // $3003 LDAB 0,X: the next multiplier byte
                       0x08,                               //       INX
                       0x8C, 0x60, 0x00,                   //       CPX #$6000
                       0x26, 0x03,                         //       BNE $300E
                       0xCE, 0x50, 0x00,                   //       LDX #$5000
                       0x86, 0x08,                         // $300E LDAA #8
                       0x97, 0x80,                         //       STAA $80
                       0x54,                               // $3012 LSRB: the bit into C
                       0x24, 0x18,                         //       BCC $302D
                       0x96, 0x87, 0x9B, 0x8B, 0x97, 0x87, // LDAA $87, ADDA $8B, STAA $87
                       0x96, 0x86, 0x99, 0x8A, 0x97, 0x86, // LDAA $86, ADCA $8A, STAA $86
                       0x96, 0x85, 0x99, 0x89, 0x97, 0x85, // LDAA $85, ADCA $89, STAA $85
                       0x96, 0x84, 0x99, 0x88, 0x97, 0x84, // LDAA $84, ADCA $88, STAA $84
                       0x76, 0x00, 0x84,                   // $302D ROR $0084
                       0x76, 0x00, 0x85,                   //       ROR $0085
                       0x76, 0x00, 0x86,                   //       ROR $0086
                       0x76, 0x00, 0x87,                   //       ROR $0087
                       0x7A, 0x00, 0x80,                   //       DEC $0080
                       0x26, 0xD4,                         //       BNE $3012
                       0x20, 0xC3});                       //       BRA $3003
    put(0x88, {0x12, 0x34, 0x56, 0x78});
    std::mt19937 random(1);
    for (int address = tableStart; address < tableStart + 0x1000; ++address)
        memory.memoryImage[address] = static_cast<std::uint8_t>(random());
}

void runProgram(const char* name, void (*load)(), long long cycles) {
    startEmulator({.programFolder = {},
                   .extraRomFolders = {},
                   .machineType = 2,
                   .readSettings = false,
                   .keepRomImages = true});
    load();
    cpu.pc = programStart;
    cpu.cc |= ccBit::i; // the periodic interrupt is dropped: only the program runs
    const std::uint64_t startCycles = sliceClock.cyclesExecuted;
    const auto start = std::chrono::steady_clock::now();
    while (static_cast<long long>(sliceClock.cyclesExecuted - startCycles) < cycles)
        runSlice(20000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double ran = static_cast<double>(sliceClock.cyclesExecuted - startCycles);
    std::printf("%-10s %6.3f ns per cycle  %6.0f x real time\n", name, seconds * 1e9 / ran,
                ran / 890000.0 / seconds);
}

} // namespace

int main(int argc, char** argv) {
    long long cycles = 500'000'000;
    for (int n = 1; n + 1 < argc; ++n)
        if (std::strcmp(argv[n], "--cycles") == 0) cycles = std::max(1LL, std::atoll(argv[n + 1]));
    useFirmwareImages();
    runProgram("nop", loadNops, cycles);
    runProgram("direct", loadDirect, cycles);
    runProgram("shift-add", loadShiftAdd, cycles);
    return 0;
}
