// quodlin-cli: runs the emulated machine without a window, as fast as the host allows,
// on the same tick as the desktop program. It starts from the default settings and its
// options, never reads or writes the settings file, and uses the current folder as its
// program folder.
#include "cpu/bus.h"
#include "cpu/executor.h"
#include "devices/disk_drive.h"
#include "devices/printer.h"
#include "devices/sound.h"
#include "devices/tape_deck.h"
#include "emulator/disk_files.h"
#include "emulator/emulation_tick.h"
#include "emulator/frontend.h"
#include "emulator/input_recording.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/rewind.h"
#include "emulator/rom_files.h"
#include "emulator/run_file.h"
#include "emulator/run_setup.h"
#include "emulator/safe_file.h"
#include "emulator/screenshot.h"
#include "emulator/settings.h"
#include "emulator/snapshot.h"
#include "emulator/tape_files.h"
#include "emulator/texts.h"
#include "machine/board_reset.h"
#include "machine/machine_type.h"
#include "machine/run_control.h"
#include "machine/slice.h"
#include "tools/cli_debug.h"
#include "tools/cli_keys.h"
#include "tools/cli_options.h"
#include "tools/cli_tape.h"
#include "video/screen_text.h"
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// The note that closes --help.
const char* helpNote = "A text still being typed when the time is up is typed to its end, then the machine\n"
                       "runs a quarter of a second more.\n";

// The two typing rates of --chars-per-tick: a character a tick, or a whole line.
constexpr long oneCharPerTick = 1, lineCharsPerTick = 256;

struct Options {
    int machine = -1;
    int language = -1;                             // --language: 0 fr, 1 en; else the locale's
    std::vector<std::filesystem::path> romFolders; // --rom-dir, searched first
    int speed = -1;
    std::optional<bool> exactInterrupts; // --exact-interrupts or --periodic-interrupt; else the default
    bool printerLineFeeds = false;       // --printer-lf
    std::optional<double> seconds;
    double bootSeconds = 1.0;
    std::vector<std::vector<std::uint8_t>> texts; // typed one after the other
    double typeGapSeconds = 1.0;
    int charsPerTick = lineCharsPerTick;
    bool screen = false, bench = false, exactVideo = false, romTapeAndDisk = false, rewind = false;
    std::string dumpMemory, screenshot;
    std::string tape;
    bool tapeReadOnly = false;
    std::array<std::string, 2> disks; // --disk0, --disk1 and their read-only forms
    std::array<bool, 2> diskReadOnly{};
    std::string restoreSnapshot, saveSnapshot;
    std::string run; // --run
    std::string recordInput, playInput;
    bool pressesKeys = false;
};

// The runner's help, as --help prints it and as it follows the message of a misuse.
std::string usageText;

[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "quodlin-cli: %s\n%s", message.c_str(), usageText.c_str());
    std::exit(2);
}

// "\n" and "\r" written as two characters stand for Enter, as does a real line break.
std::vector<std::uint8_t> typedText(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t n = 0; n < text.size(); ++n) {
        if (text[n] == '\\' && n + 1 < text.size() && (text[n + 1] == 'n' || text[n + 1] == 'r')) {
            bytes.push_back(13);
            ++n;
        } else if (text[n] == '\n') {
            bytes.push_back(13);
        } else {
            bytes.push_back(static_cast<std::uint8_t>(text[n]));
        }
    }
    return bytes;
}

