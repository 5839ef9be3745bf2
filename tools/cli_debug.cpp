// The runner's debugging options. Stopping at an address and tracing need to see every
// instruction: while either is active the emulation tick runs in its stepping mode
// (emulator/stepping.h) with this file's observer, so the machine goes the same way, only
// slower. The keyboard feeder runs its own instructions (up to the point
// where the ROM reads the keyboard) and is neither traced nor stopped.
#include "tools/cli_debug.h"
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "debug/disassembler.h"
#include "emulator/breakpoints.h"
#include "emulator/debugger.h"
#include "emulator/emulation_tick.h"
#include "emulator/input_recording.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/regular_file.h"
#include "emulator/settings.h"
#include "emulator/stepping.h"
#include "emulator/symbols.h"
#include "emulator/tape_files.h"
#include "machine/host.h"
#include "machine/run_control.h"
#include "machine/slice.h"
#include "tools/cli_options.h"
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr long defaultTraceLimit = 1000000;
constexpr long maxTraceLimit = 100000000;
constexpr long maxListingLines = 65536; // --disassemble's COUNT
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
    std::string symbolsPath;             // --symbols
    std::vector<std::string> watchTexts; // --watch, in the order given
    bool watchHit = false;
    std::uint64_t cyclesAtStart = 0; // the cycle counter's zero: the start of the run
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

bool stopped() {
    return cliDebug.breakReached || cliDebug.watchHit;
}

bool steppingNeeded() {
    return ((cliDebug.breakAddress >= 0 || !breakpoints.items.empty()) && !stopped()) || tracing();
}

// The instruction about to run (the stepped run has applied the ROM traps at PC).
void traceInstruction() {
    char line[disassemblyLineLength + 1];
    capitalLine(line, cpu.pc);
    if (std::fprintf(cliDebug.traceFile, "%sA=%02X B=%02X X=%04X S=%04X CC=%02X\n", line, cpu.a, cpu.b, cpu.x,
                     cpu.s, cpu.cc) < 0)
        cliDebug.traceFailed = true;
    ++cliDebug.traceLines;
}

// The observer of a stepped tick: the trace line before each instruction (while the trace
// runs), the --break address compared with PC after it.
void beforeInstruction(void*) {
    if (tracing()) traceInstruction();
    if (!breakpoints.items.empty()) noteInstructionStart();
}

bool stopAfterInstruction(void*) {
    if (stopped()) return false; // the trace may go on after the stop
    if (cliDebug.breakAddress >= 0 && cpu.pc == cliDebug.breakAddress) {
        cliDebug.breakReached = true;
        return true;
    }
    if (!breakpoints.items.empty() && breakpointHit()) {
        cliDebug.watchHit = true;
        return true;
    }
    return false;
}

const InstructionObserver watchingObserver{beforeInstruction, stopAfterInstruction, nullptr};
const InstructionObserver breakObserver{nullptr, stopAfterInstruction, nullptr};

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

// The lines from PC with the symbols: labels and names in the operands.
void printSymbolicLines(int address, int count) {
    for (int n = 0; n < count; ++n) {
        if (const std::string* label = symbolAt(address & 0xFFFF)) std::printf("%s:\n", label->c_str());
        std::string line;
        address = symbolicLine(line, address);
        std::printf("%s\n", line.c_str());
    }
}

void printCycles() {
    std::printf("Cycles: %llu since the start of the run\n",
                static_cast<unsigned long long>(sliceClock.cyclesExecuted - cliDebug.cyclesAtStart));
}

std::string upperHex(int value, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// Loads --symbols; false, with the reason on standard error, when the file is refused.
bool loadSymbols() {
    if (cliDebug.symbolsPath.empty()) return true;
    const SymbolLoad load = loadSymbolFile(cliDebug.symbolsPath);
    const char* path = cliDebug.symbolsPath.c_str();
    switch (load.result) {
    case SymbolLoad::Result::loaded: break;
    case SymbolLoad::Result::tooLarge:
        std::fprintf(stderr, "quodlin-cli: cannot read %s: larger than 4 MiB\n", path);
        return false;
    case SymbolLoad::Result::missing:
        std::fprintf(stderr, "quodlin-cli: cannot read %s: %s\n", path,
                     fileReadProblemText(FileRead::missing));
        return false;
    case SymbolLoad::Result::notRegularFile:
        std::fprintf(stderr, "quodlin-cli: cannot read %s: %s\n", path,
                     fileReadProblemText(FileRead::notRegularFile));
        return false;
    case SymbolLoad::Result::unreadable:
        std::fprintf(stderr, "quodlin-cli: cannot read %s: %s\n", path,
                     fileReadProblemText(FileRead::unreadable));
        return false;
    }
    if (load.firstBadLine > 0)
        std::fprintf(stderr, "quodlin-cli: %s: bad lines skipped, the first is line %d\n", path,
                     load.firstBadLine);
    if (load.namesCut)
        std::fprintf(stderr, "quodlin-cli: %s: names longer than %zu characters were cut\n", path,
                     maxSymbolLength);
    return true;
}

// The --watch texts as watchpoints (after the symbols, so that they may name addresses).
bool addWatchpoints() {
    for (const std::string& text : cliDebug.watchTexts) {
        std::string problem;
        const std::optional<Breakpoint> watch = parseBreakpoint(text, problem);
        if (!watch || watch->kind == BreakKind::execution || watch->kind == BreakKind::basicLine) {
            std::fprintf(stderr, "quodlin-cli: --watch needs ADDR[-END]:r|w|c (%s)\n",
                         watch ? "a memory range and r, w or c" : problem.c_str());
            return false;
        }
        breakpoints.items.push_back(*watch);
    }
    return true;
}

// A watchpoint's stop: which one, the instruction that touched it, the byte's old and new values.
void printWatchHit() {
    const BreakHit& hit = breakpoints.hit;
    std::string instruction;
    symbolicLine(instruction, hit.instructionAddress);
    while (!instruction.empty() && instruction.back() == ' ')
        instruction.pop_back();
    std::printf("Watchpoint %s: %s\n",
                breakpointText(breakpoints.items[static_cast<std::size_t>(hit.index)]).c_str(),
                instruction.c_str());
    std::printf("$%s: $%s -> $%s\n", upperHex(hit.address, 4).c_str(), upperHex(hit.oldValue, 2).c_str(),
                upperHex(hit.newValue, 2).c_str());
}

// ADDR[:COUNT]: a hexadecimal address and, after a colon, 1 to maxListingLines lines.
std::optional<Listing> disassembleListing(const std::string& text) {
    const std::size_t colon = text.find(':');
    Listing listing{0, 1};
    long count = 1;
    if (!parseHexAddress(text.substr(0, colon), listing.address) ||
        (colon != std::string::npos && !parseWholeNumber(text.substr(colon + 1), 1, maxListingLines, count)))
        return std::nullopt;
    listing.count = static_cast<int>(count);
    return listing;
}

// The file of --symbols or --trace: given once, not empty.
void takeFileName(const std::string& option, const std::string& what, const std::string& path,
                  std::string& target) {
    std::string problem;
    if (!target.empty()) problem = "only one " + what + " may be given";
    target = path;
    if (target.empty()) problem = option + " needs a file name";
    if (!problem.empty()) throw UsageProblem(problem);
}

} // namespace

