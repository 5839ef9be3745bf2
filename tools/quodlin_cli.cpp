// quodlin-cli: runs the emulated machine without a window, as fast as the host allows,
// on the same tick as the desktop program. It starts from the default settings and its
// options, never reads or writes the settings file, and uses the current folder as its
// program folder.
#include "core/executor.h"
#include "core/memory.h"
#include "core/run_control.h"
#include "core/slice.h"
#include "devices/disk_drive.h"
#include "devices/printer.h"
#include "devices/sound.h"
#include "devices/tape_deck.h"
#include "emulator/disk_files.h"
#include "emulator/emulation_tick.h"
#include "emulator/frontend.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/rom_files.h"
#include "emulator/safe_file.h"
#include "emulator/screenshot.h"
#include "emulator/settings.h"
#include "emulator/snapshot.h"
#include "emulator/tape_files.h"
#include "tools/cli_debug.h"
#include "tools/cli_keys.h"
#include "tools/cli_tape.h"
#include "video/screen_text.h"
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
    "  --printer-lf        end the printer file's lines with LF instead of the machine's CR\n"
    "  --exact-interrupts  the 6803's own interrupts: no periodic interrupt, timer\n"
    "                      interrupts held while masked, I set on entry, WAI waits\n"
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
    "  --exact-video       the video generator's own timing: 60 frames a second (262 lines\n"
    "                      of 57 cycles) instead of one every 83,200 cycles\n"
    "  --tape FILE         mount FILE as a writable tape (created when missing); it is\n"
    "                      written back at the end of the run\n"
    "  --tape-readonly FILE  mount FILE as a write-protected tape\n"
    "  --disk0 FILE, --disk1 FILE  put FILE in disk drive 0 or 1, writable (created when\n"
    "                      missing); a changed image is written back at the end of the run\n"
    "  --disk0-readonly FILE, --disk1-readonly FILE  the same, write-protected\n"
    "                      (the drives answer on the disk types, --machine 6 and 7)\n"
    "  --restore-snapshot FILE  start from the machine saved in FILE (.mrx)\n"
    "  --save-snapshot FILE     save the whole machine to FILE after the run\n"
    "  --disassemble ADDR[:COUNT]  after the run, list COUNT instructions (default 1) from\n"
    "                      the hexadecimal address ADDR (may be repeated)\n"
    "  --break ADDR        run until PC reaches the hexadecimal address ADDR (at most\n"
    "                      --seconds), then print the registers and 20 lines from PC;\n"
    "                      exit status 1 when it was not reached\n"
    "  --trace FILE        write each instruction run, with the registers before it, to FILE\n"
    "  --trace-limit N     stop the trace after N lines (default 1000000)\n"
    "  --press TIME:KEYS   from emulated second TIME, press the keys named in KEYS (separated\n"
    "                      by commas: A, 1, SPACE, ENTER, BREAK, UP, SHIFT+A, CTRL+C, JOY0FIRE,\n"
    "                      ...) one after the other, each held 0.1 s; may be repeated\n"
    "  --list-tape TAPE    list the files of a .k7, .c10 or .cas tape, then stop\n"
    "  --tape-to-wav TAPE OUT.wav  write the tape as audio (--wav-rate 22050|44100,\n"
    "                      --wav-bits 8|16; default 22050 Hz, 8 bits), then stop\n"
    "  --wav-to-tape IN.wav OUT.k7  decode a recording of a tape into its bytes, then stop\n"
    "A text still being typed when the time is up is typed to its end, then the machine\n"
    "runs a quarter of a second more.\n";