// The machine, its clock and interrupts, the printer.
void declareMachineOptions(CLI::App& app, Options& options) {
    addWholeNumber(app, "--machine", "N",
                   "machine type (0 MC10 4K, 2 MC10+16K, 3 Alice+16K, ...; default 2\n"
                   "when mc10.rom is found and alice.rom is not, else 3)",
                   0, machineTypeCount - 1,
                   [&options](long type) { options.machine = static_cast<int>(type); });
    addChoice(app, "--language", {"fr", "en"}, "the language of the notices (default: the locale's)",
              [&options](const std::string& language) { options.language = language == "fr" ? 0 : 1; });
    addText(app, "--rom-dir", "DIR", "look for the ROM images in DIR first (may be repeated)",
            [&options](const std::string& folder) { options.romFolders.emplace_back(folder); });
    addWholeNumber(app, "--speed", "KHZ",
                   "processor clock (default " + std::to_string(normalCpuSpeedKHz) + ")", minCpuSpeedKHz,
                   maxCpuSpeedKHz, [&options](long speed) { options.speed = static_cast<int>(speed); });
    const auto interrupts = [&options](bool exact) {
        if (options.exactInterrupts && *options.exactInterrupts != exact)
            throw UsageProblem("--exact-interrupts and --periodic-interrupt exclude each other");
        options.exactInterrupts = exact;
    };
    addSwitch(app, "--periodic-interrupt",
              "the older interrupt model for this run: an interrupt every\n"
              "20000 cycles, which no real machine has (programs that install\n"
              "their own interrupt handlers may crash under it)",
              [interrupts] { interrupts(false); });
    addSwitch(app, "--exact-interrupts",
              "the 6803's own interrupts, the default: no periodic interrupt,\n"
              "timer interrupts held while masked, I set on entry, WAI waits",
              [interrupts] { interrupts(true); });
    addSwitch(app, "--printer-lf", "the printer file's lines end with LF instead of the machine's CR",
              [&options] { options.printerLineFeeds = true; });
}

// How long the run lasts and what is typed into it.
void declareRunOptions(CLI::App& app, Options& options) {
    addSeconds(app, "--seconds", "emulated seconds to run (default 2; 60 with --bench)",
               [&options](double seconds) { options.seconds = seconds; });
    addSeconds(app, "--boot-seconds", "emulated seconds before typing starts (default 1)",
               [&options](double seconds) { options.bootSeconds = seconds; });
    addText(app, "--type", "TEXT", "text to type; \\n or \\r (or a real line break) is Enter",
            [&options](const std::string& text) { options.texts.push_back(typedText(text)); });
    addText(app, "--type-file", "FILE",
            "type the contents of FILE\n"
            "(several --type and --type-file are typed in their order, each\n"
            "--type-gap seconds after the previous one)",
            [&options](const std::string& path) {
                std::vector<std::uint8_t> bytes;
                const TextFileProblem problem = readSimulationFile(path, bytes);
                if (problem != TextFileProblem::none)
                    throw UsageProblem(textFileProblemText(problem, path, 1), false);
                options.texts.push_back(std::move(bytes));
            });
    addSeconds(app, "--type-gap", "emulated seconds between two texts typed (default 1)",
               [&options](double seconds) { options.typeGapSeconds = seconds; });
    addWholeNumber(app, "--chars-per-tick", "N", "1 or 256 (default 256)", oneCharPerTick, lineCharsPerTick,
                   [&options](long count) {
                       if (count != oneCharPerTick && count != lineCharsPerTick)
                           throw UsageProblem("--chars-per-tick takes 1 or 256");
                       options.charsPerTick = static_cast<int>(count);
                   });
}

// What the run prints and writes, and how it runs.
void declareOutputOptions(CLI::App& app, Options& options) {
    addSwitch(app, "--screen", "print the text screen after the run", [&options] { options.screen = true; });
    addText(app, "--dump-memory", "FILE", "write the 49152 bytes of $0000-$BFFF after the run",
            [&options](const std::string& path) { options.dumpMemory = path; });
    addText(app, "--screenshot", "FILE", "write the frame after the run (PNG for a .png name, else BMP)",
            [&options](const std::string& path) { options.screenshot = path; });
    addSwitch(app, "--bench",
              "print cycles, frames presented, host seconds and the ratio to\n"
              "real time",
              [&options] { options.bench = true; });
    addSwitch(app, "--rewind",
              "keep the rewind ring as the desktop program does (a state once an\n"
              "emulated second); with --bench, print its states, memory and the\n"
              "host seconds spent taking them",
              [&options] { options.rewind = true; });
    addSwitch(app, "--exact-video",
              "the video generator's own timing: 60 frames a second (262 lines\n"
              "of 57 cycles) instead of one every 83,200 cycles",
              [&options] { options.exactVideo = true; });
    addSwitch(app, "--rom-tape-and-disk",
              "the ROM's own tape and disk routines run: no fast tape and disk\n"
              "(the traps that do their work are off)",
              [&options] { options.romTapeAndDisk = true; });
}

