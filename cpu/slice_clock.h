// The processor's clock as the emulation slice (machine/slice.h) runs it: every cycle run
// since start-up, and the countdown to the slice's next stop that the instruction loop
// counts each instruction off. Here with the processor because its instruction loop and its
// timer work on it; the slice that drives them defines the two functions below.
#pragma once
#include "cpu/executor.h"
#include <cstdint>

// Inside a slice the timer, the periodic accumulator and the video bands are advanced only
// when an event falls due (a band, an interrupt request, a compare match or a wrap) or when
// the program touches the counter; in between the cycles wait here. One countdown runs to
// the "stop", the nearer of the next event and the end of the budget, so that each
// instruction pays one subtraction and one test; the two "beyond" fields say how far each
// of them lies past the stop (one of them is 0).
struct SliceClock {
    std::uint64_t cyclesExecuted; // every cycle run since start-up, for the runner's clock
    bool running;                 // a slice is running instructions
    int eventDistance;            // cycles from the last catch-up to the stop
    int eventCountdown;           // eventDistance less the cycles run since then
    int eventBeyondStop;          // cycles from the stop to the next event
    int budgetBeyondStop;         // cycles from the stop to the end of the budget
    bool countdownChanged;        // code reached from an instruction set eventCountdown
    // The run of fetch pages the instruction loop fetches from (see runFromFetchPages).
    // Code that sets eventCountdown forgets it (forgetFetchRun), so that the loop, which
    // compares each instruction's place with the run's bounds, looks at the countdown again
    // without a test of its own.
    FetchRun fetchRun;
    std::uint16_t illegalOpcodeAddress; // where the last undefined opcode stood (a stop too)
};
extern SliceClock sliceClock;

// After an instruction of `cycles` cycles (counted off `countdown` or not yet, 0): when code
// it reached set sliceClock.eventCountdown, which held the countdown before the instruction,
// takes the countdown from there, less those cycles, and returns true.
inline bool takeMovedCountdown(int& countdown, int cycles) {
    if (!sliceClock.countdownChanged) return false;
    sliceClock.countdownChanged = false;
    countdown = sliceClock.eventCountdown - cycles;
    return true;
}

// Defined by the slice (machine/slice.cpp):
// Inside a running slice, makes the loop stop after the current instruction (the event and
// the budget's end stay where they were), so that the exact interrupts' check runs there.
// Does nothing outside a slice.
void stopCountdownAfterThisInstruction();
// Inside a running slice, the cycles from the current instruction's start to the loop's
// next stop (at least 1): what an idle processor may let go by at once. 1 outside a slice.
int cyclesToSliceStop();
