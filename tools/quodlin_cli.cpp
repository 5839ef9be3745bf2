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
#include "machine/run_control.h"
#include "machine/slice.h"
#include "tools/cli_debug.h"
#include "tools/cli_keys.h"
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

const char* usageText =
    "usage: quodlin-cli [options]\n"
    "  --machine N         machine type 0..7 (0 MC10 4K, 2 MC10+16K, 3 Alice+16K, ...; default 2\n"
    "                      when mc10.rom is found and alice.rom is not, else 3)\n"
    "  --language fr|en    the language of the notices (default: the locale's)\n"
    "  --rom-dir DIR       look for the ROM images in DIR first (may be repeated)\n"
    "  --speed KHZ         processor clock, 100..9999 (default 890)\n"
    "  --periodic-interrupt  the older interrupt model for this run: an interrupt every\n"
    "                      20000 cycles, which no real machine has (programs that install\n"
    "                      their own interrupt handlers may crash under it)\n"
    "  --exact-interrupts  the 6803's own interrupts, the default: no periodic interrupt,\n"
    "                      timer interrupts held while masked, I set on entry, WAI waits\n"
    "  --seconds S         emulated seconds to run (default 2; 60 with --bench)\n"
    "  --boot-seconds S    emulated seconds before typing starts (default 1)\n"
    "  --type TEXT         text to type; \\n or \\r (or a real line break) is Enter\n"
    "  --type-file FILE    type the contents of FILE\n"
    "                      (several --type and --type-file are typed in their order, each\n"
    "                      --type-gap seconds, default 1, after the previous one)\n"
    "  --chars-per-tick N  1 or 256 (default 256)\n"
    "  --screen            print the text screen after the run\n"
    "  --dump-memory FILE  write the 49152 bytes of $0000-$BFFF after the run\n"
    "  --screenshot FILE   write the frame after the run (PNG for a .png name, else BMP)\n"
    "  --bench             print cycles, frames presented, host seconds and the ratio to\n"
    "                      real time\n"
    "  --rewind            keep the rewind ring as the desktop program does (a state once an\n"
    "                      emulated second); with --bench, print its states, memory and the\n"
    "                      host seconds spent taking them\n"
    "  --exact-video       the video generator's own timing: 60 frames a second (262 lines\n"
    "                      of 57 cycles) instead of one every 83,200 cycles\n"
    "  --rom-tape-and-disk the ROM's own tape and disk routines run: no fast tape and disk\n"
    "                      (the traps that do their work are off)\n"
    "  --tape FILE         mount FILE as a writable tape (created when missing); it is\n"
    "                      written back at the end of the run\n"
    "  --tape-readonly FILE  mount FILE as a write-protected tape\n"
    "  --disk0 FILE, --disk1 FILE  put FILE in disk drive 0 or 1, writable (created when\n"
    "                      missing); a changed image is written back at the end of the run\n"
    "  --disk0-readonly FILE, --disk1-readonly FILE  the same, write-protected\n"
    "                      (the drives answer on the disk types, --machine 6 and 7)\n"
    "  --run FILE          run FILE as the desktop program does: a tape (.k7, .c10, .cas,\n"
    "                      .wav) mounted with CLOAD and RUN (BASIC) or CLOADM and EXEC (machine\n"
    "                      code) typed, a listing (.txt, .bas, .asc) typed after NEW and run,\n"
    "                      a snapshot (.mrx) restored, a disk (.fd) put in drive 0; a 4K\n"
    "                      machine becomes the MC10+16K when the program needs it\n"
    "  --restore-snapshot FILE  start from the machine saved in FILE (.mrx)\n"
    "  --save-snapshot FILE     save the whole machine to FILE after the run\n"
    "  --record-input FILE  record the keys (--press) of the run into FILE, after a snapshot\n"
    "                      of the state it starts from (--type is not recorded)\n"
    "  --play-input FILE   start from a recording's state and play its keys back at the\n"
    "                      cycles they were recorded at, to its end (instead of --seconds)\n"
    "  --disassemble ADDR[:COUNT]  after the run, list COUNT instructions (default 1) from\n"
    "                      the hexadecimal address ADDR (may be repeated)\n"
    "  --break ADDR        run until PC reaches the hexadecimal address ADDR (at most\n"
    "                      --seconds), then print the registers, 20 lines from PC and the\n"
    "                      cycles since the start of the run;\n"
    "                      exit status 1 when it was not reached\n"
    "  --watch ADDR[-END]:r|w|c  stop after the instruction that reads (r), writes (w) or\n"
    "                      changes (c) a byte of ADDR..END (hexadecimal or symbols; may be\n"
    "                      repeated), then print it with the old and new values, the\n"
    "                      registers and 20 lines from PC; exit status 1 when none was hit\n"
    "  --symbols FILE      names for addresses: NAME ADDRESS or NAME EQU $ADDR lines, or a\n"
    "                      crasm listing's symbol table (crasm -x)\n"
    "  --trace FILE        write each instruction run, with the registers before it, to FILE\n"
    "  --trace-limit N     stop the trace after N lines (default 1000000)\n"
    "  --press TIME:KEYS   from emulated second TIME, press the keys named in KEYS (separated\n"
    "                      by commas: A, 1, SPACE, ENTER, BREAK, UP, SHIFT+A, CTRL+C, JOY0FIRE,\n"
    "                      ...) one after the other, each held 0.1 s; may be repeated\n"
    "  --list-tape TAPE    list the files of a .k7, .c10 or .cas tape (and a .c10 trailer's\n"
    "                      frequencies, data ranges and silences), then stop\n"
    "  --tape-to-wav TAPE OUT.wav  write the tape as audio (--wav-rate 22050|44100,\n"
    "                      --wav-bits 8|16; default 22050 Hz, 8 bits), then stop\n"
    "  --wav-to-tape IN.wav OUT.k7  decode a recording of a tape into its bytes, then stop\n"
    "  --list-basic TAPE   print each BASIC program of a tape as LIST shows it (bytes above\n"
    "                      127 and lower case as they are; --ascii: '#' for bytes above 127;\n"
    "                      --cr-line-ends: lines ended by CR, as the machine ends them), then stop\n"
    "  --text-to-tape LISTING OUT  tokenise a BASIC listing (LF, CRLF or CR line ends) into\n"
    "                      a tape (.k7, .c10 or .cas) that CLOAD loads as if the lines had\n"
    "                      been typed and saved with CSAVE; a line the ROM would not take is\n"
    "                      reported and nothing is written; then stop\n"
    "A text still being typed when the time is up is typed to its end, then the machine\n"
    "runs a quarter of a second more.\n";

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
    int charsPerTick = 256;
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