// The tape, the disks, the file to run, the snapshots and the input recordings.
void declareMediaOptions(CLI::App& app, Options& options) {
    const auto tapeRefusal = [&options] {
        return options.tape.empty() ? std::string() : "only one tape may be mounted";
    };
    const auto tape = [&](const std::string& name, bool readOnly, const std::string& description) {
        setRefusal(addText(app, name, "FILE", description,
                           [&options, readOnly](const std::string& path) {
                               options.tape = path;
                               options.tapeReadOnly = readOnly;
                           }),
                   tapeRefusal);
    };
    tape("--tape", false,
         "mount FILE as a writable tape (created when missing); it is\n"
         "written back at the end of the run");
    tape("--tape-readonly", true, "mount FILE as a write-protected tape");
    for (int drive = 0; drive < 2; ++drive) {
        const std::string name = "--disk" + std::to_string(drive);
        const auto disk = [&](const std::string& optionName, bool readOnly, const std::string& description) {
            setRefusal(addText(app, optionName, "FILE", description,
                               [&options, drive, readOnly](const std::string& path) {
                                   options.disks[drive] = path;
                                   options.diskReadOnly[drive] = readOnly;
                               }),
                       [&options, drive] {
                           return options.disks[drive].empty()
                                      ? std::string()
                                      : "only one disk may be put in drive " + std::to_string(drive);
                       });
        };
        disk(name, false,
             "put FILE in disk drive " + std::to_string(drive) +
                 ", writable (created when\n"
                 "missing); a changed image is written back at the end of the run\n"
                 "(the drives answer on the disk types, --machine 6 and 7)");
        disk(name + "-readonly", true, "the same, write-protected");
    }
    setRefusal(addText(app, "--run", "FILE",
                       "run FILE as the desktop program does: a tape (.k7, .c10, .cas,\n"
                       ".wav) mounted with CLOAD and RUN (BASIC) or CLOADM and EXEC (machine\n"
                       "code) typed, a listing (.txt, .bas, .asc) typed after NEW and run,\n"
                       "a snapshot (.mrx) restored, a disk (.fd) put in drive 0; a 4K\n"
                       "machine becomes the MC10+16K when the program needs it",
                       [&options](const std::string& path) { options.run = path; }),
               [&options] { return options.run.empty() ? std::string() : "only one --run"; });
    addText(app, "--restore-snapshot", "FILE", "start from the machine saved in FILE (.mrx)",
            [&options](const std::string& path) { options.restoreSnapshot = path; });
    addText(app, "--save-snapshot", "FILE", "save the whole machine to FILE after the run",
            [&options](const std::string& path) { options.saveSnapshot = path; });
    addText(app, "--record-input", "FILE",
            "record the keys (--press) of the run into FILE, after a snapshot\n"
            "of the state it starts from (--type is not recorded)",
            [&options](const std::string& path) { options.recordInput = path; });
    addText(app, "--play-input", "FILE",
            "start from a recording's state and play its keys back at the\n"
            "cycles they were recorded at, to its end (instead of --seconds)",
            [&options](const std::string& path) { options.playInput = path; });
}

// Every option of a run, in the order of --help; the tape tools' lines close it.
void declareOptions(CLI::App& app, Options& options) {
    app.set_help_flag();
    app.get_formatter()->column_width(helpColumnWidth);
    addSwitch(app, "-h,--help", "print this help and stop", [] { throw CLI::CallForHelp(); });
    addSwitch(app, "--version", "print the version (the date of the build) and stop", [] {
        buildVersionString();
        std::printf("quodlin-cli %s\n", versionString.c_str());
        std::exit(0);
    });
    declareMachineOptions(app, options);
    declareRunOptions(app, options);
    declareOutputOptions(app, options);
    declareMediaOptions(app, options);
    addDebugOptions(app);
    addKeyOptions(app);
    app.footer(tapeToolHelp() + "\n" + helpNote);
}

