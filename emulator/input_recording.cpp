// Input recordings: the file is read and checked whole before anything changes.
#include "emulator/input_recording.h"
#include "devices/keyboard.h"
#include "emulator/regular_file.h"
#include "emulator/safe_file.h"
#include "emulator/settings.h"
#include "emulator/snapshot.h"
#include "machine/slice.h"
#include <algorithm>
#include <new>

InputRecording inputRecording;

namespace {

constexpr std::array<std::uint8_t, 8> magic = {'Q', 'D', 'L', 'N', 'I', 'N', 'P', 0x1A};
constexpr std::int32_t recordingVersion = 1;
constexpr std::size_t headerSize = 20, keysSize = 16, lengthSize = 8, eventSize = 12;
constexpr std::size_t maxRecordingSize =
    headerSize + snapshotMaxSize + keysSize + lengthSize + maxInputEvents * eventSize;

const char* problem = "";

void putValue(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int n = 0; n < bytes; ++n)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * n)));
}

std::uint64_t valueAt(const std::vector<std::uint8_t>& in, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int n = bytes - 1; n >= 0; --n)
        value = value << 8 | in[at + static_cast<std::size_t>(n)];
    return value;
}

std::uint64_t cyclesSinceStart() {
    return sliceClock.cyclesExecuted - inputRecording.startCycle;
}

RecordingResult refuse(const char* why) {
    problem = why;
    return RecordingResult::refused;
}

} // namespace

bool startInputRecording(const std::string& path) {
    InputRecording recording{};
    if (!buildSnapshot(recording.startState)) return false;
    recording.mode = InputRecordingMode::recording;
    recording.path = path;
    recording.startKeys = recording.lastKeys = keyboard.keyMatrix;
    recording.startCycle = sliceClock.cyclesExecuted;
    recording.speedKHz = settings.cpuSpeedKHz;
    inputRecording = std::move(recording);
    return true;
}

RecordingResult stopInputRecording() {
    if (inputRecording.mode != InputRecordingMode::recording) return RecordingResult::done;
    InputRecording& r = inputRecording;
    std::vector<std::uint8_t> file;
    try {
        file.reserve(headerSize + r.startState.size() + keysSize + lengthSize + r.events.size() * eventSize);
    } catch (const std::bad_alloc&) {
        r = InputRecording{};
        return RecordingResult::cannotWrite;
    }
    file.insert(file.end(), magic.begin(), magic.end());
    putValue(file, recordingVersion, 4);
    putValue(file, static_cast<std::uint64_t>(r.speedKHz), 4);
    putValue(file, r.startState.size(), 4);
    file.insert(file.end(), r.startState.begin(), r.startState.end());
    file.insert(file.end(), r.startKeys.begin(), r.startKeys.end());
    putValue(file, r.cut ? r.cutAt : cyclesSinceStart(), 8);
    for (const InputEvent& event : r.events) {
        putValue(file, event.cycle, 8);
        file.push_back(event.row);
        file.push_back(event.value);
        putValue(file, 0, 2);
    }
    const std::string path = r.path;
    r = InputRecording{};
    return replaceFileSafely(path, file.data(), file.size()) ? RecordingResult::done
                                                             : RecordingResult::cannotWrite;
}

