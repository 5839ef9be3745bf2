// The emulation slice: runs whole instructions for a budget of cycles, with the ROM traps
// before each instruction and the timers and video bands after it; and the hard reset.
//
//   ROM traps (PC before an instruction): $FF14 tape byte input, $FD03 tape byte output,
//   $FF4E leader sync (skipped to its RTS at $FF6A), $F9D3 printer; the disk types'
//   $08E6 and $0D0E (disk command and copy) join with the disk drives.
#pragma once
#include <cstdint>

// The point inside the ROM's keyboard-input routine right after it saved X and B, where the
// keyboard simulation hands over its characters.
constexpr std::uint16_t keyboardRoutineAddress = 0xF888;
constexpr int illegalOpcodeResult = 2350; // the message id of "Illegal 6803 operation code"
constexpr int cyclesPerBand = 3200;
constexpr int bandsPerFrame = 26;

struct Slice {
    int bandCycles;               // cycles since the last band, 0..3200 plus one overshoot
    int bandCounter;              // next band to draw, 0..25
    std::uint64_t cyclesExecuted; // every cycle run since start-up, for the runner's clock
    std::uint16_t illegalOpcodeAddress; // where the last undefined opcode stood
    bool keyboardRoutineReached;        // PC met keyboardRoutineAddress while watched
    // Inside a slice the timer, the periodic accumulator and bandCycles are advanced only
    // when an event falls due (a band, an interrupt request, a compare match or a wrap) or
    // when the program touches the counter; in between the cycles wait here. One countdown
    // runs to the "stop", the nearer of the next event and the end of the budget, so that
    // each instruction pays one subtraction and one test; the two "beyond" fields say how
    // far each of them lies past the stop (one of them is 0).
    bool running;         // a slice is running instructions
    int eventDistance;    // cycles from the last catch-up to the stop
    int eventCountdown;   // eventDistance less the cycles run since then
    int eventBeyondStop;  // cycles from the stop to the next event
    int budgetBeyondStop; // cycles from the stop to the end of the budget
    // The sound tick's pacing, carried from one sample to the next by runSamples.
    int sampleFraction;  // the part of a cycle owed to the next sample, in 1/samplesPerSecond
    int sampleOvershoot; // cycles by which the last sample's last instruction ran over
    // runSamples runs many samples in one stretch and gives each the sound level after the
    // instruction that reached its end; the level changes only when the video latch is
    // written, so such a write ends the stretch after its instruction.
    bool watchingLatch;         // runSamples is running a stretch
    bool latchWritten;          // the latch was written in this stretch
    std::uint8_t levelBeforeLatchWrite; // soundLevel before that write
    int latchWriteToBudgetEnd;  // cycles from the writing instruction's start to the stretch's end
};
extern Slice slice;

// Runs at least `budget` cycles of whole instructions; 0, or illegalOpcodeResult at once
// after an undefined opcode. A budget of 0 or less runs nothing.
int runSlice(int budget);
// The ROM traps for the instruction at PC, as the slice applies them before each
// instruction; the keyboard simulation runs its own instructions through them too.
void applyRomTraps();
// While on, the slice sets keyboardRoutineReached when PC meets keyboardRoutineAddress;
// switching it either way clears that flag.
void watchKeyboardRoutine(bool on);
// Inside a running slice, brings the timer and band counters up to the last whole
// instruction (before the counter is read); does nothing outside a slice.
void syncSliceClock();
// Inside a running slice, recomputes the next event after the timer registers changed.
void rescheduleSliceEvents();
// Called before a write of the video latch changes soundLevel: inside runSamples, ends the
// stretch after the current instruction (the first such write of a stretch is noted).
void noteVideoLatchWrite();
// Runs `count` audio samples of the machine clocked at `cyclesPerSecond` for
// `samplesPerSecond` samples a second, one slice each, with the sound level after each
// written to `samples` (soundOn when the sound bit is 1, 128 when 0). A sample's budget is
// its exact share of the cycles, the fraction carried in sampleFraction, less the cycles by
// which the sample before ran over (sampleOvershoot); a budget of 0 or less runs nothing.
// So n samples from any start run n x cyclesPerSecond / samplesPerSecond cycles, within
// one instruction, however the calls split them. An undefined opcode ends its sample's
// slice there, with nothing carried; with stopOnIllegalOpcode it also stops the run,
// leaving that sample unwritten. Returns the number of samples written.
int runSamples(int cyclesPerSecond, int samplesPerSecond, int count, std::uint8_t* samples,
               std::uint8_t soundOn, bool stopOnIllegalOpcode);
// Starts the machine of settings.machineType: ROMs (looked up again unless pinned), patches,
// key map, memory, program reset.
void hardReset();
