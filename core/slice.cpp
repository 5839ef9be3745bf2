// The emulation slice.
#include "core/slice.h"
#include "core/cpu6803.h"
#include "core/executor.h"
#include "core/host.h"
#include "core/interrupts.h"
#include "core/memory.h"
#include "devices/disk_drive.h"
#include "devices/printer.h"
#include "devices/tape_deck.h"
#include "video/renderer.h"
#include <algorithm>
#include <array>

Slice slice;

namespace {

// ROM routines that the host does instead of the emulated code, for a PC in a trap page;
// a handler that acts leaves PC at the instruction to run next.
inline void applyRomTrap() {
    switch (cpu.pc) {
    case 0xFF14: tapeReadTrap(); break;
    case 0xFD03: tapeWriteTrap(); break;
    case 0x08E6: // on the other types an ordinary address
        if (memory.diskType) diskCommandTrap();
        break;
    case 0x0D0E:
        if (memory.diskType) diskCopyTrap();
        break;
    case 0xFF4E:
        // The ROM's synchronisation on the tape leader: nothing to wait for with a tape
        // image, so go straight to the routine's RTS at $FF6A.
        cpu.pc = 0xFF6A;
        break;
    case 0xF9D3: printerTrap(); break;
    case keyboardRoutineAddress:
        // Not a trap: the program has come back to reading the keyboard.
        if (slice.watchingKeyboardRoutine) slice.keyboardRoutineReached = true;
        break;
    default: break;
    }
}

} // namespace

namespace {

int cyclesToNextEvent() {
    return std::min(cyclesToTimerEvent(), cyclesPerBand + 1 - slice.bandCycles);
}

// The cycles run since the last catch-up reach no event: add them in one step.
void catchUp(int cycles) {
    advanceTimersQuietly(cycles);
    slice.bandCycles += cycles;
}

// The instruction of `c` cycles that just ran reached an event: catch up to its start, then
// apply it exactly: periodic interrupt, timer cycle by cycle, video band.
[[gnu::noinline]] void handleEvent(int c) {
    catchUp(slice.eventDistance - slice.eventCountdown - c);
    slice.eventDistance = slice.eventCountdown = 0; // nothing waits while the event is handled
    advanceTimers(c);
    slice.bandCycles += c;
    if (slice.bandCycles > cyclesPerBand) {
        slice.bandCycles -= cyclesPerBand;
        renderBand(slice.bandCounter);
        if (++slice.bandCounter >= bandsPerFrame) {
            slice.bandCounter = 0;
            presentFrame();
            updateStatusBar();
        }
    }
    slice.eventDistance = slice.eventCountdown = cyclesToNextEvent();
}

} // namespace

void applyRomTraps() {
    if (slice.trapPages[cpu.pc >> 8]) applyRomTrap();
}

void watchKeyboardRoutine(bool on) {
    slice.watchingKeyboardRoutine = on;
    slice.keyboardRoutineReached = false;
    slice.trapPages[keyboardRoutineAddress >> 8] = on || romTrapPages[keyboardRoutineAddress >> 8];
}

[[gnu::noinline]] void syncSliceClock() {
    if (!slice.running) return;
    catchUp(slice.eventDistance - slice.eventCountdown);
    slice.eventDistance = slice.eventCountdown;
}

void rescheduleSliceEvents() {
    if (!slice.running) return;
    slice.eventDistance = slice.eventCountdown = cyclesToNextEvent();
}

namespace {

// Whole instructions on `registers` until `budget` cycles are spent; returns the cycles
// spent, or -1 after an undefined opcode. The caller has set slice.running and the event
// countdown. The global `cpu` is brought up to date before a trap handler or an event runs,
// since those read and change it, and read back after.
inline int runInstructions(Cpu6803& registers, int budget) {
    int spent = 0;
    do {
        if (slice.trapPages[registers.pc >> 8]) {
            cpu = registers;
            applyRomTrap();
            registers = cpu;
        }
        const std::uint16_t instructionAddress = registers.pc;
        const int c = executeOn(registers);
        if (c < 0) {
            slice.illegalOpcodeAddress = instructionAddress;
            slice.cyclesExecuted += static_cast<unsigned>(spent);
            return -1;
        }
        spent += c;
        slice.eventCountdown -= c;
        if (slice.eventCountdown <= 0) {
            cpu = registers;
            handleEvent(c);
            registers = cpu;
        }
    } while (spent < budget);
    slice.cyclesExecuted += static_cast<unsigned>(spent);
    return spent;
}

} // namespace

// flatten: the executor's switch is inlined into these loops, so one call's prologue serves
// many instructions. The registers live in a local copy that the compiler keeps in machine
// registers.
[[gnu::flatten]] SliceResult runSlice(int budget) {
    if (budget <= 0) return SliceResult::budgetSpent;
    slice.running = true;
    slice.eventDistance = slice.eventCountdown = cyclesToNextEvent();
    Cpu6803 registers = cpu;
    const SliceResult result =
        runInstructions(registers, budget) < 0 ? SliceResult::illegalOpcode : SliceResult::budgetSpent;
    cpu = registers;
    syncSliceClock();
    slice.running = false;
    return result;
}

[[gnu::flatten]] int runSamples(int cyclesPerSecond, int samplesPerSecond, int count, std::uint8_t* samples,
                                std::uint8_t soundOn, bool stopOnIllegalOpcode) {
    if (cyclesPerSecond <= 0 || samplesPerSecond <= 0) {
        std::fill(samples, samples + count, memory.soundLevel ? soundOn : 128);
        return count;
    }
    // Each sample's share is `whole` cycles, one more whenever the fractions add up to one.
    const int whole = cyclesPerSecond / samplesPerSecond;
    const int fraction = cyclesPerSecond % samplesPerSecond;
    if (slice.sampleFraction < 0 || slice.sampleFraction >= samplesPerSecond) slice.sampleFraction = 0;
    slice.running = true;
    slice.eventDistance = slice.eventCountdown = cyclesToNextEvent();
    Cpu6803 registers = cpu;
    int filled = 0;
    for (; filled < count; ++filled) {
        int share = whole;
        slice.sampleFraction += fraction;
        if (slice.sampleFraction >= samplesPerSecond) {
            slice.sampleFraction -= samplesPerSecond;
            ++share;
        }
        const int budget = share - slice.sampleOvershoot;
        if (budget <= 0) {
            slice.sampleOvershoot = -budget; // the sample before ran past this one too
        } else {
            const int spent = runInstructions(registers, budget);
            slice.sampleOvershoot = spent < 0 ? 0 : spent - budget;
            if (spent < 0 && stopOnIllegalOpcode) break;
        }
        samples[filled] = memory.soundLevel ? soundOn : 128;
    }
    cpu = registers;
    syncSliceClock();
    slice.running = false;
    return filled;
}
