// Interrupt entry, the internal timer's counting and the exact interrupt mode.
#include "cpu/interrupts.h"
#include "cpu/cpu6803.h"
#include "cpu/slice_clock.h"
#include "cpu/state_stream.h"
#include <algorithm>

Timer6803 timer;
InterruptControl interruptControl;

namespace {
constexpr int periodicIrqPeriod = 20000;
}

void resetTimer() {
    timer.periodicIrqCycles = 0;
    timer.timerControl = 0xE0;
    timer.freeRunningCounter = 0xFFF8;
    timer.outputCompare = 0xFFFF;
    timer.periodicIrqPeriod = periodicIrqPeriod;
}

void streamTimerState(StateStream& stream) {
    streamValue(stream, timer.freeRunningCounter);
    streamValue(stream, timer.outputCompare);
    streamValue(stream, timer.timerControl);
    streamValue(stream, timer.periodicIrqCycles);
    streamValue(stream, timer.periodicIrqPeriod);
    if (!restoring(stream)) return;
    timer.timerControl |= timerBit::icf; // no input capture edge is emulated: the flag stays set
    timer.periodicIrqPeriod = periodicIrqPeriod;
    // A value past the period requests at the next instruction; only nonsense is cut.
    timer.periodicIrqCycles = std::clamp(timer.periodicIrqCycles, 0, 2 * periodicIrqPeriod);
}

void streamInterruptState(StateStream& stream) {
    streamValue(stream, interruptControl.exactInterrupts);
    streamValue(stream, interruptControl.waitingForInterrupt);
    streamValue(stream, interruptControl.checkDue);
    if (!restoring(stream) || interruptControl.exactInterrupts) return;
    interruptControl.waitingForInterrupt = false;
    interruptControl.checkDue = false;
}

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

// The same in exact mode: the flags only; the interrupts are looked at after the instruction.
void countOneCycleExactly() {
    timer.freeRunningCounter = static_cast<std::uint16_t>(timer.freeRunningCounter + 1);
    if (timer.freeRunningCounter == timer.outputCompare) timer.timerControl |= timerBit::ocf;
    if (timer.freeRunningCounter == 0) timer.timerControl |= timerBit::tof;
}

// Exact-mode entry through the vector at `vector`: a waiting WAI has stacked already.
void enterInterrupt(std::uint16_t vector) {
    if (interruptControl.waitingForInterrupt)
        interruptControl.waitingForInterrupt = false;
    else
        stackState(cpu);
    cpu.cc |= ccBit::i;
    cpu.pc = readWord(vector);
}

constexpr int stackedBytes = 7;
} // namespace

void advanceTimers(int c) {
    timer.periodicIrqCycles += c;
    if (timer.periodicIrqCycles > timer.periodicIrqPeriod) { // at most one request an instruction
        timer.periodicIrqCycles -= timer.periodicIrqPeriod;
        if (!interruptControl.exactInterrupts) requestInterrupt(8);
    }
    if (interruptControl.exactInterrupts) {
        for (int step = 0; step < c; ++step)
            countOneCycleExactly();
        takePendingInterrupt();
        return;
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

void setExactInterrupts(bool on) {
    if (on == interruptControl.exactInterrupts) return;
    if (!on && interruptControl.waitingForInterrupt) {
        // Nothing changed while it waited: unstacking is dropping the seven bytes, and the
        // emulator's own WAI would have gone on with the next instruction.
        cpu.s = static_cast<std::uint16_t>(cpu.s + stackedBytes);
        cpu.pc = static_cast<std::uint16_t>(cpu.pc + 1);
    }
    interruptControl = InterruptControl{.exactInterrupts = on, .waitingForInterrupt = false, .checkDue = on};
}

bool takePendingInterrupt() {
    if (cpu.cc & ccBit::i) return false;
    const std::uint8_t control = timer.timerControl;
    // The 6803's order among the timer's interrupts: output compare, then overflow.
    if ((control & timerBit::ocf) && (control & timerBit::eoci)) {
        enterInterrupt(0xFFF4);
        return true;
    }
    if ((control & timerBit::tof) && (control & timerBit::etoi)) {
        enterInterrupt(0xFFF2);
        return true;
    }
    return false;
}

void checkInterruptsAfterThisInstruction() {
    interruptControl.checkDue = true;
    stopCountdownAfterThisInstruction();
}

int waitForInterrupt(Cpu6803& registers) {
    constexpr int waiCycles = 9;
    if (!interruptControl.waitingForInterrupt) {
        stackState(registers); // PC past the WAI: where the handler's RTI returns
        interruptControl.waitingForInterrupt = true;
        registers.pc = static_cast<std::uint16_t>(registers.pc - 1);
        checkInterruptsAfterThisInstruction(); // one already pending is taken at once
        return waiCycles;
    }
    registers.pc = static_cast<std::uint16_t>(registers.pc - 1);
    return cyclesToSliceStop(); // nothing happens before the next timer event or slice end
}
