// Interrupt entry, the processor's internal timer and the 20000-cycle periodic interrupt.
//
//   timerControl: $80 ICF (always set), $40 OCF, $20 TOF, $08 EOCI, $04 ETOI (others stored)
//   vectors: $FFF2 overflow, $FFF4 output compare, $FFF8 periodic, $FFFA SWI, $FFFE reset
#pragma once
#include <cstdint>

struct Timer6803 {
    std::uint16_t freeRunningCounter; // counts one per cycle
    std::uint16_t outputCompare;      // compared after every count
    std::uint8_t timerControl;        // flags and enables, see above
    int periodicIrqCycles;            // cycles since the last periodic request
    int periodicIrqPeriod;            // always 20000
};
extern Timer6803 timer;

namespace timerBit {
constexpr std::uint8_t icf = 0x80, ocf = 0x40, tof = 0x20, eoci = 0x08, etoi = 0x04;
}

// Maskable interrupt through the vector at $FFF0 + n (n = 2, 4 or 8); dropped while I is set.
void requestInterrupt(int n);
// Advances the periodic interrupt, then the timer cycle by cycle, by the c cycles of one
// instruction, requesting the interrupts that fall due.
void advanceTimers(int c);
// Cycles until the next timer event: the periodic request, the compare match or the wrap.
int cyclesToTimerEvent();
// Advances the periodic accumulator and the counter by n cycles that reach no event.
inline void advanceTimersQuietly(int n) {
    timer.periodicIrqCycles += n;
    timer.freeRunningCounter = static_cast<std::uint16_t>(timer.freeRunningCounter + n);
}
