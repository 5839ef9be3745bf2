// Input recordings: a recording that the program made (a few keys and a joystick on the
// firmware's 16K machine) is the template. The input's first byte: bit 0 clear, the rest of
// the input is the whole file as it is; set, the rest replaces what follows the template's
// snapshot (the start keys, the length and the events), and with bit 1 set it also replaces
// the 20 header bytes (magic, version, speed, snapshot length) from its start, so that the
// 1.5 MB snapshot stays out of the fuzzer's way while the fields around it are mutated.
// A refused file must leave the machine and the settings as they were; a played one must
// run to its end with the events in order, writing nothing outside the work folder.
#include "devices/keyboard.h"
#include "emulator/emulation_tick.h"
#include "emulator/input_recording.h"
#include "emulator/machine_state.h"
#include "emulator/settings.h"
#include "fuzz/fuzz_check.h"
#include "machine/slice.h"
#include "recorder/host_recorder.h"
#include <algorithm>
#include <cstring>

namespace {

const std::vector<std::uint8_t>& templateFile(const FuzzWorkFolder& work) {
    static const std::vector<std::uint8_t> saved = [&] {
        hostRecorder.playSoundAtOnce = true;
        startInputRecording(work.programFolder() + "template.qin");
        keyboard.keyMatrix[1] &= 0xFD;
        runTicks(2);
        keyboard.keyMatrix[1] |= 0x02;
        keyboard.keyMatrix[8] &= 0xEF;
        runTicks(2);
        keyboard.keyMatrix[8] |= 0x10;
        runTicks(1);
        stopInputRecording();
        return work.readFile("template.qin");
    }();
    return saved;
}

std::vector<std::uint8_t> buildFile(const std::uint8_t* data, std::size_t size,
                                    const std::vector<std::uint8_t>& base) {
    if ((data[0] & 1) == 0) return std::vector<std::uint8_t>(data + 1, data + size);
    const std::size_t snapshotSize = base[16] | base[17] << 8 | base[18] << 16 | std::size_t{base[19]} << 24;
    std::vector<std::uint8_t> file(base.begin(),
                                   base.begin() + static_cast<std::ptrdiff_t>(20 + snapshotSize));
    const std::uint8_t* in = data + 1;
    std::size_t left = size - 1;
    if (data[0] & 2) {
        const std::size_t taken = std::min<std::size_t>(20, left);
        std::memcpy(file.data(), in, taken);
        in += taken;
        left -= taken;
    }
    file.insert(file.end(), in, in + left);
    return file;
}

void checkInputRecording(const std::uint8_t* data, std::size_t size, FuzzReport& report) {
    if (size == 0) return;
    FuzzWorkFolder work;
    startFuzzMachine(2);
    hostRecorder.playSoundAtOnce = true;
    runTicks(2);
    const std::vector<std::uint8_t> file = buildFile(data, size, templateFile(work));
    work.writeFile("input.qin", file.data(), file.size());

    std::vector<std::uint8_t> before;
    saveMachineState(before);
    const int typeBefore = settings.machineType, speedBefore = settings.cpuSpeedKHz;
    hostRecorder.playSoundAtOnce = true;
    const RecordingResult result = startInputPlayback(work.programFolder() + "input.qin");
    if (result != RecordingResult::done) {
        report.expect(result == RecordingResult::refused, "a file in the work folder could not be opened");
        std::vector<std::uint8_t> after;
        saveMachineState(after);
        report.expect(after == before && settings.machineType == typeBefore &&
                          settings.cpuSpeedKHz == speedBefore,
                      "a refused recording changed the machine");
        report.expect(!playingInput(), "a refused recording plays");
    } else {
        report.expect(playingInput(), "a restored recording does not play");
        // The events applied in order: at most a few hundred ticks of a template's length,
        // or the fuzzer's own lengths, which are cut short here.
        std::uint64_t lastCycle = 0;
        bool ordered = true;
        for (const InputEvent& event : inputRecording.events) {
            ordered =
                ordered && event.cycle >= lastCycle && event.row < 16 && event.cycle <= inputRecording.length;
            lastCycle = event.cycle;
        }
        report.expect(ordered, "a played recording holds events out of order");
        for (int n = 0; n < 50 && !inputPlaybackEnded(); ++n)
            emulationTick();
        stopInputPlayback();
    }
    work.expectConfined(report, heldPaths());
}

const bool registered = registerFuzzCheck("input_recording", checkInputRecording);

} // namespace