RecordingResult startInputPlayback(const std::string& path) {
    std::vector<std::uint8_t> file;
    switch (readRegularFile(path, maxRecordingSize, file)) {
    case FileRead::read: break;
    case FileRead::tooLarge: return refuse("larger than any recording");
    default: problem = "cannot be read"; return RecordingResult::cannotOpen;
    }
    if (file.size() < headerSize + keysSize + lengthSize) return refuse("too short for a recording");
    if (!std::equal(magic.begin(), magic.end(), file.begin())) return refuse("not an input recording");
    if (valueAt(file, 8, 4) != recordingVersion) return refuse("a version this program does not know");
    const auto speed = static_cast<std::int64_t>(valueAt(file, 12, 4));
    if (speed < 100 || speed > 9999) return refuse("a speed out of range");
    const std::uint64_t snapshotSize = valueAt(file, 16, 4);
    if (snapshotSize > file.size() - headerSize - keysSize - lengthSize) return refuse("cut short");
    const std::size_t keysAt = headerSize + static_cast<std::size_t>(snapshotSize);
    const std::size_t eventsAt = keysAt + keysSize + lengthSize;
    if ((file.size() - eventsAt) % eventSize != 0) return refuse("cut inside an event");
    const std::uint64_t length = valueAt(file, keysAt + keysSize, 8);
    std::vector<InputEvent> events;
    events.reserve((file.size() - eventsAt) / eventSize);
    std::uint64_t previous = 0;
    for (std::size_t at = eventsAt; at < file.size(); at += eventSize) {
        const InputEvent event{valueAt(file, at, 8), file[at + 8], file[at + 9]};
        if (event.cycle < previous || event.cycle > length) return refuse("events out of order");
        if (event.row >= 16 || file[at + 10] != 0 || file[at + 11] != 0) return refuse("a damaged event");
        previous = event.cycle;
        events.push_back(event);
    }
    const std::vector<std::uint8_t> snapshot(file.begin() + headerSize,
                                             file.begin() + static_cast<std::ptrdiff_t>(keysAt));
    switch (restoreSnapshotBytes(snapshot)) {
    case SnapshotResult::restored: break;
    case SnapshotResult::cancelled:
        problem = "the tape's recordings were kept";
        return RecordingResult::cannotOpen;
    default: return refuse("its starting snapshot is refused");
    }
    InputRecording& r = inputRecording;
    r = InputRecording{};
    r.mode = InputRecordingMode::playing;
    std::copy(file.begin() + static_cast<std::ptrdiff_t>(keysAt),
              file.begin() + static_cast<std::ptrdiff_t>(keysAt + keysSize), keyboard.keyMatrix.begin());
    r.lastKeys = keyboard.keyMatrix;
    r.startCycle = sliceClock.cyclesExecuted;
    r.length = length;
    r.speedKHz = static_cast<int>(speed);
    settings.cpuSpeedKHz = r.speedKHz; // the ticks' cycles, and so the events' places, follow it
    r.events = std::move(events);
    problem = "";
    inputRecordingTick(); // the events at the very start
    return RecordingResult::done;
}

const char* inputRecordingProblem() {
    return problem;
}

void stopInputPlayback() {
    if (inputRecording.mode == InputRecordingMode::playing) inputRecording = InputRecording{};
}

bool playingInput() {
    return inputRecording.mode == InputRecordingMode::playing;
}

void cutInputRecording() {
    InputRecording& r = inputRecording;
    if (r.mode == InputRecordingMode::playing) stopInputPlayback();
    if (r.mode != InputRecordingMode::recording || r.cut) return;
    r.cut = true;
    r.cutAt = cyclesSinceStart();
}

void inputRecordingTick() {
    InputRecording& r = inputRecording;
    if (r.mode == InputRecordingMode::recording) {
        if (r.cut) return;
        if (keyboard.keyMatrix == r.lastKeys || r.events.size() + 16 > maxInputEvents) return;
        for (std::uint8_t row = 0; row < 16; ++row)
            if (keyboard.keyMatrix[row] != r.lastKeys[row])
                r.events.push_back(InputEvent{cyclesSinceStart(), row, keyboard.keyMatrix[row]});
        r.lastKeys = keyboard.keyMatrix;
        return;
    }
    if (r.mode != InputRecordingMode::playing) return;
    const std::uint64_t now = cyclesSinceStart();
    for (; r.nextEvent < r.events.size() && r.events[r.nextEvent].cycle <= now; ++r.nextEvent)
        keyboard.keyMatrix[r.events[r.nextEvent].row] = r.events[r.nextEvent].value;
    r.lastKeys = keyboard.keyMatrix;
}

bool inputPlaybackEnded() {
    const InputRecording& r = inputRecording;
    return r.mode == InputRecordingMode::playing && cyclesSinceStart() >= r.length &&
           r.nextEvent == r.events.size();
}
