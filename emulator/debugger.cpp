// The debugger's window-free part. Runs and steps are stepped runs (emulator/stepping.h): one
// instruction per slice, so the ROM traps, the timers and the video bands go on exactly as
// in the normal emulation, and PC is compared with the stop address after each instruction.
#include "emulator/debugger.h"
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "cpu/executor.h"
#include "debug/disassembler.h"
#include "emulator/breakpoints.h"
#include "emulator/frontend.h"
#include "emulator/input_recording.h"
#include "emulator/instruction_accesses.h"
#include "emulator/regular_file.h"
#include "emulator/settings.h"
#include "emulator/stepping.h"
#include "emulator/symbols.h"
#include "emulator/texts.h"
#include "machine/run_control.h"
#include "machine/slice.h"
#include "video/renderer.h"
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>

Debugger debugger{BreakpointMode::NextStep, 0, -1, 0, false, false, 0, StopReason::none, 0, 0, 0};

namespace {

struct DebuggerText {
    int id;
    BilingualText text;
};

const DebuggerText debuggerTexts[] = {
#include "resources/debugger_texts.inc"
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string hex(int value, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, digits == 4 ? "%04x" : "%02x", value);
    return text;
}

// What Step over steps over: a mnemonic with "SR" (JSR, BSR), read from the opcode table
// rather than the line, whose operand may now be a name.
bool isSubroutineCall(int address) {
    return std::strstr(opcodeTable[inspectByte(static_cast<std::uint16_t>(address))].mnemonic, "SR") !=
           nullptr;
}

bool atStopAddress() {
    return cpu.pc == (debugger.stopAddress & 0xFFFF);
}

bool isReturn(std::uint8_t opcode) {
    return opcode == 0x39 || opcode == 0x3B; // RTS, RTI
}

void noteBeforeInstruction(void*) {
    noteInstructionStart();
}

bool stopAfterInstruction(void*) {
    if (debugger.runMode == BreakpointMode::StepOut) {
        if (isReturn(breakpoints.opcode) && cpu.s > debugger.stepOutStack) {
            debugger.stopReason = StopReason::stepOut;
            return true;
        }
    } else if (debugger.runMode != BreakpointMode::Inactive && atStopAddress()) {
        debugger.stopReason = StopReason::address;
        return true;
    }
    if (breakpointHit()) {
        debugger.stopReason = StopReason::breakpoint;
        return true;
    }
    return false;
}

// The run's observer: the accesses of each instruction are worked out only when a
// watchpoint or a step out needs them; execution breakpoints need PC alone.
const InstructionObserver runObserver{nullptr, stopAfterInstruction, nullptr};
const InstructionObserver watchingRunObserver{noteBeforeInstruction, stopAfterInstruction, nullptr};

const InstructionObserver* observerForRun() {
    return debugger.runMode == BreakpointMode::StepOut || accessesWatched() ? &watchingRunObserver
                                                                            : &runObserver;
}

void startCycleCount() {
    debugger.cyclesAtRunStart = sliceClock.cyclesExecuted;
    debugger.stopReason = StopReason::none;
}

void endCycleCount() {
    debugger.cyclesOfLastRun = sliceClock.cyclesExecuted - debugger.cyclesAtRunStart;
}

// `pattern` with its "%s" replaced by `values` in order.
std::string withValues(const char* pattern, std::initializer_list<std::string> values) {
    std::string text = pattern;
    std::size_t from = 0;
    for (const std::string& value : values) {
        const std::size_t at = text.find("%s", from);
        if (at == std::string::npos) break;
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}

std::string upperHex(int value, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

} // namespace

void openDebugger() {
    cutInputRecording(); // the debugger runs the machine by steps, not by recorded ticks
    debugger.savedPause = runControl.paused;
    setPaused(true);
    runControl.debuggerOpen = true; // only now, so that the pause above takes effect
    debugger.runMode = BreakpointMode::NextStep;
    debugger.running = false;
    debugger.open = true;
}

void closeDebugger() {
    if (!debugger.open) return;
    debugger.open = false;
    debugger.running = false;
    runControl.debuggerOpen = false; // first, so that the pause found at opening is taken again
    setPaused(debugger.savedPause);
}

int readHex(const std::string& text, int maxDigits) {
    int value = 0;
    for (int n = 0; n < maxDigits && n < static_cast<int>(text.size()); ++n) {
        const int digit = hexDigit(text[n]);
        if (digit < 0) break;
        value = value * 16 + digit;
    }
    return value;
}

RegisterTexts registerTexts() {
    return {hex(cpu.pc, 4), hex(cpu.a, 2), hex(cpu.b, 2), hex(cpu.x, 4), hex(cpu.s, 4), hex(cpu.cc, 2)};
}

std::string ccFlagsText(int cc) {
    std::string text;
    for (int bit = 5; bit >= 0; --bit) {
        text += ' ';
        text += (cc >> bit) & 1 ? '1' : '0';
    }
    return text;
}

void applyRegisterTexts(const RegisterTexts& boxes) {
    cpu.pc = static_cast<std::uint16_t>(readHex(boxes.pc, 4));
    cpu.a = static_cast<std::uint8_t>(readHex(boxes.a, 2));
    cpu.b = static_cast<std::uint8_t>(readHex(boxes.b, 2));
    cpu.x = static_cast<std::uint16_t>(readHex(boxes.x, 4));
    cpu.s = static_cast<std::uint16_t>(readHex(boxes.s, 4));
    cpu.cc = static_cast<std::uint8_t>(readHex(boxes.cc, 2));
}

std::string dumpAddressText(int index) {
    return hex((index * 32) & 0xFFFF, 4);
}

std::string formatDumpLine(int address) {
    std::uint8_t bytes[16];
    for (int n = 0; n < 16; ++n)
        bytes[n] = readByte(static_cast<std::uint16_t>(address + n));
    std::string line = hex(address & 0xFFFF, 4);
    for (const std::uint8_t byte : bytes)
        line += '\t' + hex(byte, 2);
    line += "\t  ";
    for (const std::uint8_t byte : bytes)
        line += byte >= 32 && byte <= 127 ? static_cast<char>(byte) : '.';
    return line;
}

std::vector<std::string> dynamicDump(int index) {
    const int address = 32 * (index < 0 ? 0 : index);
    std::vector<std::string> lines;
    for (int n = 0; n < dynamicDumpLines; ++n)
        lines.push_back(formatDumpLine(address + 16 * n));
    return lines;
}

std::vector<std::string> disassemblyAtPc() {
    std::vector<std::string> lines;
    int address = cpu.pc;
    for (int n = 0; n < linesFromPc; ++n) {
        if (const std::string* label = symbolAt(address & 0xFFFF)) lines.push_back(*label + ":");
        std::string line;
        const int next = symbolicLine(line, address);
        if (n == 0) debugger.stepOverAddress = isSubroutineCall(address) ? next : -1;
        lines.push_back(line);
        address = next;
    }
    return lines;
}

std::vector<std::string> patchDisassembly() {
    const int end = std::min(settings.patchAddress + patchAreaBytes, 0xFFFF);
    std::vector<std::string> lines;
    for (int address = settings.patchAddress; address < end;) {
        if (const std::string* label = symbolAt(address)) lines.push_back(*label + ":");
        std::string line;
        address = symbolicLine(line, address);
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> patchDump() {
    const int end = std::min(settings.patchAddress + patchAreaBytes, 0xFFFF);
    std::vector<std::string> lines;
    for (int address = settings.patchAddress; address < end; address += 16)
        lines.push_back(formatDumpLine(address));
    return lines;
}

ExecOutcome exec(BreakpointMode mode, const std::string& breakpointText) {
    const std::optional<int> address = addressFromText(breakpointText);
    if (!address && !breakpointText.empty()) return ExecOutcome::unknownAddress;
    debugger.runMode = mode;
    settings.breakpointAddress = debugger.stopAddress = address.value_or(0);
    disassemblyAtPc(); // the step-over address of the instruction at PC as it is now
    startCycleCount();
    switch (mode) {
    case BreakpointMode::NextStep: singleStep(); return ExecOutcome::stepped;
    case BreakpointMode::StepOver:
        if (debugger.stepOverAddress < 0) {
            singleStep();
            return ExecOutcome::stepped;
        }
        debugger.stopAddress = debugger.stepOverAddress;
        break;
    case BreakpointMode::StepOut: debugger.stepOutStack = cpu.s; break;
    case BreakpointMode::Inactive:
    case BreakpointMode::Static: break;
    }
    debugger.running = true;
    return ExecOutcome::runStarted;
}

void singleStep() {
    debugger.running = false;
    startCycleCount();
    stepInstructions(nullptr, 1); // an undefined opcode is stepped over like any other instruction
    endCycleCount();
    renderFullFrame();
}

bool runTick() {
    if (!debugger.running) return false;
    const bool stopped = stepInstructions(observerForRun(), instructionsPerRunTick);
    endCycleCount();
    if (!stopped) return false;
    debugger.running = false;
    renderFullFrame();
    return true;
}

void stopRun() {
    if (debugger.running) endCycleCount();
    debugger.running = false;
}

std::uint64_t cyclesSinceLastStop() {
    return debugger.running ? sliceClock.cyclesExecuted - debugger.cyclesAtRunStart
                            : debugger.cyclesOfLastRun;
}

std::uint64_t cyclesSinceResetPoint() {
    return sliceClock.cyclesExecuted - debugger.cyclesAtResetPoint;
}

void setCycleResetPoint() {
    debugger.cyclesAtResetPoint = sliceClock.cyclesExecuted;
}

std::string cycleCounterText() {
    return withValues(debuggerLabel(debuggerCyclesId),
                      {std::to_string(cyclesSinceLastStop()), std::to_string(cyclesSinceResetPoint())});
}

std::string basicLineText() {
    if (memory.basicRom[0] == 0 && memory.basicRom[0x1FFF] == 0) return ""; // no ROM in the socket
    const int line = inspectByte(basicLineAddress) << 8 | inspectByte(basicLineAddress + 1);
    if (line == 0xFFFF) return debuggerLabel(debuggerBasicCommandId);
    return withValues(debuggerLabel(debuggerBasicLineId), {std::to_string(line)});
}

std::string stopReasonText() {
    switch (debugger.stopReason) {
    case StopReason::none: return "";
    case StopReason::address:
    case StopReason::stepOut: return withValues(debuggerLabel(debuggerStoppedAtId), {upperHex(cpu.pc, 4)});
    case StopReason::breakpoint: break;
    }
    const BreakHit& hit = breakpoints.hit;
    if (hit.index < 0 || hit.index >= static_cast<int>(breakpoints.items.size())) return "";
    const Breakpoint& breakpoint = breakpoints.items[static_cast<std::size_t>(hit.index)];
    if (breakpoint.kind == BreakKind::execution || breakpoint.kind == BreakKind::basicLine)
        return withValues(debuggerLabel(debuggerStoppedById),
                          {breakpointText(breakpoint), upperHex(cpu.pc, 4)});
    std::string instruction;
    symbolicLine(instruction, hit.instructionAddress);
    while (!instruction.empty() && instruction.back() == ' ')
        instruction.pop_back();
    return withValues(debuggerLabel(debuggerWatchHitId),
                      {breakpointText(breakpoint), instruction, upperHex(hit.address, 4),
                       upperHex(hit.oldValue, 2), upperHex(hit.newValue, 2)});
}

int symbolicLine(std::string& line, int address) {
    char text[disassemblyLineLength + 1];
    const int next = disassembleLine(text, address);
    capitaliseLine(text);
    line = text;
    const OpcodeInfo& info = opcodeTable[inspectByte(static_cast<std::uint16_t>(address))];
    int target = -1;
    const char* prefix = "";
    if (info.mode == OperandMode::extended)
        target = inspectByte(static_cast<std::uint16_t>(address + 1)) << 8 |
                 inspectByte(static_cast<std::uint16_t>(address + 2));
    else if (info.mode == OperandMode::direct) {
        target = inspectByte(static_cast<std::uint16_t>(address + 1));
        prefix = "/";
    } else if (info.mode == OperandMode::relative)
        target =
            (address + 2 + static_cast<std::int8_t>(inspectByte(static_cast<std::uint16_t>(address + 1)))) &
            0xFFFF;
    if (target >= 0)
        if (const std::string* name = symbolAt(target)) line = line.substr(0, 21) + prefix + *name;
    return next;
}

std::string patchAddressText() {
    return hex(settings.patchAddress & 0xFFFF, 4);
}

std::string patchValueText() {
    return hex(readByte(static_cast<std::uint16_t>(settings.patchAddress)), 2);
}

bool setPatchAddress(const std::string& addressText) {
    const std::optional<int> address = addressText.empty() ? 0 : addressFromText(addressText);
    if (!address) return false;
    settings.patchAddress = *address;
    return true;
}

void modifyByte(const std::string& addressText, const std::string& valueText) {
    settings.patchAddress = readHex(addressText, 4);
    writeByte(static_cast<std::uint16_t>(settings.patchAddress),
              static_cast<std::uint8_t>(readHex(valueText, 2)));
    settings.patchAddress = (settings.patchAddress + 1) & 0xFFFF;
}

BinaryLoad loadBinaryFile(const std::string& path) {
    // Read whole before anything is written, so a file that fails half-way changes nothing.
    std::vector<std::uint8_t> bytes;
    const FileRead read = readRegularFile(path, static_cast<std::size_t>(binaryFileLimit), bytes);
    if (read == FileRead::tooLarge) return BinaryLoad::tooLarge;
    if (read != FileRead::read) return BinaryLoad::unreadable;
    int address = settings.patchAddress;
    for (const std::uint8_t byte : bytes) {
        writeByte(static_cast<std::uint16_t>(address), byte);
        address = (address + 1) & 0xFFFF;
    }
    return BinaryLoad::loaded;
}

void loadChosenBinaryFile() {
    const std::optional<std::string> path = chooseFile(FileKind::binary);
    if (!path) return;
    if (loadBinaryFile(*path) == BinaryLoad::tooLarge)
        showNotice(uiText(textRow::warningCaption), uiTextWith(textRow::binaryFileTooLarge, *path));
}

std::string symbolLoadText(const SymbolLoad& load, const std::string& path) {
    switch (load.result) {
    case SymbolLoad::Result::loaded: break;
    case SymbolLoad::Result::notRegularFile:
        return withValues(debuggerLabel(debuggerSymbolsNotRegularId), {path});
    case SymbolLoad::Result::tooLarge: return withValues(debuggerLabel(debuggerSymbolsTooLargeId), {path});
    case SymbolLoad::Result::missing:
    case SymbolLoad::Result::unreadable:
        return withValues(debuggerLabel(debuggerSymbolsUnreadableId), {path});
    }
    std::string text =
        withValues(debuggerLabel(debuggerSymbolsLoadedId), {std::to_string(load.symbolsRead), path});
    if (load.firstBadLine > 0)
        text +=
            "\n" + withValues(debuggerLabel(debuggerSymbolsBadLineId), {std::to_string(load.firstBadLine)});
    if (load.namesCut) text += "\n" + std::string(debuggerLabel(debuggerSymbolsCutId));
    return text;
}

void loadChosenSymbolFile() {
    const std::optional<std::string> path = chooseFile(FileKind::symbols);
    if (!path) return;
    const SymbolLoad load = loadSymbolFile(*path);
    showNotice(uiText(textRow::warningCaption), symbolLoadText(load, *path));
}

std::string unknownNameText(const std::string& text) {
    return withValues(debuggerLabel(debuggerUnknownNameId), {text});
}

std::string clipboardText(const std::vector<std::string>& lines, const std::vector<bool>& selected) {
    std::string text;
    for (std::size_t n = 0; n < lines.size() && n < selected.size(); ++n) {
        if (!selected[n]) continue;
        if (lines[n].size() + text.size() > static_cast<std::size_t>(clipboardTextLimit)) break;
        for (const char c : lines[n])
            text += c == '\t' ? ' ' : c;
        text += "\r\n";
    }
    return text;
}

const char* debuggerLabelIn(int controlId, int language) {
    for (const DebuggerText& row : debuggerTexts)
        if (row.id == controlId) return row.text.in(language, "?");
    return "?";
}

const char* debuggerLabel(int controlId) {
    return debuggerLabelIn(controlId, settings.language);
}