void addDebugOptions(CLI::App& app) {
    addCheckedText(
        app, "--disassemble", "ADDR[:COUNT]",
        "after the run, list COUNT instructions (default 1) from\n"
        "the hexadecimal address ADDR (may be repeated)",
        "",
        "--disassemble needs ADDR[:COUNT], a hexadecimal address from 0 to FFFF and 1 to " +
            std::to_string(maxListingLines) + " lines",
        [](const std::string& text) { return disassembleListing(text).has_value(); },
        [](const std::string& text) { cliDebug.listings.push_back(*disassembleListing(text)); });
    const CLI::Option* breakOption = addCheckedText(
        app, "--break", "ADDR",
        "run until PC reaches the hexadecimal address ADDR (at most\n"
        "--seconds), then print the registers, 20 lines from PC and the\n"
        "cycles since the start of the run;\n"
        "exit status 1 when it was not reached",
        "", "--break needs a hexadecimal address from 0 to FFFF",
        [](const std::string& text) {
            int address = 0;
            return parseHexAddress(text, address);
        },
        [](const std::string& text) { parseHexAddress(text, cliDebug.breakAddress); });
    setRefusal(breakOption, [] {
        return cliDebug.breakAddress >= 0 ? std::string("only one --break address may be given")
                                          : std::string();
    });
    addText(app, "--watch", "ADDR[-END]:r|w|c",
            "stop after the instruction that reads (r), writes (w) or\n"
            "changes (c) a byte of ADDR..END (hexadecimal or symbols; may be\n"
            "repeated), then print it with the old and new values, the\n"
            "registers and 20 lines from PC; exit status 1 when none was hit",
            [](const std::string& text) { cliDebug.watchTexts.push_back(text); });
    addText(app, "--symbols", "FILE",
            "names for addresses: NAME ADDRESS or NAME EQU $ADDR lines, or a\n"
            "crasm listing's symbol table (crasm -x)",
            [](const std::string& path) {
                takeFileName("--symbols", "--symbols file", path, cliDebug.symbolsPath);
            });
    addText(
        app, "--trace", "FILE", "write each instruction run, with the registers before it, to FILE",
        [](const std::string& path) { takeFileName("--trace", "--trace file", path, cliDebug.tracePath); });
    addCheckedText(
        app, "--trace-limit", "N",
        "stop the trace after N lines (default " + std::to_string(defaultTraceLimit) + ")",
        "1.." + std::to_string(maxTraceLimit),
        "--trace-limit needs a whole number from 1 to " + std::to_string(maxTraceLimit),
        [](const std::string& text) {
            long limit = 0;
            return parseWholeNumber(text, 1, maxTraceLimit, limit);
        },
        [](const std::string& text) { parseWholeNumber(text, 1, maxTraceLimit, cliDebug.traceLimit); });
}

bool startDebugRun() {
    cliDebug.cyclesAtStart = sliceClock.cyclesExecuted;
    if (!loadSymbols() || !addWatchpoints()) return false;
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
    const bool watching = tracing() || (!breakpoints.items.empty() && !stopped());
    setSteppingObserver(!steppingNeeded() ? nullptr : watching ? &watchingObserver : &breakObserver);
    emulationTick();
}

bool breakReached() {
    return stopped();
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
    if (cliDebug.watchHit) {
        printWatchHit();
        printRegisters();
        printSymbolicLines(cpu.pc, breakLines);
        printCycles();
    } else if (cliDebug.breakAddress >= 0) {
        if (cliDebug.breakReached) {
            printRegisters();
            if (symbols.nameAt.empty())
                printLines(cpu.pc, breakLines);
            else
                printSymbolicLines(cpu.pc, breakLines);
            printCycles();
        } else {
            std::fprintf(stderr, "quodlin-cli: the run ended before PC reached %04X\n",
                         cliDebug.breakAddress);
            status = 1;
        }
    } else if (!breakpoints.items.empty()) {
        std::fprintf(stderr, "quodlin-cli: the run ended before a watchpoint was hit\n");
        status = 1;
    }
    for (const Listing& listing : cliDebug.listings)
        printLines(listing.address, listing.count);
    return status;
}
