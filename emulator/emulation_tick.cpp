// The emulation timer's tick.
#include "emulator/emulation_tick.h"
#include "devices/sound.h"
#include "emulator/character_typing.h"
#include "emulator/disk_files.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/settings.h"
#include "emulator/stepping.h"
#include "emulator/tape_files.h"
#include "machine/run_control.h"
#include "machine/sound_tick.h"

void timerTick() {
    fillSoundBuffer({settings.cpuSpeedKHz, settings.volume, settings.stopOnInvalidOpcode != 0});
}

int cyclesPerSample() {
    return settings.cpuSpeedKHz * 1000 / sampleRate;
}

void emulationTick() {
    advanceCharacterTyping();
    if (keyboardSimulation.simulationState == SimulationState::waitingForTick) feedSimulation();
    if (machineRunsNormally()) {
        if (stepping.observer == nullptr)
            timerTick();
        else if (!runControl.paused)
            runBufferByInstructions();
    }
    writeBackFinishedRecording();
    paceDiskCopy();
}
