// The emulation timer's tick.
#include "emulator/emulation_tick.h"
#include "devices/sound.h"
#include "emulator/character_typing.h"
#include "emulator/disk_files.h"
#include "emulator/input_recording.h"
#include "emulator/key_holds.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/settings.h"
#include "emulator/stepping.h"
#include "emulator/tape_files.h"
#include "machine/run_control.h"
#include "machine/sound_tick.h"
#include <array>

void timerTick() {
    fillSoundBuffer({settings.cpuSpeedKHz, settings.volume, settings.stopOnInvalidOpcode != 0});
}

int cyclesPerSample() {
    return settings.cpuSpeedKHz * 1000 / sampleRate;
}

namespace {
// The steps of a tick around the machine's buffer, which `runBuffer` runs.
template <typename RunBuffer> void tickSteps(RunBuffer runBuffer) {
    advanceCharacterTyping();
    advanceKeyHolds();
    if (keyboardSimulation.simulationState == SimulationState::waitingForTick) feedSimulation();
    if (machineRunsNormally()) {
        inputRecordingTick(); // every input of this tick is in the key matrix now
        if (stepping.observer == nullptr)
            runBuffer();
        else if (!runControl.paused)
            runBufferByInstructions();
    }
    writeBackFinishedRecording();
    paceDiskCopy();
}
} // namespace

void fastForwardTick() {
    tickSteps([] {
        if (runControl.paused) return;
        std::array<std::uint8_t, samplesPerBuffer> dropped;
        runSoundBuffer({settings.cpuSpeedKHz, settings.volume, settings.stopOnInvalidOpcode != 0},
                       dropped.data());
    });
}

void emulationTick() {
    tickSteps(timerTick);
}
