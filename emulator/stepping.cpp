// The stepped run: each instruction a slice of one cycle's budget, the observer around it.
#include "emulator/stepping.h"
#include "cpu/bus.h"
#include "devices/sound.h"
#include "emulator/settings.h"
#include "machine/host.h"
#include "machine/run_control.h"
#include "machine/slice.h"
#include <cstdint>

Stepping stepping{nullptr, false};

namespace {

// One instruction with the observer around it; true when the observer stops there. Sets
// `illegal` when the instruction was an undefined opcode.
bool observedInstruction(const InstructionObserver* observer, bool& illegal) {
    if (observer != nullptr && observer->beforeInstruction != nullptr) {
        applyRomTraps(); // the slice then finds no trap at the new PC
        observer->beforeInstruction(observer->context);
    }
    illegal = runSlice(1) == SliceResult::illegalOpcode;
    return observer != nullptr && observer->afterInstruction != nullptr &&
           observer->afterInstruction(observer->context);
}

} // namespace

void setSteppingObserver(const InstructionObserver* observer) {
    stepping.observer = observer;
    stepping.stopped = false;
}

bool stepInstructions(const InstructionObserver* observer, int count) {
    for (int n = 0; n < count; ++n) {
        bool illegal = false;
        if (observedInstruction(observer, illegal)) return true;
    }
    return false;
}

void runBufferByInstructions() {
    stepping.stopped = false;
    const int perSecond = settings.cpuSpeedKHz * 1000;
    if (perSecond <= 0) return;
    if (samplePacing.sampleFraction < 0 || samplePacing.sampleFraction >= sampleRate)
        samplePacing.sampleFraction = 0;
    for (int sample = 0; sample < samplesPerBuffer; ++sample) {
        const int budget = nextSampleShare(samplePacing.sampleFraction, perSecond, sampleRate) -
                           samplePacing.sampleOvershoot;
        if (budget <= 0) {
            samplePacing.sampleOvershoot = -budget; // the sample before ran past this one too
            continue;
        }
        int spent = 0;
        bool illegal = false;
        while (spent < budget && !illegal) {
            const std::uint64_t before = sliceClock.cyclesExecuted;
            const bool stop = observedInstruction(stepping.observer, illegal); // undefined: ends the sample
            spent += static_cast<int>(sliceClock.cyclesExecuted - before);
            if (stop) {
                stepping.stopped = true;
                return;
            }
        }
        samplePacing.sampleOvershoot = illegal ? 0 : spent - budget;
        if (illegal && settings.stopOnInvalidOpcode) {
            const std::uint16_t address = sliceClock.illegalOpcodeAddress;
            setPaused(true);
            reportIllegalOpcode(readByte(address), address);
            return;
        }
    }
}