Options parseOptions(int argc, char** argv) {
    Options options;
    CLI::App app{"Runs the emulated machine without a window, as fast as the host allows.", "quodlin-cli"};
    declareOptions(app, options);
    usageText = app.help();
    const ParseOutcome outcome = parseCommandLine(
        app, argc, argv, [](const std::string& argument) { return "unknown option " + argument; });
    if (outcome.helpAsked) {
        std::fputs(usageText.c_str(), stdout);
        std::exit(0);
    }
    if (outcome.misuse) {
        if (outcome.misuse->withUsage) usageError(outcome.misuse->message);
        std::fprintf(stderr, "quodlin-cli: %s\n", outcome.misuse->message.c_str());
        std::exit(2);
    }
    options.pressesKeys = keyPressesGiven();
    return options;
}

std::uint64_t cyclesFor(double seconds) {
    return static_cast<std::uint64_t>(seconds * settings.cpuSpeedKHz * 1000.0);
}

// A file named for a writable medium is created when missing, as the File menu's new name
// makes a new tape or disk; the absolute path, for the media slot.
std::filesystem::path mediumFile(const std::string& name, bool readOnly) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(name, error);
    if (!readOnly && !std::filesystem::exists(path, error)) std::ofstream(path, std::ios::binary);
    return path;
}

// The machine as the options set it up: the default settings (no settings file is read or
// written, the current folder is the program folder), then this run's choices.
void setUpMachine(const Options& options) {
    startEmulator({.programFolder = {},
                   .extraRomFolders = options.romFolders,
                   .machineType = options.machine,
                   .readSettings = false,
                   .keepRomImages = false,
                   .firstRunChoices = true, // the machine from the ROMs found, the locale's language
                   .language = options.language});
    if (options.speed > 0) setRunSpeed(options.speed);
    setExactVideo(options.exactVideo);
    if (options.romTapeAndDisk) setFastTapeAndDisk(false, settings.machineType);
    if (options.exactInterrupts) setRunInterrupts(*options.exactInterrupts); // else the default
    setTypingRate(options.charsPerTick);
    setPrinterLineFeeds(options.printerLineFeeds);
}

// The tape and the disks of the options; 0, or the exit status of a medium refused.
int mountMedia(const Options& options) {
    if (!options.tape.empty() &&
        !mountRunTape(mediumFile(options.tape, options.tapeReadOnly).string(), options.tapeReadOnly)) {
        // The deck refused the file (unreadable, or larger than it takes): running on without
        // the tape asked for would answer for a run that was not made.
        std::fprintf(stderr,
                     "quodlin-cli: cannot mount %s as a tape: it cannot be read or is larger than %d MiB\n",
                     options.tape.c_str(), maxTapeSize / (1024 * 1024));
        return 1;
    }
    for (int drive = 0; drive < 2; ++drive) {
        if (options.disks[drive].empty()) continue;
        const std::filesystem::path disk = mediumFile(options.disks[drive], options.diskReadOnly[drive]);
        const DiskMountProblem problem = mountRunDisk(drive, disk.string(), options.diskReadOnly[drive]);
        if (problem == DiskMountProblem::none) continue;
        std::fprintf(stderr, "quodlin-cli: cannot mount %s in disk drive %d: %s\n",
                     options.disks[drive].c_str(), drive,
                     problem == DiskMountProblem::inOtherDrive ? "it is already in disk drive 0"
                                                               : "it cannot be read");
        return 1;
    }
    return 0;
}

// The snapshot to start from and the file to run; 0, or the exit status of a refusal.
int restoreAndRun(const Options& options) {
    if (!options.restoreSnapshot.empty()) {
        const SnapshotResult result = restoreSnapshot(options.restoreSnapshot);
        if (result == SnapshotResult::cannotOpen) usageError("cannot read " + options.restoreSnapshot);
        if (result == SnapshotResult::refused) {
            std::fprintf(stderr, "quodlin-cli: %s is not a valid snapshot\n",
                         options.restoreSnapshot.c_str());
            return 1;
        }
        if (result == SnapshotResult::cancelled) {
            std::fprintf(stderr,
                         "quodlin-cli: the changes of the tape or a disk could not be written back; %s not "
                         "restored\n",
                         options.restoreSnapshot.c_str());
            return 1;
        }
    }
    if (!options.run.empty()) {
        const RunOutcome outcome = runFile(options.run);
        if (!outcome.ran) {
            const std::string reason = runProblemText(outcome, 1);
            std::fprintf(stderr, "quodlin-cli: %s\n",
                         reason.empty() ? ("cannot run " + options.run).c_str() : reason.c_str());
            return 2;
        }
        if (outcome.switchedTo16K)
            std::fprintf(stderr, "quodlin-cli: %s\n",
                         uiTextWithIn(textRow::runSwitchedTo16K, options.run, 1).c_str());
    }
    return 0;
}

