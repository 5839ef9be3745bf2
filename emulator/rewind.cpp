// The rewind ring.
#include "emulator/rewind.h"
#include "devices/disk_drive.h"
#include "devices/tape_deck.h"
#include "emulator/input_recording.h"
#include "emulator/machine_state.h"
#include "emulator/settings.h"
#include "machine/host.h"
#include "machine/slice.h"
#include "video/renderer.h"

RewindRing rewindRing;

namespace {

std::uint64_t cyclesPerSecond() {
    return static_cast<std::uint64_t>(settings.cpuSpeedKHz) * 1000;
}

void takeState(RewindState& state) {
    // Room for one state exactly, once; saving keeps it, so a full ring allocates nothing.
    if (state.bytes.capacity() < machineStateSize()) state.bytes.reserve(machineStateSize());
    saveMachineState(state.bytes);
    state.machineType = settings.machineType;
    state.takenAt = sliceClock.cyclesExecuted;
}

} // namespace

void clearRewind() {
    rewindRing.count = 0;
    rewindRing.newest = rewindSeconds - 1;
    rewindRing.nextCaptureAt = sliceClock.cyclesExecuted;
    rewindRing.secondsBack = 0;
}

void noteRewindPoint() {
    if (sliceClock.cyclesExecuted < rewindRing.nextCaptureAt) return;
    rewindRing.newest = (rewindRing.newest + 1) % rewindSeconds;
    if (rewindRing.count < rewindSeconds) ++rewindRing.count;
    takeState(rewindRing.states[rewindRing.newest]);
    rewindRing.nextCaptureAt = sliceClock.cyclesExecuted + cyclesPerSecond();
    if (rewindRing.count > 1) rewindRing.secondsBack = 0; // a second ran on since the last press
}

RewindResult rewindOneSecond() {
    if (tapeDeck.recordingUnwritten) return RewindResult::tapeRecording;
    if (diskCopy.showing) return RewindResult::diskCopying;
    if (inputRecording.mode != InputRecordingMode::off) return RewindResult::inputRecording;
    if (rewindRing.count == 0) return RewindResult::nothingKept;
    const RewindState* newest = &rewindRing.states[rewindRing.newest];
    if (sliceClock.cyclesExecuted - newest->takenAt < cyclesPerSecond() / 2 && rewindRing.count > 1) {
        rewindRing.newest = (rewindRing.newest + rewindSeconds - 1) % rewindSeconds;
        --rewindRing.count;
        newest = &rewindRing.states[rewindRing.newest];
    }
    if (newest->machineType != settings.machineType) {
        clearRewind();
        return RewindResult::nothingKept;
    }
    if (!restoreMachineState(newest->bytes.data(), newest->bytes.size())) return RewindResult::nothingKept;
    rewindRing.states[rewindRing.newest].takenAt = sliceClock.cyclesExecuted;
    rewindRing.nextCaptureAt = sliceClock.cyclesExecuted + cyclesPerSecond();
    ++rewindRing.secondsBack;
    forgetRenderedBands();
    updateStatusBar();
    return RewindResult::rewound;
}

std::size_t rewindMemoryUsed() {
    std::size_t bytes = 0;
    for (const RewindState& state : rewindRing.states)
        bytes += state.bytes.capacity();
    return bytes;
}
