// The breakpoint list: its texts and its checks around each stepped instruction.
#include "emulator/breakpoints.h"
#include "cpu/cpu6803.h"
#include "emulator/instruction_accesses.h"
#include "emulator/symbols.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

BreakpointList breakpoints;

namespace {

std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool decimalText(const std::string& text) {
    return !text.empty() && text.size() <= 5 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A condition's value: "$41", "65" or a symbol.
std::optional<int> conditionValue(const std::string& text) {
    if (decimalText(text)) return std::atoi(text.c_str());
    if (!text.empty() && text[0] == '$') return addressFromText(text);
    if (const std::optional<std::uint16_t> address = symbolAddress(text)) return *address;
    return std::nullopt;
}

std::string hex(int value, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

int registerValue(BreakCondition::Target target) {
    switch (target) {
    case BreakCondition::Target::a: return cpu.a;
    case BreakCondition::Target::b: return cpu.b;
    case BreakCondition::Target::d: return cpu.a << 8 | cpu.b;
    case BreakCondition::Target::x: return cpu.x;
    case BreakCondition::Target::s: return cpu.s;
    case BreakCondition::Target::pc: return cpu.pc;
    case BreakCondition::Target::cc: return cpu.cc;
    default: return 0;
    }
}

bool touches(const std::uint16_t* addresses, int count, int first, int last, int& found) {
    for (int n = 0; n < count; ++n)
        if (addresses[n] >= first && addresses[n] <= last) {
            found = addresses[n];
            return true;
        }
    return false;
}

void listAddresses(const AccessRange (&ranges)[2], std::uint16_t* addresses, int& count) {
    count = 0;
    for (const AccessRange& range : ranges)
        for (int n = 0; n < range.length && count < 8; ++n)
            addresses[count++] = static_cast<std::uint16_t>(range.first + n);
}

} // namespace

std::optional<BreakCondition> parseCondition(const std::string& given, std::string& problem) {
    const std::string text = upper(trimmed(given));
    const std::size_t op = text.find_first_of("=<>!");
    BreakCondition condition;
    if (op == std::string::npos || op == 0) {
        problem = "a condition is a register or [address], a comparison and a value: A=$41";
        return std::nullopt;
    }
    const std::string target = trimmed(text.substr(0, op));
    std::size_t valueAt = op + 1;
    const std::string pair = text.substr(op, 2);
    if (pair == "<>" || pair == "!=") {
        condition.compare = BreakCondition::Compare::notEqual;
        ++valueAt;
    } else if (pair == "<=") {
        condition.compare = BreakCondition::Compare::lessOrEqual;
        ++valueAt;
    } else if (pair == ">=") {
        condition.compare = BreakCondition::Compare::greaterOrEqual;
        ++valueAt;
    } else if (text[op] == '<') {
        condition.compare = BreakCondition::Compare::less;
    } else if (text[op] == '>') {
        condition.compare = BreakCondition::Compare::greater;
    } else if (text[op] != '=') {
        problem = "unknown comparison in " + given;
        return std::nullopt;
    }
    using Target = BreakCondition::Target;
    const std::pair<const char*, Target> registers[] = {
        {"A", Target::a}, {"B", Target::b},   {"D", Target::d},  {"X", Target::x},
        {"S", Target::s}, {"PC", Target::pc}, {"CC", Target::cc}};
    for (const auto& [name, which] : registers)
        if (target == name) condition.target = which;
    if (condition.target == Target::none) {
        if (target.size() < 3 || target.front() != '[' || target.back() != ']') {
            problem = "unknown register " + target + " (A, B, D, X, S, PC, CC or [address])";
            return std::nullopt;
        }
        const std::optional<int> address =
            addressFromText(given.substr(given.find('[') + 1, given.find(']') - given.find('[') - 1));
        if (!address) {
            problem = "unknown address " + target;
            return std::nullopt;
        }
        condition.target = Target::byte;
        condition.address = *address;
    }
    const std::string valueText = trimmed(given.substr(given.find_first_of("=<>!") + (valueAt - op)));
    const std::optional<int> value = conditionValue(valueText);
    if (!value) {
        problem = "bad value " + valueText;
        return std::nullopt;
    }
    condition.value = *value;
    return condition;
}

std::optional<Breakpoint> parseBreakpoint(const std::string& given, std::string& problem) {
    Breakpoint breakpoint;
    std::string text = trimmed(given);
    const std::string capitals = upper(text);
    if (const std::size_t ifAt = capitals.find(" IF "); ifAt != std::string::npos) {
        const std::optional<BreakCondition> condition = parseCondition(text.substr(ifAt + 4), problem);
        if (!condition) return std::nullopt;
        breakpoint.condition = *condition;
        text = trimmed(text.substr(0, ifAt));
    }
    const std::string head = upper(text);
    if (head.rfind("LINE ", 0) == 0 || head.rfind("LIGNE ", 0) == 0) {
        const std::string number = trimmed(text.substr(text.find(' ')));
        if (!decimalText(number) || std::atoi(number.c_str()) > 63999) {
            problem = "a BASIC line number is 0 to 63999";
            return std::nullopt;
        }
        breakpoint.kind = BreakKind::basicLine;
        breakpoint.first = breakpoint.last = std::atoi(number.c_str());
        return breakpoint;
    }
    if (const std::size_t colon = text.rfind(':'); colon != std::string::npos) {
        const std::string kind = upper(trimmed(text.substr(colon + 1)));
        if (kind == "R")
            breakpoint.kind = BreakKind::read;
        else if (kind == "W")
            breakpoint.kind = BreakKind::write;
        else if (kind == "C")
            breakpoint.kind = BreakKind::change;
        else {
            problem = "a watchpoint ends in :R, :W or :C";
            return std::nullopt;
        }
        text = trimmed(text.substr(0, colon));
    }
    const std::size_t dash = text.find('-');
    const std::optional<int> first = addressFromText(text.substr(0, dash));
    const std::optional<int> last =
        dash == std::string::npos ? first : addressFromText(text.substr(dash + 1));
    if (!first || !last) {
        problem = "unknown address or name: " + text;
        return std::nullopt;
    }
    if (*last < *first || (breakpoint.kind == BreakKind::execution && dash != std::string::npos)) {
        problem = "a range goes up (4000-40FF), and only a watchpoint has one";
        return std::nullopt;
    }
    breakpoint.first = *first;
    breakpoint.last = *last;
    return breakpoint;
}

std::string breakpointText(const Breakpoint& breakpoint) {
    std::string text;
    if (breakpoint.kind == BreakKind::basicLine) {
        text = "LINE " + std::to_string(breakpoint.first);
    } else {
        text = hex(breakpoint.first, 4);
        if (breakpoint.last != breakpoint.first) text += "-" + hex(breakpoint.last, 4);
        if (breakpoint.kind == BreakKind::read) text += ":R";
        if (breakpoint.kind == BreakKind::write) text += ":W";
        if (breakpoint.kind == BreakKind::change) text += ":C";
    }
    const BreakCondition& condition = breakpoint.condition;
    if (condition.target == BreakCondition::Target::none) return text;
    static const char* const targetNames[] = {"", "A", "B", "D", "X", "S", "PC", "CC", ""};
    static const char* const compareNames[] = {"=", "<>", "<", ">", "<=", ">="};
    text += " IF ";
    text += condition.target == BreakCondition::Target::byte
                ? "[$" + hex(condition.address, 4) + "]"
                : targetNames[static_cast<int>(condition.target)];
    text += compareNames[static_cast<int>(condition.compare)];
    text += "$" + hex(condition.value, condition.value > 0xFF ? 4 : 2);
    return text;
}

bool conditionHolds(const BreakCondition& condition) {
    using Target = BreakCondition::Target;
    if (condition.target == Target::none) return true;
    const int value = condition.target == Target::byte
                          ? inspectByte(static_cast<std::uint16_t>(condition.address))
                          : registerValue(condition.target);
    switch (condition.compare) {
    case BreakCondition::Compare::equal: return value == condition.value;
    case BreakCondition::Compare::notEqual: return value != condition.value;
    case BreakCondition::Compare::less: return value < condition.value;
    case BreakCondition::Compare::greater: return value > condition.value;
    case BreakCondition::Compare::lessOrEqual: return value <= condition.value;
    case BreakCondition::Compare::greaterOrEqual: return value >= condition.value;
    }
    return false;
}

bool accessesWatched() {
    return std::any_of(breakpoints.items.begin(), breakpoints.items.end(),
                       [](const Breakpoint& b) { return b.enabled && b.kind != BreakKind::execution; });
}

void noteInstructionStart() {
    BreakpointList& list = breakpoints;
    list.instructionAddress = cpu.pc;
    list.opcode = inspectByte(cpu.pc);
    const InstructionAccesses accesses = accessesAtPc();
    listAddresses(accesses.writes, list.writtenAddresses, list.writtenCount);
    for (int n = 0; n < list.writtenCount; ++n)
        list.writtenBefore[n] = inspectByte(list.writtenAddresses[n]);
    listAddresses(accesses.reads, list.readAddresses, list.readCount);
}

bool breakpointHit() {
    BreakpointList& list = breakpoints;
    for (std::size_t index = 0; index < list.items.size(); ++index) {
        const Breakpoint& b = list.items[index];
        if (!b.enabled) continue;
        BreakHit hit;
        hit.index = static_cast<int>(index);
        hit.instructionAddress = list.instructionAddress;
        bool met = false;
        int address = 0;
        switch (b.kind) {
        case BreakKind::execution: met = cpu.pc == b.first; break;
        case BreakKind::read:
            met = touches(list.readAddresses, list.readCount, b.first, b.last, address);
            break;
        case BreakKind::write:
        case BreakKind::change:
            for (int n = 0; n < list.writtenCount && !met; ++n) {
                const int written = list.writtenAddresses[n];
                if (written < b.first || written > b.last) continue;
                const int now = inspectByte(static_cast<std::uint16_t>(written));
                if (b.kind == BreakKind::change && now == list.writtenBefore[n]) continue;
                met = true;
                address = written;
                hit.oldValue = list.writtenBefore[n];
                hit.newValue = now;
            }
            break;
        case BreakKind::basicLine:
            met = touches(list.writtenAddresses, list.writtenCount, basicLineAddress, basicLineAddress + 1,
                          address) &&
                  (inspectByte(basicLineAddress) << 8 | inspectByte(basicLineAddress + 1)) == b.first;
            break;
        }
        if (!met || !conditionHolds(b.condition)) continue;
        if (b.kind == BreakKind::read)
            hit.oldValue = hit.newValue = inspectByte(static_cast<std::uint16_t>(address));
        hit.address = address;
        list.hit = hit;
        return true;
    }
    return false;
}
