// The symbol table's readers: the crasm listing's table ("^F28B   Abs ALICEKEYS": a mark
// column, the value, the kind and the name) and the plain lines of other tools.
#include "emulator/symbols.h"
#include "emulator/regular_file.h"
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <vector>

SymbolTable symbols;

namespace {

bool hexText(const std::string& text) {
    if (text.empty() || text.size() > 4) return false;
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// "$F9C6", "0xF9C6", "F9C6h" or "F9C6".
std::optional<int> parseAddress(std::string text) {
    if (!text.empty() && text[0] == '$')
        text.erase(0, 1);
    else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.erase(0, 2);
    else if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H'))
        text.pop_back();
    if (!hexText(text)) return std::nullopt;
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 16));
}

bool validName(const std::string& name) {
    if (name.empty()) return false;
    const unsigned char first = static_cast<unsigned char>(name[0]);
    if (!std::isalpha(first) && first != '_' && first != '.' && first != '@') return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.' && c != '@' && c != '$')
            return false;
    return true;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> found;
    for (std::string word; in >> word;)
        found.push_back(word);
    return found;
}

void add(SymbolTable& into, std::string name, int address, SymbolLoad& load) {
    if (name.size() > maxSymbolLength) {
        name.resize(maxSymbolLength);
        load.namesCut = true;
    }
    const auto value = static_cast<std::uint16_t>(address);
    into.addressOf[name] = value;
    into.nameAt.try_emplace(value, name);
    ++load.symbolsRead;
}

// One line of crasm's symbol table: an optional mark ("?" unused, "^" ...), four hex digits,
// the kind, the name.
bool crasmSymbol(const std::string& line, SymbolTable& into, SymbolLoad& load) {
    if (line.size() < 5) return false;
    const std::size_t valueAt = std::isxdigit(static_cast<unsigned char>(line[0])) ? 0 : 1;
    const std::string value = line.substr(valueAt, 4);
    if (!hexText(value) || value.size() != 4) return false;
    const std::vector<std::string> rest = words(line.substr(valueAt + 4));
    if (rest.size() != 2 || !validName(rest[1])) return false;
    add(into, rest[1], static_cast<int>(std::strtol(value.c_str(), nullptr, 16)), load);
    return true;
}

bool plainSymbol(const std::vector<std::string>& parts, SymbolTable& into, SymbolLoad& load) {
    std::optional<int> address;
    if (parts.size() == 2)
        address = parseAddress(parts[1]);
    else if (parts.size() == 3 &&
             (parts[1] == "=" || parts[1] == "EQU" || parts[1] == "equ" || parts[1] == "Equ"))
        address = parseAddress(parts[2]);
    if (!address || !validName(parts[0])) return false;
    add(into, parts[0], *address, load);
    return true;
}

} // namespace

SymbolLoad parseSymbols(const std::string& text, SymbolTable& into) {
    SymbolLoad load;
    std::istringstream in(text);
    std::string line;
    const bool crasm = text.rfind("Crasm", 0) == 0;
    bool inTable = false; // crasm: past the assembly's summary
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> parts = words(line);
        bool good = true;
        if (crasm) {
            // The listing's lines, its summary, page headers and pass notes are no symbols.
            if (parts.empty() || line.rfind("Crasm", 0) == 0 || line.find("Pass #") != std::string::npos)
                continue;
            if (parts[0] == "ERRORS:" || parts[0] == "WARNINGS:") inTable = true;
            if (!inTable || parts[0] == "ERRORS:" || parts[0] == "WARNINGS:" || parts[0] == "Successful" ||
                parts[0] == "Last" || parts[0] == "Code")
                continue;
            if (parts.size() == 2 && parts[0] == "Macro") continue; // a macro has no address
            good = crasmSymbol(line, into, load);
        } else {
            if (parts.empty() || parts[0][0] == ';' || parts[0][0] == '*') continue;
            good = plainSymbol(parts, into, load);
        }
        if (!good && load.firstBadLine == 0) load.firstBadLine = number;
    }
    return load;
}

SymbolLoad loadSymbolFile(const std::string& path) {
    SymbolLoad load;
    std::vector<std::uint8_t> bytes;
    switch (readRegularFile(path, symbolFileLimit, bytes)) {
    case FileRead::read: break;
    case FileRead::missing: load.result = SymbolLoad::Result::missing; return load;
    case FileRead::notRegularFile: load.result = SymbolLoad::Result::notRegularFile; return load;
    case FileRead::tooLarge: load.result = SymbolLoad::Result::tooLarge; return load;
    case FileRead::unreadable: load.result = SymbolLoad::Result::unreadable; return load;
    }
    return parseSymbols(std::string(bytes.begin(), bytes.end()), symbols);
}

std::optional<std::uint16_t> symbolAddress(const std::string& name) {
    if (const auto found = symbols.addressOf.find(name); found != symbols.addressOf.end())
        return found->second;
    for (const auto& [known, address] : symbols.addressOf) {
        if (known.size() != name.size()) continue;
        bool same = true;
        for (std::size_t n = 0; n < name.size() && same; ++n)
            same = std::toupper(static_cast<unsigned char>(known[n])) ==
                   std::toupper(static_cast<unsigned char>(name[n]));
        if (same) return address;
    }
    return std::nullopt;
}

const std::string* symbolAt(int address) {
    const auto found = symbols.nameAt.find(static_cast<std::uint16_t>(address));
    return found == symbols.nameAt.end() ? nullptr : &found->second;
}

std::optional<int> addressFromText(const std::string& given) {
    std::string text = given;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.erase(0, 1);
    if (text.empty()) return std::nullopt;
    if (text[0] == '$') {
        if (!hexText(text.substr(1))) return std::nullopt;
        return static_cast<int>(std::strtol(text.c_str() + 1, nullptr, 16));
    }
    if (const std::optional<std::uint16_t> address = symbolAddress(text)) return *address;
    if (std::isxdigit(static_cast<unsigned char>(text[0]))) {
        int value = 0;
        for (std::size_t n = 0;
             n < 4 && n < text.size() && std::isxdigit(static_cast<unsigned char>(text[n])); ++n)
            value = value * 16 + static_cast<int>(std::strtol(std::string(1, text[n]).c_str(), nullptr, 16));
        return value;
    }
    return std::nullopt;
}
