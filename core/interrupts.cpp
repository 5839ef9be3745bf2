// Interrupt entry, the internal timer's counting and the program reset.
#include "core/interrupts.h"
#include "core/cpu6803.h"
#include "core/slice.h"
#include <algorithm>

Timer6803 timer;

void requestInterrupt(int n) {
    if (cpu.cc & ccBit::i) return; // dropped, never remembered
    stackState(cpu);
    cpu.pc = readWord(static_cast<std::uint16_t>(0xFFF0 + n));
}

namespace {
// One counted cycle: compare first, then overflow, each requesting its interrupt when enabled.
void countOneCycle() {
    timer.freeRunningCounter = static_cast<std::uint16_t>(timer.freeRunningCounter + 1);
    if (timer.freeRunningCounter == timer.outputCompare) {
        timer.timerControl |= timerBit::ocf;
        if (timer.timerControl & timerBit::eoci) requestInterrupt(4);
    }
    if (timer.freeRunningCounter == 0) {
        timer.timerControl |= timerBit::tof;
        if (timer.timerControl & timerBit::etoi) requestInterrupt(2);
    }
}
} // namespace

void advanceTimers(int c) {
    timer.periodicIrqCycles += c;
    if (timer.periodicIrqCycles > timer.periodicIrqPeriod) { // at most one request an instruction
        timer.periodicIrqCycles -= timer.periodicIrqPeriod;
        requestInterrupt(8);
    }
    for (int step = 0; step < c; ++step)
        countOneCycle();
}

int cyclesToTimerEvent() {
    const int toPeriodic = timer.periodicIrqPeriod + 1 - timer.periodicIrqCycles;
    const int toCompare = ((timer.outputCompare - timer.freeRunningCounter - 1) & 0xFFFF) + 1;
    const int toWrap = ((0xFFFF - timer.freeRunningCounter) & 0xFFFF) + 1;
    return std::min({toPeriodic, toCompare, toWrap});
}
