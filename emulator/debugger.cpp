// The debugger's window-free part. A run executes one instruction per slice (a budget of one
// cycle), so the ROM traps, the timers and the video bands go on exactly as in the normal
// emulation, and PC is compared with the stop address after each instruction.
#include "emulator/debugger.h"
#include "core/cpu6803.h"
#include "core/memory.h"
#include "core/run_control.h"
#include "core/slice.h"
#include "debug/disassembler.h"
#include "emulator/frontend.h"
#include "emulator/input_recording.h"
#include "emulator/regular_file.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include "video/renderer.h"
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>

Debugger debugger{BreakpointMode::NextStep, 0, -1, 0, false, false};

namespace {

struct DebuggerText {
    int id;
    const char* french;
    const char* english;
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

bool atStopAddress() {
    return cpu.pc == (debugger.stopAddress & 0xFFFF);
}

} // namespace

void openDebugger() {
    cutInputRecording(); // the debugger runs the machine by steps, not by recorded ticks
    debugger.savedPause = runControl.paused;
    setPaused(1);
    runControl.debuggerOpen = 1; // only now, so that the pause above takes effect
    debugger.runMode = BreakpointMode::NextStep;
    debugger.running = false;
    debugger.open = true;
}

void closeDebugger() {
    if (!debugger.open) return;
    debugger.open = false;
    debugger.running = false;
    runControl.debuggerOpen = 0; // first, so that the pause found at opening is taken again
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
        char line[disassemblyLineLength + 1];
        const int next = disassembleLine(line, address);
        if (n == 0) debugger.stepOverAddress = std::string(line).find("SR") != std::string::npos ? next : -1;
        capitaliseLine(line);
        lines.emplace_back(line);
        address = next;
    }
    return lines;
}

std::vector<std::string> patchDisassembly() {
    const int end = std::min(settings.patchAddress + patchAreaBytes, 0xFFFF);
    std::vector<std::string> lines;
    for (int address = settings.patchAddress; address < end;) {
        char line[disassemblyLineLength + 1];
        address = disassembleLine(line, address);
        capitaliseLine(line);
        lines.emplace_back(line);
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
    debugger.runMode = mode;
    settings.breakpointAddress = debugger.stopAddress = readHex(breakpointText, 4);
    disassemblyAtPc(); // the step-over address of the instruction at PC as it is now
    switch (mode) {
    case BreakpointMode::NextStep: singleStep(); return ExecOutcome::stepped;
    case BreakpointMode::StepOver:
        if (debugger.stepOverAddress < 0) {
            singleStep();
            return ExecOutcome::stepped;
        }
        debugger.stopAddress = debugger.stepOverAddress;
        break;
    case BreakpointMode::Inactive:
    case BreakpointMode::Static: break;
    }
    debugger.running = true;
    return ExecOutcome::runStarted;
}

void singleStep() {
    debugger.running = false;
    runSlice(1); // an undefined opcode is stepped over like any other instruction
    renderFullFrame();
}

bool runTick() {
    if (!debugger.running) return false;
    for (int n = 0; n < instructionsPerRunTick; ++n) {
        runSlice(1);
        if (debugger.runMode != BreakpointMode::Inactive && atStopAddress()) {
            debugger.running = false;
            renderFullFrame();
            return true;
        }
    }
    return false;
}

void stopRun() {
    debugger.running = false;
}

std::string patchAddressText() {
    return hex(settings.patchAddress & 0xFFFF, 4);
}

std::string patchValueText() {
    return hex(readByte(static_cast<std::uint16_t>(settings.patchAddress)), 2);
}

void setPatchAddress(const std::string& addressText) {
    settings.patchAddress = readHex(addressText, 4);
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
    for (const DebuggerText& text : debuggerTexts)
        if (text.id == controlId) return language == 0 ? text.french : language == 1 ? text.english : "?";
    return "?";
}

const char* debuggerLabel(int controlId) {
    return debuggerLabelIn(controlId, settings.language);
}
