// The feeder that types a text through the ROM's keyboard routine, and the reading of the
// text files it types.
#include "emulator/keyboard_simulation.h"
#include "cpu/cpu6803.h"
#include "cpu/executor.h"
#include "emulator/regular_file.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include "machine/machine_type.h"
#include "machine/slice.h"
#include "video/renderer.h"

KeyboardSimulation keyboardSimulation;

std::uint16_t keyboardExitAddress() {
    const int type = settings.machineType;
    return isAliceType(type) || isDiskType(type) ? 0xF8E6 : 0xF8CA;
}

PasteProblem pasteProblem(std::size_t characters) {
    if (keyboardSimulation.simulationState != SimulationState::idle) return PasteProblem::busy;
    if (characters > maxSimulationFileSize) return PasteProblem::tooLarge;
    return PasteProblem::none;
}

namespace {

void stopWaiting() {
    if (!keyboardSimulation.waitingForKeyboardRoutine) return;
    keyboardSimulation.waitingForKeyboardRoutine = false;
    watchKeyboardRoutine(false);
}

} // namespace

void stopSimulation(bool forgetText) {
    stopWaiting();
    keyboardSimulation.simulationState = SimulationState::idle;
    if (forgetText) keyboardSimulation.simulationText.clear();
}

void startSimulationText(const std::vector<std::uint8_t>& bytes) {
    KeyboardSimulation& sim = keyboardSimulation;
    stopWaiting();
    sim.simulationText.clear();
    sim.simulationText.reserve(bytes.size() + 1);
    std::uint8_t previous = 0;
    for (const std::uint8_t byte : bytes) {
        if (byte == 0)
            sim.simulationText.push_back(' ');
        else if (byte == '\n' && previous != '\r')
            sim.simulationText.push_back('\r');
        else
            sim.simulationText.push_back(byte);
        previous = byte;
    }
    sim.simulationText.push_back(0);
    sim.simulationReadPos = 0;
    sim.simulationState = SimulationState::waitingForTick;
}

TextFileProblem readSimulationFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    // A directory, a device or a pipe is no text: /dev/zero would never end.
    switch (readRegularFile(path, static_cast<std::size_t>(maxSimulationFileSize), bytes)) {
    case FileRead::read: return TextFileProblem::none;
    case FileRead::missing: return TextFileProblem::missing;
    case FileRead::notRegularFile: return TextFileProblem::notRegularFile;
    case FileRead::tooLarge: return TextFileProblem::tooLarge;
    case FileRead::unreadable: break;
    }
    return TextFileProblem::unreadable;
}

std::string textFileProblemText(TextFileProblem problem, const std::string& path, int language) {
    switch (problem) {
    case TextFileProblem::none: return {};
    case TextFileProblem::missing: return uiTextWithIn(textRow::textFileMissing, path, language);
    case TextFileProblem::notRegularFile: return uiTextWithIn(textRow::textFileNotRegular, path, language);
    case TextFileProblem::tooLarge: return uiTextWithIn(textRow::textFileTooLarge, path, language);
    case TextFileProblem::unreadable: break;
    }
    return uiTextWithIn(textRow::textFileUnreadable, path, language);
}

TextFileProblem loadSimulationFile() {
    std::vector<std::uint8_t> bytes;
    const TextFileProblem problem = readSimulationFile(keyboardSimulation.simulationFilePath, bytes);
    if (problem == TextFileProblem::none) startSimulationText(bytes);
    return problem;
}

namespace {
// Runs the machine through the slice (its traps, timer, interrupts and picture going on as
// ever) until the keyboard routine is reached, its first instruction not run yet; false
// when it was not reached within feedCycleLimit cycles, so that a program that does not
// read the keyboard cannot hold the tick. An undefined opcode on the way is passed over, as
// a typed text does not stop on one.
bool runToKeyboardRoutine() {
    romTraps.keyboardRoutineReached = false;
    const std::uint64_t start = sliceClock.cyclesExecuted;
    for (;;) {
        const std::uint64_t spent = sliceClock.cyclesExecuted - start;
        if (spent >= feedCycleLimit) return false;
        if (runSlice(static_cast<int>(feedCycleLimit - spent)) == SliceResult::keyboardRoutineReached)
            return true;
    }
}

// The slice stops at the keyboard routine while the feeder runs it.
void stopAtKeyboardRoutine(bool on) {
    romTraps.stopAtKeyboardRoutine = on;
    watchKeyboardRoutine(on);
}
} // namespace

bool machineRunsNormally() {
    const KeyboardSimulation& sim = keyboardSimulation;
    return sim.simulationState == SimulationState::idle || sim.waitingForKeyboardRoutine;
}

void feedSimulation() {
    KeyboardSimulation& sim = keyboardSimulation;
    if (sim.simulationText.empty()) {
        stopWaiting();
        sim.simulationState = SimulationState::idle;
        return;
    }
    if (sim.waitingForKeyboardRoutine) {
        if (!romTraps.keyboardRoutineReached) return; // the tick runs the machine as usual
        stopWaiting();
    }
    sim.simulationState = SimulationState::feeding;
    stopAtKeyboardRoutine(true);
    for (int count = 0; count < sim.charsPerTick;) {
        std::size_t pos = sim.simulationReadPos;
        std::uint8_t ch = sim.simulationText[pos++];
        while (ch != 0 && ch < 32 && ch != 13)
            ch = sim.simulationText[pos++]; // line feeds, tabs...
        if (ch == 0) {
            stopAtKeyboardRoutine(false);
            sim.simulationText.clear();
            sim.simulationState = SimulationState::idle;
            return;
        }
        if (!runToKeyboardRoutine()) {
            // The character waits until the program reads the keyboard again; until then
            // the machine runs as usual, with its sound, and the slice only notes the routine.
            sim.waitingForKeyboardRoutine = true;
            break;
        }
        sim.simulationReadPos = pos;
        writeByte(keyboardWorkByte, ch >= 0x80 ? ch & 0x7F : 0x0F);
        cpu.a = ch;
        cpu.pc = keyboardExitAddress();
        if (ch == 13) break;
        ++count;
    }
    if (sim.waitingForKeyboardRoutine)
        romTraps.stopAtKeyboardRoutine = false; // the watch stays on
    else
        stopAtKeyboardRoutine(false);
    renderFullFrame();
    sim.simulationState = SimulationState::waitingForTick;
}
