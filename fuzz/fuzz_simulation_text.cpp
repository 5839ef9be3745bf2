// Keyboard simulation: any bytes as the text file typed into the machine (here the free
// firmware's monitor, whose commands change memory, run code, use the tape and print). The
// text must be the file's bytes with zeros made spaces and Linux line ends made the
// machine's, ended by one zero; typing it must stay within the text and write nothing
// outside the work folder.
#include "emulator/keyboard_simulation.h"
#include "fuzz/fuzz_check.h"

namespace {

void checkSimulationText(const std::uint8_t* data, std::size_t size, FuzzReport& report) {
    FuzzWorkFolder work;
    work.writeFile("typed.txt", data, size);
    startFuzzMachine(3);
    keyboardSimulation.simulationFilePath = work.programFolder() + "typed.txt";
    keyboardSimulation.charsPerTick = 256;
    report.expect(loadSimulationFile() == TextFileProblem::none, "a small regular file could not be typed");

    std::vector<std::uint8_t> expected;
    std::uint8_t previous = 0;
    for (std::size_t n = 0; n < size; ++n) {
        const std::uint8_t byte = data[n];
        expected.push_back(byte == 0 ? ' ' : byte == '\n' && previous != '\r' ? '\r' : byte);
        previous = byte;
    }
    expected.push_back(0);
    report.expect(keyboardSimulation.simulationText == expected, "the text to type differs from the file");
    report.expect(keyboardSimulation.simulationState == SimulationState::waitingForTick,
                  "the text does not wait for the next tick");

    for (int tick = 0; tick < 8; ++tick) {
        runTicks(1);
        // Until the text is done with, its closing zero has not been passed.
        report.expect(keyboardSimulation.simulationText.empty() ||
                          keyboardSimulation.simulationReadPos < keyboardSimulation.simulationText.size(),
                      "typing ran past the end of the text");
    }
    work.expectConfined(report, heldPaths());
}

const bool registered = registerFuzzCheck("simulation_text", checkSimulationText);

} // namespace