[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "quodlin-cli: %s\n%s", message.c_str(), usageText);
    std::exit(2);
}

long parseInteger(const std::string& option, const std::string& value, long low, long high) {
    char* end = nullptr;
    const long number = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || number < low || number > high)
        usageError(option + " needs a whole number from " + std::to_string(low) + " to " +
                   std::to_string(high));
    return number;
}

double parseSeconds(const std::string& option, const std::string& value) {
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    if (value.empty() || *end != '\0' || !(number >= 0) || number > 1e6)
        usageError(option + " needs a number of seconds from 0 to 1000000");
    return number;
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

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int n = 1; n < argc; ++n) {
        const std::string option = argv[n];
        auto value = [&]() -> std::string {
            if (n + 1 >= argc) usageError(option + " needs a value");
            return argv[++n];
        };
        if (option == "--machine")
            options.machine = static_cast<int>(parseInteger(option, value(), 0, 7));
        else if (option == "--language") {
            const std::string language = value();
            if (language != "fr" && language != "en") usageError("--language takes fr or en");
            options.language = language == "fr" ? 0 : 1;
        } else if (option == "--rom-dir")
            options.romFolders.emplace_back(value());
        else if (option == "--speed")
            options.speed = static_cast<int>(parseInteger(option, value(), minCpuSpeedKHz, maxCpuSpeedKHz));
        else if (option == "--exact-interrupts" || option == "--periodic-interrupt") {
            const bool exact = option == "--exact-interrupts";
            if (options.exactInterrupts && *options.exactInterrupts != exact)
                usageError("--exact-interrupts and --periodic-interrupt exclude each other");
            options.exactInterrupts = exact;
        } else if (option == "--printer-lf")
            options.printerLineFeeds = true;
        else if (option == "--seconds")
            options.seconds = parseSeconds(option, value());
        else if (option == "--boot-seconds")
            options.bootSeconds = parseSeconds(option, value());
        else if (option == "--type-gap")
            options.typeGapSeconds = parseSeconds(option, value());
        else if (option == "--type") {
            options.texts.push_back(typedText(value()));
        } else if (option == "--type-file") {
            const std::string path = value();
            std::vector<std::uint8_t> bytes;
            const TextFileProblem problem = readSimulationFile(path, bytes);
            if (problem != TextFileProblem::none) {
                std::fprintf(stderr, "quodlin-cli: %s\n", textFileProblemText(problem, path, 1).c_str());
                std::exit(2);
            }
            options.texts.push_back(std::move(bytes));
        } else if (option == "--chars-per-tick") {
            const long count = parseInteger(option, value(), 1, 256);
            if (count != 1 && count != 256) usageError("--chars-per-tick takes 1 or 256");
            options.charsPerTick = static_cast<int>(count);
        } else if (option == "--screen")
            options.screen = true;
        else if (option == "--dump-memory")
            options.dumpMemory = value();
        else if (option == "--screenshot")
            options.screenshot = value();
        else if (option == "--bench")
            options.bench = true;
        else if (option == "--rewind")
            options.rewind = true;
        else if (option == "--exact-video")
            options.exactVideo = true;
        else if (option == "--rom-tape-and-disk")
            options.romTapeAndDisk = true;
        else if (option == "--run") {
            if (!options.run.empty()) usageError("only one --run");
            options.run = value();
        } else if (option == "--restore-snapshot")
            options.restoreSnapshot = value();
        else if (option == "--save-snapshot")
            options.saveSnapshot = value();
        else if (option == "--record-input")
            options.recordInput = value();
        else if (option == "--play-input")
            options.playInput = value();
        else if (option == "--tape" || option == "--tape-readonly") {
            if (!options.tape.empty()) usageError("only one tape may be mounted");
            options.tape = value();
            options.tapeReadOnly = option == "--tape-readonly";
        } else if (option == "--disk0" || option == "--disk1" || option == "--disk0-readonly" ||
                   option == "--disk1-readonly") {
            const int drive = option[6] - '0';
            if (!options.disks[drive].empty())
                usageError("only one disk may be put in drive " + option.substr(6, 1));
            options.disks[drive] = value();
            options.diskReadOnly[drive] = option.size() > 7;
        } else if (std::string problem; parseDebugOption(option, value, problem)) {
            if (!problem.empty()) usageError(problem);
        } else if (std::string problem; parseKeyOption(option, value, problem)) {
            if (!problem.empty()) usageError(problem);
            options.pressesKeys = true;
        } else if (option == "--help" || option == "-h") {
            std::fputs(usageText, stdout);
            std::exit(0);
        } else
            usageError("unknown option " + option);
    }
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
