// quodlin-cli: runs the emulated machine without a window, as fast as the host allows,
// on the same tick as the desktop program. It starts from the default settings and its
// options, never reads or writes the settings file, and uses the current folder as its
// program folder.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>
#include "app/emulation_tick.h"
#include "app/keyboard_simulation.h"
#include "app/screenshot.h"
#include "app/settings.h"
#include "core/memory.h"
#include "core/rom_images.h"
#include "core/run_control.h"
#include "core/slice.h"
#include "devices/sound.h"
#include "video/screen_text.h"

namespace {

const char* usageText =
    "usage: quodlin-cli [options]\n"
    "  --machine N         machine type 0..7 (0 MC10 4K, 2 MC10+16K, 3 Alice+16K, ...; default 3)\n"
    "  --rom-dir DIR       look for the ROM images in DIR first (may be repeated)\n"
    "  --speed KHZ         processor clock, 100..9999 (default 890)\n"
    "  --seconds S         emulated seconds to run (default 2; 60 with --bench)\n"
    "  --boot-seconds S    emulated seconds before typing starts (default 1)\n"
    "  --type TEXT         text to type; \\n or \\r (or a real line break) is Enter\n"
    "  --type-file FILE    type the contents of FILE\n"
    "  --chars-per-tick N  1 or 256 (default 256)\n"
    "  --screen            print the text screen after the run\n"
    "  --dump-memory FILE  write the 49152 bytes of $0000-$BFFF after the run\n"
    "  --screenshot FILE   write the frame as a BMP file after the run\n"
    "  --bench             print cycles, host seconds and the ratio to real time\n"
    "A text still being typed when the time is up is typed to its end, then the machine\n"
    "runs a quarter of a second more.\n";

struct Options {
    int machine = -1;
    int speed = -1;
    std::optional<double> seconds;
    double bootSeconds = 1.0;
    std::optional<std::vector<std::uint8_t>> text;
    int charsPerTick = 256;
    bool screen = false, bench = false;
    std::string dumpMemory, screenshot;
};

[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "quodlin-cli: %s\n%s", message.c_str(), usageText);
    std::exit(2);
}

long parseInteger(const std::string& option, const std::string& value, long low, long high) {
    char* end = nullptr;
    const long number = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || number < low || number > high)
        usageError(option + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high));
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
        if (option == "--machine") options.machine = static_cast<int>(parseInteger(option, value(), 0, 7));
        else if (option == "--rom-dir") extraRomFolders.emplace_back(value());
        else if (option == "--speed") options.speed = static_cast<int>(parseInteger(option, value(), 100, 9999));
        else if (option == "--seconds") options.seconds = parseSeconds(option, value());
        else if (option == "--boot-seconds") options.bootSeconds = parseSeconds(option, value());
        else if (option == "--type") {
            if (options.text) usageError("only one of --type and --type-file may be given");
            options.text = typedText(value());
        } else if (option == "--type-file") {
            if (options.text) usageError("only one of --type and --type-file may be given");
            const std::string path = value();
            std::ifstream in(path, std::ios::binary);
            if (!in) usageError("cannot read " + path);
            options.text = std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        } else if (option == "--chars-per-tick") {
            const long count = parseInteger(option, value(), 1, 256);
            if (count != 1 && count != 256) usageError("--chars-per-tick takes 1 or 256");
            options.charsPerTick = static_cast<int>(count);
        } else if (option == "--screen") options.screen = true;
        else if (option == "--dump-memory") options.dumpMemory = value();
        else if (option == "--screenshot") options.screenshot = value();
        else if (option == "--bench") options.bench = true;
        else if (option == "--help" || option == "-h") {
            std::fputs(usageText, stdout);
            std::exit(0);
        } else usageError("unknown option " + option);
    }
    return options;
}

std::uint64_t cyclesFor(double seconds) {
    return static_cast<std::uint64_t>(seconds * settings.cpuSpeedKHz * 1000.0);
}

} // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);

    std::error_code error;
    programFolder = std::filesystem::current_path(error).string();
    if (programFolder.empty() || programFolder.back() != '/') programFolder += '/';
    setDefaultSettings();
    if (options.machine >= 0) settings.machineType = options.machine;
    if (options.speed > 0) settings.cpuSpeedKHz = options.speed;
    keyboardSimulation.charsPerTick = options.charsPerTick;

    loadRomImages();
    openSoundRing();
    hardReset();

    const double seconds = options.seconds.value_or(options.bench ? 60.0 : 2.0);
    const std::uint64_t endCycles = cyclesFor(seconds);
    const std::uint64_t bootCycles = cyclesFor(options.bootSeconds);
    const std::uint64_t typingLimit = endCycles + cyclesFor(600.0);
    bool typingStarted = !options.text;
    std::uint64_t typedAt = 0; // the cycle at which the whole text had been typed
    const std::uint64_t settleCycles = cyclesFor(0.25);

    const auto hostStart = std::chrono::steady_clock::now();
    int status = 0;
    for (;;) {
        emulationTick();
        const std::uint64_t now = slice.cyclesExecuted;
        if (runControl.paused) {
            std::fprintf(stderr, "quodlin-cli: the machine stopped\n");
            status = 1;
            break;
        }
        if (!typingStarted && now >= bootCycles) {
            startSimulationText(*options.text);
            typingStarted = true;
        }
        const bool typing = !typingStarted || keyboardSimulation.simulationState != 0;
        if (!typing && typedAt == 0) typedAt = now;
        const std::uint64_t stopAt = typedAt > endCycles ? typedAt + settleCycles : endCycles;
        if (!typing && now >= stopAt) break;
        if (now >= typingLimit) {
            std::fprintf(stderr, "quodlin-cli: the text was not typed to its end: the program does not read the keyboard\n");
            status = 1;
            break;
        }
    }
    const double hostSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - hostStart).count();

    if (options.screen)
        for (const std::string& line : screenLines()) std::printf("%s\n", line.c_str());
    if (!options.dumpMemory.empty()) {
        std::ofstream out(options.dumpMemory, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(memory.memoryImage.data()), memoryImageSize);
        if (!out) {
            std::fprintf(stderr, "quodlin-cli: cannot write %s\n", options.dumpMemory.c_str());
            status = 1;
        }
    }
    if (!options.screenshot.empty() && !saveScreenshot(options.screenshot)) {
        std::fprintf(stderr, "quodlin-cli: cannot write %s\n", options.screenshot.c_str());
        status = 1;
    }
    if (options.bench) {
        const double emulatedSeconds = static_cast<double>(slice.cyclesExecuted) / (settings.cpuSpeedKHz * 1000.0);
        std::printf("cycles %llu\n", static_cast<unsigned long long>(slice.cyclesExecuted));
        std::printf("host seconds %.3f\n", hostSeconds);
        std::printf("ratio %.0f\n", hostSeconds > 0 ? emulatedSeconds / hostSeconds : 0.0);
    }
    std::fflush(stdout);
    return status;
}