// The input recording to play or to make; 0, or the exit status of a refusal.
int startInputs(const Options& options) {
    if (!options.playInput.empty()) {
        if (!options.texts.empty() || options.pressesKeys || !options.recordInput.empty())
            usageError("--play-input plays the recorded keys: no --type, --press or --record-input with it");
        const RecordingResult result = startInputPlayback(options.playInput);
        if (result == RecordingResult::cannotOpen)
            usageError("cannot play " + options.playInput + ": " + inputRecordingProblem());
        if (result != RecordingResult::done) {
            std::fprintf(stderr, "quodlin-cli: %s is not a valid input recording: %s\n",
                         options.playInput.c_str(), inputRecordingProblem());
            return 1;
        }
    }
    if (!options.recordInput.empty()) {
        if (!options.texts.empty())
            usageError("--type feeds the ROM's routine and is not recorded: press the keys with --press");
        if (!startInputRecording(options.recordInput)) {
            std::fprintf(stderr, "quodlin-cli: no room to record into %s\n", options.recordInput.c_str());
            return 1;
        }
    }
    return 0;
}

// The host time spent keeping the rewind ring (--rewind), for --bench.
std::chrono::steady_clock::duration rewindTime{};

// Runs the machine for --seconds (or to the break, or to a played recording's end), typing
// the texts in their order as the program reads the keyboard and pressing the keys when they
// are due; the exit status so far.
int runMachine(const Options& options) {
    const double seconds = options.seconds.value_or(options.bench ? 60.0 : 2.0);
    const std::uint64_t endCycles = cyclesFor(seconds);
    const std::uint64_t typingLimit = endCycles + cyclesFor(600.0);
    std::size_t textsStarted = 0;
    std::uint64_t nextTextAt = cyclesFor(options.bootSeconds); // when the next text may start
    std::uint64_t typedAt = 0; // the cycle at which the last text had been typed
    const std::uint64_t settleCycles = cyclesFor(0.25);
    for (;; debugTick()) { // --seconds 0 runs nothing
        if (breakReached()) return 0;
        if (inputPlaybackEnded()) return 0;                                  // where the recording ended
        if (options.rewind && !runControl.paused && machineRunsNormally()) { // as the desktop, between ticks
            const auto before = std::chrono::steady_clock::now();
            noteRewindPoint();
            rewindTime += std::chrono::steady_clock::now() - before;
        }
        const std::uint64_t now = sliceClock.cyclesExecuted;
        if (diskCopy.showing) finishDiskCopy(); // the runner does not wait for the copy's steps
        pressKeysDue(now);
        if (runControl.paused) {
            std::fprintf(stderr, "quodlin-cli: the machine stopped\n");
            return 1;
        }
        const bool feeding = keyboardSimulation.simulationState != SimulationState::idle;
        if (!feeding && textsStarted > 0 && nextTextAt == 0)
            nextTextAt = now + cyclesFor(options.typeGapSeconds);
        if (!feeding && textsStarted < options.texts.size() && nextTextAt != 0 && now >= nextTextAt) {
            startSimulationText(options.texts[textsStarted++]);
            nextTextAt = 0; // set again when this text has been typed
        }
        const bool typing = textsStarted < options.texts.size() ||
                            keyboardSimulation.simulationState != SimulationState::idle;
        if (!typing && typedAt == 0) typedAt = now;
        const std::uint64_t stopAt = typedAt > endCycles ? typedAt + settleCycles : endCycles;
        if (!typing && now >= stopAt && !playingInput()) return 0;
        if (now >= typingLimit && !playingInput()) {
            std::fprintf(
                stderr,
                "quodlin-cli: the text was not typed to its end: the program does not read the keyboard\n");
            return 1;
        }
    }
}

