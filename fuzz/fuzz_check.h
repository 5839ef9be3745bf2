// The fuzz targets' common ground. A target is a checking function that hands one input to a
// reader of outside bytes and checks what the program made of it; each fuzz_<reader>.cpp
// registers one by name. The libFuzzer executables and the regression test run the same ones.
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

// What a check found wrong; empty when the input was handled as it must be.
struct FuzzReport {
    std::vector<std::string> failures;
    void expect(bool ok, const std::string& what) {
        if (!ok) failures.push_back(what);
    }
};

using FuzzCheck = void (*)(const std::uint8_t* data, std::size_t size, FuzzReport& report);

// Called from a static initialiser of each target's file; returns true.
bool registerFuzzCheck(const char* name, FuzzCheck check);
// The check registered as `name`, or nullptr.
FuzzCheck findFuzzCheck(const std::string& name);
// Every registered name, sorted.
std::vector<std::string> fuzzCheckNames();

// The folder a check works in: emptied when the object is made, then the current folder
// (and, through startFuzzMachine, the program folder) until it is destroyed. It lies a few
// levels deep in a sandbox folder of its own, so that a relative path climbing out of it
// ("../x", "../../x") still lands in the sandbox, where expectConfined sees it.
class FuzzWorkFolder {
  public:
    FuzzWorkFolder();
    ~FuzzWorkFolder();
    FuzzWorkFolder(const FuzzWorkFolder&) = delete;
    FuzzWorkFolder& operator=(const FuzzWorkFolder&) = delete;

    const std::filesystem::path& path() const;
    // The work folder with its closing '/', as the program folder is held.
    std::string programFolder() const;
    void writeFile(const std::string& name, const std::uint8_t* data, std::size_t size) const;
    std::vector<std::uint8_t> readFile(const std::string& name) const;
    // Fails when the sandbox holds anything outside the work folder, or when one of `paths`
    // (as the emulator holds them: relative to the work folder or absolute) names a file
    // outside the work folder that was created or changed since the object was made.
    void expectConfined(FuzzReport& report, const std::vector<std::string>& paths) const;

  private:
    std::filesystem::path previous_;
    std::filesystem::file_time_type startedAt_;
};

// Power-on for a check: the free firmware in every socket, the default settings of
// `machineType` (no settings file read), the work folder as program folder, the recorder
// cleared. The caller's FuzzWorkFolder must exist.
void startFuzzMachine(int machineType);
// The same with the settings file of the work folder read, as the programs start.
void startFuzzMachineReadingSettings();
// Every path the emulator holds: the media slots, the keyboard simulation's file and the
// last quick snapshot.
std::vector<std::string> heldPaths();
// Runs the machine `ticks` emulation ticks, as a front end's timer does.
void runTicks(int ticks);
