// Stepping: the emulation tick's mode in which the machine runs one instruction at a time
// and an observer sees each one (the debugger's runs and steps, the runner's --break,
// --watch and --trace). The instructions are slices of one cycle's budget, so the ROM traps,
// the timers, the interrupts and the video go on exactly as in the normal mode.
#pragma once

// What a stepped run calls around each instruction. Either function may be null.
struct InstructionObserver {
    // Before the instruction, after the ROM traps at PC have had their say (a trap moves PC
    // to where the machine goes on), so PC is the instruction that runs next.
    void (*beforeInstruction)(void* context);
    // After the instruction; true stops the run there.
    bool (*afterInstruction)(void* context);
    void* context;
};

struct Stepping {
    // While set, the emulation tick runs its cycles by instructions through this observer;
    // null: the normal mode, which pays nothing for stepping.
    const InstructionObserver* observer;
    bool stopped; // the observer stopped the last stepped run
};
extern Stepping stepping;

// Sets the emulation tick's observer (null: back to the normal mode).
void setSteppingObserver(const InstructionObserver* observer);

// Runs up to `count` instructions one by one with `observer` (null: none); true when the
// observer stopped the run. An undefined opcode is stepped over like any other instruction.
bool stepInstructions(const InstructionObserver* observer, int count);

// One sound buffer's cycles, split into samples exactly as runSamples splits them (each
// sample's share, the fraction carried, the overshoot taken off the next sample), each
// sample run by instructions through stepping.observer. The machine thus ends the buffer
// in the same state as after the normal tick, and a run whose observer never stops goes
// the same way as one without. An undefined opcode with "stop" set pauses the machine and
// is reported, as in the normal tick. No samples are written: stepping is silent.
void runBufferByInstructions();