// The input recording stopped and written; 1 when it could not be written.
int finishInputs(const Options& options) {
    stopInputPlayback();
    if (!options.recordInput.empty() && stopInputRecording() != RecordingResult::done) {
        std::fprintf(stderr, "quodlin-cli: cannot write %s\n", options.recordInput.c_str());
        return 1;
    }
    return 0;
}

// The changed disks and tape written back, the printer file closed; 1 when one was not.
int writeBackMedia() {
    int status = 0;
    for (int drive = 0; drive < 2; ++drive)
        if (!flushDisk(drive)) {
            std::fprintf(stderr, "quodlin-cli: disk drive %d was not written back to %s\n", drive,
                         diskFilePath(drive).c_str());
            status = 1;
        }
    flushTape();
    if (tapeDeck.tapeModified) {
        std::fprintf(stderr, "quodlin-cli: the tape was not written back to %s\n", tapeFilePath().c_str());
        status = 1;
    }
    closePrinterFile();
    return status;
}

// The screen, the memory dump, the snapshot and the screenshot the options ask for; 1 when
// a file could not be written.
int writeOutputs(const Options& options) {
    int status = 0;
    if (options.screen)
        for (const std::string& line : screenLines())
            std::printf("%s\n", line.c_str());
    const auto failed = [&status](const std::string& path) {
        std::fprintf(stderr, "quodlin-cli: cannot write %s\n", path.c_str());
        status = 1;
    };
    if (!options.dumpMemory.empty() &&
        !replaceFileSafely(options.dumpMemory, memory.memoryImage.data(), memoryImageSize))
        failed(options.dumpMemory);
    if (!options.saveSnapshot.empty() && !saveSnapshot(options.saveSnapshot)) failed(options.saveSnapshot);
    if (!options.screenshot.empty() && !saveScreenshot(options.screenshot)) failed(options.screenshot);
    return status;
}

void printBench(const Options& options, double hostSeconds) {
    const double emulatedSeconds =
        static_cast<double>(sliceClock.cyclesExecuted) / (settings.cpuSpeedKHz * 1000.0);
    std::printf("cycles %llu\n", static_cast<unsigned long long>(sliceClock.cyclesExecuted));
    std::printf("frames %llu\n", static_cast<unsigned long long>(videoTiming.framesPresented));
    std::printf("host seconds %.3f\n", hostSeconds);
    std::printf("ratio %.0f\n", hostSeconds > 0 ? emulatedSeconds / hostSeconds : 0.0);
    if (options.rewind) {
        std::printf("rewind-states %d\n", rewindRing.count);
        std::printf("rewind-memory %zu\n", rewindMemoryUsed());
        std::printf("rewind-host-seconds %.6f\n", std::chrono::duration<double>(rewindTime).count());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> status = runTapeTool(argc, argv)) return *status; // no machine needed
    const Options options = parseOptions(argc, argv);
    if (!options.run.empty() && runFileKind(options.run) == RunFileKind::tape && !options.tape.empty())
        usageError("--run with a tape and --tape: only one tape may be mounted");
    if (!options.tape.empty()) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(mediumFile(options.tape, options.tapeReadOnly), error))
            usageError("cannot use " + options.tape + " as a tape");
    }

    setUpMachine(options);
    if (const int refused = mountMedia(options)) return refused;
    if (const int refused = restoreAndRun(options)) return refused;
    if (const int refused = startInputs(options)) return refused;
    if (!startDebugRun()) return 2;
    if (!startKeyPresses(settings.machineType, settings.cpuSpeedKHz)) return 2;

    const auto hostStart = std::chrono::steady_clock::now();
    int status = runMachine(options);
    status = std::max(status, finishInputs(options));
    status = std::max(status, writeBackMedia());
    const double hostSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - hostStart).count();
    status = std::max(status, writeOutputs(options));
    status = finishDebugRun(status);
    if (options.bench) printBench(options, hostSeconds);
    std::fflush(stdout);
    return status;
}
