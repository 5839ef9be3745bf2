// The feeder that types a text through the ROM's keyboard routine.
#include "app/keyboard_simulation.h"
#include <fstream>
#include <iterator>
#include "app/settings.h"
#include "core/cpu6803.h"
#include "core/executor.h"
#include "core/machine_type.h"
#include "core/slice.h"
#include "video/renderer.h"

KeyboardSimulation keyboardSimulation;

std::uint16_t keyboardExitAddress() {
    const int type = settings.machineType;
    return isAliceType(type) || isDiskType(type) ? 0xF8E6 : 0xF8CA;
}

void startSimulationText(const std::vector<std::uint8_t>& bytes) {
    KeyboardSimulation& sim = keyboardSimulation;
    sim.simulationText = bytes;
    for (std::uint8_t& byte : sim.simulationText)
        if (byte == 0) byte = ' ';
    sim.simulationText.push_back(0);
    sim.simulationReadPos = 0;
    sim.simulationState = 1;
}

void loadSimulationFile() {
    KeyboardSimulation& sim = keyboardSimulation;
    sim.simulationText.clear();
    std::ifstream in(sim.simulationFilePath, std::ios::binary);
    if (!in) return;
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return;
    startSimulationText(bytes);
}

namespace {
// Runs instructions until the keyboard routine is reached; false when it was not reached
// within the limit, so that a program that never reads the keyboard cannot hold the tick.
bool runToKeyboardRoutine() {
    for (int count = 0; cpu.pc != keyboardRoutineAddress; ++count) {
        if (count >= feedInstructionLimit) return false;
        const int c = executeInstruction();
        if (c > 0) slice.cyclesExecuted += static_cast<unsigned>(c);
    }
    return true;
}
} // namespace

void feedSimulation() {
    KeyboardSimulation& sim = keyboardSimulation;
    if (sim.simulationText.empty()) {
        sim.simulationState = 0;
        return;
    }
    sim.simulationState = 2;
    for (int count = 0; count < sim.charsPerTick;) {
        std::size_t pos = sim.simulationReadPos;
        std::uint8_t ch = sim.simulationText[pos++];
        while (ch != 0 && ch < 32 && ch != 13) ch = sim.simulationText[pos++]; // line feeds, tabs...
        if (ch == 0) {
            sim.simulationText.clear();
            sim.simulationState = 0;
            return;
        }
        if (!runToKeyboardRoutine()) break; // the character waits for the next tick
        sim.simulationReadPos = pos;
        writeByte(keyboardWorkByte, ch >= 0x80 ? ch & 0x7F : 0x0F);
        cpu.a = ch;
        cpu.pc = keyboardExitAddress();
        if (ch == 13) break;
        ++count;
    }
    renderFullFrame();
    sim.simulationState = 1;
}
