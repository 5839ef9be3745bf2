// The symbol table the debugger and the runner name addresses with: read from plain
// "NAME ADDRESS" or "NAME EQU $ADDR" lines or from the symbol table at the end of a crasm
// listing, and kept until the program ends. The disassembly shows the names, and the
// address boxes and options accept them.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

// A symbol file larger than this is refused; a longer name is cut to maxSymbolLength.
constexpr std::size_t symbolFileLimit = 4 * 1024 * 1024;
constexpr std::size_t maxSymbolLength = 32;

struct SymbolTable {
    std::unordered_map<std::string, std::uint16_t> addressOf; // names as written in the file
    std::map<std::uint16_t, std::string> nameAt;              // the first name read for an address
};
extern SymbolTable symbols;

// What a load found.
struct SymbolLoad {
    enum class Result { loaded, missing, notRegularFile, tooLarge, unreadable } result = Result::loaded;
    int symbolsRead = 0;
    int firstBadLine = 0;  // 0: every line was good
    bool namesCut = false; // some name was longer than maxSymbolLength
};

// Reads the symbols of `text` into `into` (added to what it holds; a name read again takes
// its new address). The format is the crasm listing's when its first line starts with
// "Crasm", else one symbol a line: NAME ADDRESS, NAME EQU ADDRESS or NAME = ADDRESS, the
// address hexadecimal with "$" or "0x" before it, "h" after it or bare. Blank lines and those
// opening with ";" or "*" are comments. A bad line is skipped and the first one noted.
SymbolLoad parseSymbols(const std::string& text, SymbolTable& into);
// The same from the regular file `path` of at most symbolFileLimit bytes, into `symbols`.
SymbolLoad loadSymbolFile(const std::string& path);

// The address of `name` (as written, else in any case), or nothing.
std::optional<std::uint16_t> symbolAddress(const std::string& name);
// The name at `address`, or null.
const std::string* symbolAt(int address);

// An address box or option: a symbol name, else "$" and hexadecimal digits, else the leading
// hexadecimal digits as the boxes always read them ("12g4" gives $12, "ABCDE" $ABCD). Nothing
// for empty text or text that starts with no hexadecimal digit and names no symbol.
std::optional<int> addressFromText(const std::string& text);
