// The runner's debugging options. Stopping at an address and tracing need to see every
// instruction: while either is active the tick's cycles run as one-instruction slices, with
// the ROM traps, timers and video bands exactly as in a long slice, so the machine goes the
// same way, only slower. The keyboard feeder runs its own instructions (up to the point
// where the ROM reads the keyboard) and is neither traced nor stopped.
#include "tools/cli_debug.h"
#include "core/cpu6803.h"
#include "core/host.h"
#include "core/memory.h"
#include "core/run_control.h"
#include "core/slice.h"
#include "debug/disassembler.h"
#include "devices/sound.h"
#include "devices/tape_deck.h"
#include "emulator/emulation_tick.h"
#include "emulator/input_recording.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/settings.h"
#include "emulator/tape_files.h"
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr long defaultTraceLimit = 1000000;
constexpr long maxTraceLimit = 100000000;
constexpr int breakLines = 20;

struct Listing {
    int address;
    int count;
};

struct CliDebug {
    std::vector<Listing> listings; // --disassemble, in the order given
    int breakAddress = -1;         // -1: no --break
    bool breakReached = false;
    std::string tracePath;
    long traceLimit = -1; // -1: not given
    long traceLines = 0;
    std::FILE* traceFile = nullptr;
    bool traceFailed = false;
};
CliDebug cliDebug;

// One to four hexadecimal digits, upper or lower case.
bool parseHexAddress(const std::string& text, int& address) {
    if (text.empty() || text.size() > 4) return false;
    for (const char ch : text)
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
    address = static_cast<int>(std::strtol(text.c_str(), nullptr, 16));
    return true;
}

bool parseWholeNumber(const std::string& text, long low, long high, long& number) {
    if (text.empty() || text.size() > 10) return false;
    for (const char ch : text)
        if (ch < '0' || ch > '9') return false;
    number = std::strtol(text.c_str(), nullptr, 10);
    return number >= low && number <= high;
}

// The line of the instruction at `address`, in capitals as the debugger shows it; returns
// the next instruction's address.
int capitalLine(char* line, int address) {
    const int next = disassembleLine(line, address);
    capitaliseLine(line);
    return next;
}

bool tracing() {
    return cliDebug.traceFile != nullptr && cliDebug.traceLines < cliDebug.traceLimit;
}

bool steppingNeeded() {
    return (cliDebug.breakAddress >= 0 && !cliDebug.breakReached) || tracing();
}

// The instruction about to run, after the ROM traps at PC have had their say (a trap moves
// PC to where the machine goes on; the slice then finds no trap there).
void traceInstruction() {
    applyRomTraps();
    char line[disassemblyLineLength + 1];
    capitalLine(line, cpu.pc);
    if (std::fprintf(cliDebug.traceFile, "%sA=%02X B=%02X X=%04X S=%04X CC=%02X\n", line, cpu.a, cpu.b, cpu.x,
                     cpu.s, cpu.cc) < 0)
        cliDebug.traceFailed = true;
    ++cliDebug.traceLines;
}

// One sound buffer's cycles, split into samples exactly as runSamples splits them (each
// sample's share, the fraction carried, the overshoot taken off the next sample), each
// sample run as one-instruction slices. The machine thus ends the tick in the same state
// as after the normal tick, and a run with a --break that is never reached goes the same
// way as one without.
void runBufferByInstructions() {
    const int perSecond = settings.cpuSpeedKHz * 1000;
    if (perSecond <= 0) return;
    if (slice.sampleFraction < 0 || slice.sampleFraction >= sampleRate) slice.sampleFraction = 0;
    for (int sample = 0; sample < samplesPerBuffer; ++sample) {
        const int budget =
            nextSampleShare(slice.sampleFraction, perSecond, sampleRate) - slice.sampleOvershoot;
        if (budget <= 0) {
            slice.sampleOvershoot = -budget; // the sample before ran past this one too
            continue;
        }
        int spent = 0;
        bool illegal = false;
        while (spent < budget && !illegal) {
            if (tracing()) traceInstruction();
            const std::uint64_t before = slice.cyclesExecuted;
            illegal = runSlice(1) == SliceResult::illegalOpcode; // an undefined opcode ends the sample
            spent += static_cast<int>(slice.cyclesExecuted - before);
            if (cliDebug.breakAddress >= 0 && cpu.pc == cliDebug.breakAddress) {
                cliDebug.breakReached = true;
                return;
            }
        }
        slice.sampleOvershoot = illegal ? 0 : spent - budget;
        if (illegal && settings.stopOnInvalidOpcode) {
            const std::uint16_t address = slice.illegalOpcodeAddress;
            setPaused(1);
            reportIllegalOpcode(readByte(address), address);
            return;
        }
    }
}

// The registers as the debugger's boxes show them, the CC bits under their letters.
void printRegisters() {
    std::printf("PC=%04X A=%02X B=%02X X=%04X S=%04X CC=%02X\n", cpu.pc, cpu.a, cpu.b, cpu.x, cpu.s, cpu.cc);
    std::printf("CC flags : H I N Z V C\n          ");
    for (int bit = 5; bit >= 0; --bit)
        std::printf(" %c", (cpu.cc >> bit) & 1 ? '1' : '0');
    std::printf("\n");
}

