// The emulation timer's tick.
#include "emulator/emulation_tick.h"
#include "devices/sound.h"
#include "emulator/character_typing.h"
#include "emulator/disk_files.h"
#include "emulator/input_recording.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/settings.h"
#include "emulator/tape_files.h"

void timerTick() {
    fillSoundBuffer({settings.cpuSpeedKHz, settings.volume, settings.stopOnInvalidOpcode != 0});
}

int cyclesPerSample() {
    return settings.cpuSpeedKHz * 1000 / sampleRate;
}

void emulationTick() {
    advanceCharacterTyping();
    if (keyboardSimulation.simulationState == 1) feedSimulation();
    if (machineRunsNormally()) {
        inputRecordingTick(); // every input of this tick is in the key matrix now
        timerTick();
    }
    writeBackFinishedRecording();
    paceDiskCopy();
}