struct Options {
    int machine = -1;
    int language = -1;                             // --language: 0 fr, 1 en; else the locale's
    std::vector<std::filesystem::path> romFolders; // --rom-dir, searched first
    int speed = -1;
    bool exactInterrupts = false;
    bool printerLineFeeds = false; // --printer-lf
    std::optional<double> seconds;
    double bootSeconds = 1.0;
    std::vector<std::vector<std::uint8_t>> texts; // typed one after the other
    double typeGapSeconds = 1.0;
    int charsPerTick = 256;
    bool screen = false, bench = false, exactVideo = false;
    std::string dumpMemory, screenshot;
    std::string tape;
    bool tapeReadOnly = false;
    std::array<std::string, 2> disks; // --disk0, --disk1 and their read-only forms
    std::array<bool, 2> diskReadOnly{};
    std::string restoreSnapshot, saveSnapshot;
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
            options.speed = static_cast<int>(parseInteger(option, value(), 100, 9999));
        else if (option == "--exact-interrupts")
            options.exactInterrupts = true;
        else if (option == "--printer-lf")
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
        else if (option == "--exact-video")
            options.exactVideo = true;
        else if (option == "--restore-snapshot")
            options.restoreSnapshot = value();
        else if (option == "--save-snapshot")
            options.saveSnapshot = value();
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

} // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> status = runTapeTool(argc, argv)) return *status; // no machine needed
    const Options options = parseOptions(argc, argv);

    std::error_code error;
    std::filesystem::path tape;
    if (!options.tape.empty()) {
        tape = std::filesystem::absolute(options.tape, error);
        if (!options.tapeReadOnly && !std::filesystem::exists(tape, error))
            std::ofstream(tape, std::ios::binary);
        if (!std::filesystem::is_regular_file(tape, error))
            usageError("cannot use " + options.tape + " as a tape");
    }

    // The current folder is the program folder; no settings file is read or written.
    startEmulator({.programFolder = {},
                   .extraRomFolders = options.romFolders,
                   .machineType = options.machine,
                   .readSettings = false,
                   .keepRomImages = false,
                   .firstRunChoices = true,
                   .language = options.language});
    if (options.speed > 0) settings.cpuSpeedKHz = options.speed;
    setExactVideo(options.exactVideo);
    printer.lineFeeds = options.printerLineFeeds;
    if (options.exactInterrupts) {
        settings.exactInterrupts = 1;
        applyExactInterrupts();
    }
    keyboardSimulation.charsPerTick = options.charsPerTick;
    if (!tape.empty()) {
        splitChosenPath(FileKind::tape, tape.string());
        tapeDeck.tapeWriteProtected = options.tapeReadOnly;
        mountTape(0); // as the hard reset mounts the slot's tape
    }
    if (!options.tape.empty() && !tapeDeck.tapeLoaded) {
        // The deck refused the file (unreadable, or larger than it takes): running on without
        // the tape asked for would answer for a run that was not made.
        std::fprintf(stderr,
                     "quodlin-cli: cannot mount %s as a tape: it cannot be read or is larger than %d MiB\n",
                     options.tape.c_str(), maxTapeSize / (1024 * 1024));
        return 1;
    }
    for (int drive = 0; drive < 2; ++drive) {
        if (options.disks[drive].empty()) continue;
        const std::filesystem::path disk = std::filesystem::absolute(options.disks[drive], error);
        if (!options.diskReadOnly[drive] && !std::filesystem::exists(disk, error))
            std::ofstream(disk, std::ios::binary);
        splitChosenPath(drive == 0 ? FileKind::disk0 : FileKind::disk1, disk.string());
        diskDrives[drive].diskWriteProtected = options.diskReadOnly[drive];
        mountDisk(drive, 0); // as the hard reset mounts the slot's disk
        if (!diskDrives[drive].diskInserted) {
            std::fprintf(stderr, "quodlin-cli: cannot mount %s in disk drive %d: it cannot be read\n",
                         options.disks[drive].c_str(), drive);
            return 1;
        }
    }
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
                         "quodlin-cli: the tape's recordings could not be written back; %s not restored\n",
                         options.restoreSnapshot.c_str());
            return 1;
        }
    }

    const double seconds = options.seconds.value_or(options.bench ? 60.0 : 2.0);
    const std::uint64_t endCycles = cyclesFor(seconds);
    const std::uint64_t bootCycles = cyclesFor(options.bootSeconds);
    const std::uint64_t typingLimit = endCycles + cyclesFor(600.0);
    std::size_t textsStarted = 0;
    std::uint64_t nextTextAt = bootCycles; // when the next text may start
    std::uint64_t typedAt = 0;             // the cycle at which the last text had been typed
    const std::uint64_t settleCycles = cyclesFor(0.25);

    if (!startDebugRun()) return 2;
    if (!startKeyPresses(settings.machineType, settings.cpuSpeedKHz)) return 2;
    const auto hostStart = std::chrono::steady_clock::now();
    int status = 0;
    for (;; debugTick()) { // --seconds 0 runs nothing
        if (breakReached()) break;
        const std::uint64_t now = slice.cyclesExecuted;
        if (diskCopy.showing) finishDiskCopy(); // the runner does not wait for the copy's steps
        pressKeysDue(now);
        if (runControl.paused) {
            std::fprintf(stderr, "quodlin-cli: the machine stopped\n");
            status = 1;
            break;
        }
        const bool feeding = keyboardSimulation.simulationState != 0;
        if (!feeding && textsStarted > 0 && nextTextAt == 0)
            nextTextAt = now + cyclesFor(options.typeGapSeconds);
        if (!feeding && textsStarted < options.texts.size() && nextTextAt != 0 && now >= nextTextAt) {
            startSimulationText(options.texts[textsStarted++]);
            nextTextAt = 0; // set again when this text has been typed
        }
        const bool typing = textsStarted < options.texts.size() || keyboardSimulation.simulationState != 0;
        if (!typing && typedAt == 0) typedAt = now;
        const std::uint64_t stopAt = typedAt > endCycles ? typedAt + settleCycles : endCycles;
        if (!typing && now >= stopAt) break;
        if (now >= typingLimit) {
            std::fprintf(
                stderr,
                "quodlin-cli: the text was not typed to its end: the program does not read the keyboard\n");
            status = 1;
            break;
        }
    }
    for (int drive = 0; drive < 2; ++drive)
        if (!flushDisk(drive)) {
            std::fprintf(stderr, "quodlin-cli: disk drive %d could not be written back to %s\n", drive,
                         diskFilePath(drive).c_str());
            status = 1;
        }
    flushTape();
    if (tapeDeck.tapeModified) {
        std::fprintf(stderr, "quodlin-cli: the tape could not be written back to %s\n", options.tape.c_str());
        status = 1;
    }
    closePrinterFile();
    const double hostSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - hostStart).count();

    if (options.screen)
        for (const std::string& line : screenLines())
            std::printf("%s\n", line.c_str());
    if (!options.dumpMemory.empty()) {
        if (!replaceFileSafely(options.dumpMemory, memory.memoryImage.data(), memoryImageSize)) {
            std::fprintf(stderr, "quodlin-cli: cannot write %s\n", options.dumpMemory.c_str());
            status = 1;
        }
    }
    if (!options.saveSnapshot.empty() && !saveSnapshot(options.saveSnapshot)) {
        std::fprintf(stderr, "quodlin-cli: cannot write %s\n", options.saveSnapshot.c_str());
        status = 1;
    }
    if (!options.screenshot.empty() && !saveScreenshot(options.screenshot)) {
        std::fprintf(stderr, "quodlin-cli: cannot write %s\n", options.screenshot.c_str());
        status = 1;
    }
    status = finishDebugRun(status);
    if (options.bench) {
        const double emulatedSeconds =
            static_cast<double>(slice.cyclesExecuted) / (settings.cpuSpeedKHz * 1000.0);
        std::printf("cycles %llu\n", static_cast<unsigned long long>(slice.cyclesExecuted));
        std::printf("frames %llu\n", static_cast<unsigned long long>(slice.framesPresented));
        std::printf("host seconds %.3f\n", hostSeconds);
        std::printf("ratio %.0f\n", hostSeconds > 0 ? emulatedSeconds / hostSeconds : 0.0);
    }
    std::fflush(stdout);
    return status;
}