void printLines(int address, int count) {
    for (int n = 0; n < count; ++n) {
        char line[disassemblyLineLength + 1];
        address = capitalLine(line, address);
        std::printf("%s\n", line);
    }
}

} // namespace

bool parseDebugOption(const std::string& option, const std::function<std::string()>& value,
                      std::string& problem) {
    if (option == "--disassemble") {
        const std::string text = value();
        const std::size_t colon = text.find(':');
        Listing listing{0, 1};
        long count = 1;
        if (!parseHexAddress(text.substr(0, colon), listing.address) ||
            (colon != std::string::npos && !parseWholeNumber(text.substr(colon + 1), 1, 65536, count)))
            problem =
                "--disassemble needs ADDR[:COUNT], a hexadecimal address from 0 to FFFF and 1 to 65536 lines";
        listing.count = static_cast<int>(count);
        cliDebug.listings.push_back(listing);
    } else if (option == "--break") {
        if (cliDebug.breakAddress >= 0)
            problem = "only one --break address may be given";
        else if (!parseHexAddress(value(), cliDebug.breakAddress))
            problem = "--break needs a hexadecimal address from 0 to FFFF";
    } else if (option == "--trace") {
        if (!cliDebug.tracePath.empty()) problem = "only one --trace file may be given";
        cliDebug.tracePath = value();
        if (cliDebug.tracePath.empty()) problem = "--trace needs a file name";
    } else if (option == "--trace-limit") {
        if (!parseWholeNumber(value(), 1, maxTraceLimit, cliDebug.traceLimit))
            problem = "--trace-limit needs a whole number from 1 to " + std::to_string(maxTraceLimit);
    } else {
        return false;
    }
    return true;
}

bool startDebugRun() {
    if (cliDebug.tracePath.empty()) {
        if (cliDebug.traceLimit >= 0) {
            std::fprintf(stderr, "quodlin-cli: --trace-limit needs --trace\n");
            return false;
        }
        return true;
    }
    if (cliDebug.traceLimit < 0) cliDebug.traceLimit = defaultTraceLimit;
    // Like the runner's other outputs, a trace never goes into a device or a FIFO: opened
    // without waiting (a FIFO without a reader would block), checked on the open file, and
    // only then emptied.
    const int fd = open(cliDebug.tracePath.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    struct stat info {};
    if ((fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) || (fd < 0 && errno == ENXIO)) {
        if (fd >= 0) close(fd);
        std::fprintf(stderr, "quodlin-cli: cannot write %s: not a regular file\n",
                     cliDebug.tracePath.c_str());
        return false;
    }
    if (fd >= 0 && (ftruncate(fd, 0) != 0 || fcntl(fd, F_SETFL, 0) != 0)) {
        close(fd);
        std::fprintf(stderr, "quodlin-cli: cannot write %s: %s\n", cliDebug.tracePath.c_str(),
                     std::strerror(errno));
        return false;
    }
    cliDebug.traceFile = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (cliDebug.traceFile == nullptr) {
        if (fd >= 0) close(fd);
        std::fprintf(stderr, "quodlin-cli: cannot write %s: %s\n", cliDebug.tracePath.c_str(),
                     std::strerror(errno));
        return false;
    }
    static char buffer[1 << 16];
    std::setvbuf(cliDebug.traceFile, buffer, _IOFBF, sizeof buffer);
    return true;
}

void debugTick() {
    if (!steppingNeeded()) {
        emulationTick();
        return;
    }
    // emulationTick, with the machine's own part run by instructions.
    if (keyboardSimulation.simulationState == 1) feedSimulation();
    if (machineRunsNormally() && !runControl.paused) {
        inputRecordingTick(); // as emulationTick, before the buffer
        runBufferByInstructions();
    }
    writeBackFinishedRecording();
}

bool breakReached() {
    return cliDebug.breakReached;
}

int finishDebugRun(int status) {
    if (cliDebug.traceFile != nullptr) {
        if (std::fclose(cliDebug.traceFile) != 0) cliDebug.traceFailed = true;
        cliDebug.traceFile = nullptr;
        if (cliDebug.traceFailed) {
            std::fprintf(stderr, "quodlin-cli: cannot write %s\n", cliDebug.tracePath.c_str());
            status = 1;
        } else if (cliDebug.traceLines >= cliDebug.traceLimit) {
            std::fprintf(stderr, "quodlin-cli: the trace stopped at its limit of %ld lines\n",
                         cliDebug.traceLimit);
        }
    }
    if (cliDebug.breakAddress >= 0) {
        if (cliDebug.breakReached) {
            printRegisters();
            printLines(cpu.pc, breakLines);
        } else {
            std::fprintf(stderr, "quodlin-cli: the run ended before PC reached %04X\n",
                         cliDebug.breakAddress);
            status = 1;
        }
    }
    for (const Listing& listing : cliDebug.listings)
        printLines(listing.address, listing.count);
    return status;
}
