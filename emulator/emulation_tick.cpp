// The emulation timer's tick.
#include "emulator/emulation_tick.h"
#include "emulator/keyboard_simulation.h"
#include "devices/sound.h"
#include "devices/tape_deck.h"

void emulationTick() {
    if (keyboardSimulation.simulationState == 1) feedSimulation();
    if (machineRunsNormally()) timerTick();
    writeBackFinishedRecording();
}
