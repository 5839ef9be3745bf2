// Interrupt entry, the processor's internal timer and the 20000-cycle periodic interrupt,
// and the exact mode, in which the 6803 behaves as the real chip: no periodic interrupt,
// timer interrupts held pending while masked, I set on entry, WAI waiting.
//
//   timerControl: $80 ICF (always set), $40 OCF, $20 TOF, $08 EOCI, $04 ETOI (others stored)
//   vectors: $FFF2 overflow, $FFF4 output compare, $FFF8 periodic, $FFFA SWI, $FFFE reset
#pragma once
#include <cstdint>

struct Cpu6803;
struct StateStream;

struct Timer6803 {
    std::uint16_t freeRunningCounter; // counts one per cycle
    std::uint16_t outputCompare;      // compared after every count
    std::uint8_t timerControl;        // flags and enables, see above
    int periodicIrqCycles;            // cycles since the last periodic request
    int periodicIrqPeriod;            // always 20000
    bool operator==(const Timer6803&) const = default;
};
extern Timer6803 timer;

// The timer as the program reset leaves it: counter $FFF8, compare $FFFF, control $E0, the
// periodic accumulator at 0 of 20000.
void resetTimer();
// Saves or restores the timer's fields (cpu/state_stream.h); restored, ICF stays set, the
// period is 20000 and an accumulator far outside it is brought back.
void streamTimerState(StateStream& stream);

namespace timerBit {
constexpr std::uint8_t icf = 0x80, ocf = 0x40, tof = 0x20, eoci = 0x08, etoi = 0x04;
}

// How the processor takes its interrupts. Off (the default), as the emulator always has: a
// periodic request every 20000 cycles, a masked request dropped, I left as it was, WAI a
// plain 9-cycle instruction. On (exact mode), as the 6803 itself:
// - no periodic interrupt (the accumulator still runs, so that switching back is seamless);
// - an interrupt is pending while its flag and enable bit are both set (OCF with EOCI,
//   TOF with ETOI), and is taken at the end of an instruction when I is clear, the output
//   compare before the overflow;
// - entry stacks the seven bytes as SWI does and sets I (SWI sets I too); RTI, CLI or TAP
//   that clear I, or a write of the enables, let a pending interrupt in after themselves;
// - WAI stacks the state and waits (PC stays on the WAI) until an interrupt is taken,
//   which then stacks nothing more.
struct InterruptControl {
    bool exactInterrupts;     // the exact mode is on
    bool waitingForInterrupt; // exact mode: a WAI has stacked the state and waits
    bool checkDue;            // exact mode: look for a pending interrupt after this instruction
    bool operator==(const InterruptControl&) const = default;
};
extern InterruptControl interruptControl;

// Saves or restores the interrupt mode and the exact mode's waiting WAI and pending check.
// Restored, a waiting WAI or a check outside the exact mode is dropped.
void streamInterruptState(StateStream& stream);

// Maskable interrupt through the vector at $FFF0 + n (n = 2, 4 or 8); dropped while I is set.
void requestInterrupt(int n);
// Advances the periodic interrupt, then the timer cycle by cycle, by the c cycles of one
// instruction, requesting the interrupts that fall due (in exact mode: taking the highest
// pending one at the end).
void advanceTimers(int c);
// Cycles until the next timer event: the periodic request, the compare match or the wrap.
int cyclesToTimerEvent();
// Advances the periodic accumulator and the counter by n cycles that reach no event.
inline void advanceTimersQuietly(int n) {
    timer.periodicIrqCycles += n;
    timer.freeRunningCounter = static_cast<std::uint16_t>(timer.freeRunningCounter + n);
}

// Switches the exact mode. A processor left waiting in WAI when it is switched off goes on
// after the WAI with its registers and stack as they were before it.
void setExactInterrupts(bool on);
// Exact mode: enters the highest-priority pending interrupt on the global cpu, when I is
// clear. Returns whether one was entered.
bool takePendingInterrupt();
// Exact mode: something may have let a pending interrupt in (I cleared, enables written):
// the slice looks for one after the current instruction, or at its start when none runs.
void checkInterruptsAfterThisInstruction();
// Exact mode WAI on `registers`, PC already past the opcode: the first time stacks the
// state and starts waiting; while waiting lets the cycles go by. PC is left on the WAI.
// Returns the cycles.
int waitForInterrupt(Cpu6803& registers);
