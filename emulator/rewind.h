// Rewind: the machine's state (emulator/machine_state.h: registers, memory, the on-chip
// state, keys, tape and disk positions; not the media images, which a rewind never changes)
// kept once an emulated second for the last 60 seconds, in a ring of buffers reserved once.
//
//   noteRewindPoint();            // after each emulation tick: takes a state when a second is due
//   rewindOneSecond();            // the rewind key: one second back each press
//   rewindRing.secondsBack        // shown in the status bar as "-5 s" while it is not 0
#pragma once
#include <array>
#include <cstdint>
#include <vector>

constexpr int rewindSeconds = 60;

struct RewindState {
    std::vector<std::uint8_t> bytes; // streamMachineState's bytes, reserved once
    int machineType;                 // the type it was taken on
    std::uint64_t takenAt;           // sliceClock.cyclesExecuted when it was taken (or gone back to)
};

struct RewindRing {
    std::array<RewindState, rewindSeconds> states;
    int newest;                  // index of the newest state
    int count;                   // states held, 0..rewindSeconds
    std::uint64_t nextCaptureAt; // sliceClock.cyclesExecuted at which the next state is taken
    int secondsBack;             // presses since the machine last ran a whole second on
};
extern RewindRing rewindRing;

enum class RewindResult { rewound, nothingKept, tapeRecording, diskCopying, inputRecording };

// Forgets every state (a hard reset, a snapshot restore, another machine type); the next
// state is taken at the next tick.
void clearRewind();
// Between ticks: takes a state when an emulated second at the current speed has passed since
// the last one, dropping the oldest of a full ring. Allocates nothing once the ring is full.
void noteRewindPoint();
// Goes back to the newest state, or, when that was taken less than half a second ago, to the
// one before (which drops the newer one: the machine runs on from there). Refused, changing
// nothing, while a tape recording waits to be written back, a disk copy runs, or an input
// recording is made or played (its cycles would no longer follow the machine's).
RewindResult rewindOneSecond();
// Bytes the ring holds now (its buffers' reserved room).
std::size_t rewindMemoryUsed();
