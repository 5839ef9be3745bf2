// The registry of checks, the sandboxed work folder and the machine's start for a check.
#include "fuzz/fuzz_check.h"
#include "emulator/emulation_tick.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/quick_saves.h"
#include "emulator/rom_files.h"
#include "recorder/host_recorder.h"
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::map<std::string, FuzzCheck>& registry() {
    static std::map<std::string, FuzzCheck> checks;
    return checks;
}

// The sandbox: <temp>/quodlin-fuzz-<pid>-<n>/up1/up2/up3/work, made once per process and
// removed at its exit; the work folder is the last of the folders on the way.
constexpr const char* climbFolders[] = {"up1", "up2", "up3", "work"};

fs::path& sandboxRoot() {
    static fs::path root;
    return root;
}

void removeSandbox() {
    std::error_code error;
    if (!sandboxRoot().empty()) fs::remove_all(sandboxRoot(), error);
}

const fs::path& workPath() {
    static const fs::path work = [] {
        std::random_device random;
        const fs::path base = fs::temp_directory_path();
        fs::path root;
        do {
            root = base / ("quodlin-fuzz-" + std::to_string(getpid()) + "-" + std::to_string(random()));
        } while (!fs::create_directory(root));
        sandboxRoot() = root;
        std::atexit(removeSandbox);
        fs::path path = root;
        for (const char* folder : climbFolders)
            path /= folder;
        return path;
    }();
    return work;
}

// Whether `path` (absolute, normalised) lies in the work folder.
bool insideWork(const fs::path& path) {
    const fs::path work = workPath().lexically_normal();
    auto [end, unused] = std::mismatch(work.begin(), work.end(), path.begin(), path.end());
    return end == work.end();
}

} // namespace

bool registerFuzzCheck(const char* name, FuzzCheck check) {
    registry()[name] = check;
    return true;
}

FuzzCheck findFuzzCheck(const std::string& name) {
    const auto found = registry().find(name);
    return found == registry().end() ? nullptr : found->second;
}

std::vector<std::string> fuzzCheckNames() {
    std::vector<std::string> names;
    for (const auto& [name, check] : registry())
        names.push_back(name);
    return names;
}

FuzzWorkFolder::FuzzWorkFolder() : previous_(fs::current_path()) {
    const fs::path& work = workPath();
    std::error_code error;
    fs::current_path(sandboxRoot(), error);
    // Whatever the last check left in the sandbox goes; the folders on the way stay.
    fs::path level = sandboxRoot();
    for (const char* folder : climbFolders) {
        for (const auto& entry : fs::directory_iterator(level, error))
            if (entry.path().filename() != folder) fs::remove_all(entry.path(), error);
        level /= folder;
    }
    fs::remove_all(work, error);
    fs::create_directories(work);
    fs::current_path(work);
    // The file clock's present, for the changed-files test.
    const fs::path mark = work / ".start";
    std::ofstream(mark).put('x');
    startedAt_ = fs::last_write_time(mark);
    fs::remove(mark);
}

FuzzWorkFolder::~FuzzWorkFolder() {
    std::error_code error;
    fs::current_path(previous_, error);
}

const fs::path& FuzzWorkFolder::path() const {
    return workPath();
}

std::string FuzzWorkFolder::programFolder() const {
    return workPath().string() + "/";
}

void FuzzWorkFolder::writeFile(const std::string& name, const std::uint8_t* data, std::size_t size) const {
    std::ofstream file(workPath() / name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::vector<std::uint8_t> FuzzWorkFolder::readFile(const std::string& name) const {
    // Read in one go: a disk image is large, and byte by byte the fuzzer's instrumentation
    // makes it slow.
    std::ifstream file(workPath() / name, std::ios::binary | std::ios::ate);
    if (!file) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.tellg()));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

void FuzzWorkFolder::expectConfined(FuzzReport& report, const std::vector<std::string>& paths) const {
    std::error_code error;
    fs::path level = sandboxRoot();
    for (const char* folder : climbFolders) {
        for (const auto& entry : fs::directory_iterator(level, error))
            report.expect(entry.path().filename() == folder,
                          "written outside the work folder: " + entry.path().string());
        level /= folder;
    }
    for (const std::string& held : paths) {
        if (held.empty()) continue;
        fs::path path(held);
        if (path.is_relative()) path = workPath() / path;
        path = path.lexically_normal();
        if (insideWork(path)) continue;
        const fs::file_time_type written = fs::last_write_time(path, error);
        if (error) continue; // no such file
        report.expect(written < startedAt_ || fs::is_directory(path, error),
                      "a file outside the work folder changed: " + path.string());
    }
}

void startFuzzMachine(int machineType) {
    useFirmwareImages();
    hostRecorder = HostRecorder{};
    hostRecorder.playSoundAtOnce = true;
    startEmulator({.programFolder = workPath().string() + "/",
                   .extraRomFolders = {},
                   .machineType = machineType,
                   .readSettings = false,
                   .keepRomImages = true});
    hostRecorder = HostRecorder{};
    hostRecorder.playSoundAtOnce = true;
}

void startFuzzMachineReadingSettings() {
    useFirmwareImages();
    hostRecorder = HostRecorder{}; // what the power-on shows (the first run's About) is kept
    hostRecorder.playSoundAtOnce = true;
    startEmulator({.programFolder = workPath().string() + "/",
                   .extraRomFolders = {},
                   .machineType = -1,
                   .readSettings = true,
                   .keepRomImages = true});
}

std::vector<std::string> heldPaths() {
    std::vector<std::string> paths = {slotPath(FileKind::tape), slotPath(FileKind::disk0),
                                      slotPath(FileKind::disk1), keyboardSimulation.simulationFilePath,
                                      quickSaves.lastSnapshotPath};
    return paths;
}

void runTicks(int ticks) {
    hostRecorder.playSoundAtOnce = true;
    for (int n = 0; n < ticks; ++n) {
        emulationTick();
        hostRecorder.soundBuffers.clear();
    }
}
