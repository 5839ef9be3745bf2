// Symbol files: any bytes as a symbol file, read from disk as File > Load symbols reads it.
// Every name kept is of at most maxSymbolLength characters and looked up gives an address
// that names it back when it was the first for that address; the count read is the names
// kept (a name read twice counts twice but is kept once); a bad line noted lies within the
// file's lines; reading the same bytes again gives the same table; a file over the size
// bound is refused and leaves the table as it was.
//
// The input's first byte: bit 0 set, the bytes are repeated to just over the size bound.
#include "emulator/symbols.h"
#include "fuzz/fuzz_check.h"
#include <algorithm>

namespace {

void checkSymbols(const std::uint8_t* data, std::size_t size, FuzzReport& report) {
    if (size == 0) return;
    std::vector<std::uint8_t> file(data + 1, data + size);
    if ((data[0] & 1) && !file.empty()) {
        const std::size_t length = symbolFileLimit + 1 + size % 5;
        std::vector<std::uint8_t> large(length);
        for (std::size_t n = 0; n < length; ++n)
            large[n] = file[n % file.size()];
        file = std::move(large);
    }
    FuzzWorkFolder work;
    work.writeFile("names.sym", file.data(), file.size());
    symbols = SymbolTable{};
    symbols.addressOf["KEPT"] = 0x1234; // a table loaded before
    symbols.nameAt[0x1234] = "KEPT";
    const SymbolTable before = symbols;
    const SymbolLoad load = loadSymbolFile(work.programFolder() + "names.sym");

    if (file.size() > symbolFileLimit) {
        report.expect(load.result == SymbolLoad::Result::tooLarge, "a file over the bound was not refused");
        report.expect(symbols.addressOf == before.addressOf && symbols.nameAt == before.nameAt,
                      "a refused file changed the symbols");
    } else {
        report.expect(load.result == SymbolLoad::Result::loaded, "a file within the bound was not read");
        const auto lines = static_cast<int>(std::count(file.begin(), file.end(), '\n')) + 1;
        report.expect(load.firstBadLine >= 0 && load.firstBadLine <= lines,
                      "a bad line beyond the file's lines");
        report.expect(load.symbolsRead >= 0 &&
                          static_cast<std::size_t>(load.symbolsRead) + 1 >= symbols.addressOf.size(),
                      "more names kept than read");
        bool named = true;
        for (const auto& [name, address] : symbols.addressOf) {
            named = named && !name.empty() && name.size() <= maxSymbolLength;
            const auto first = symbols.nameAt.find(address);
            named = named && first != symbols.nameAt.end() && symbols.addressOf.count(first->second);
        }
        report.expect(named, "a name kept is empty, too long, or its address names no kept name");
        for (const auto& [address, name] : symbols.nameAt)
            named = named && symbols.addressOf.count(name);
        report.expect(named, "an address names a name that is not kept");

        SymbolTable again;
        again.addressOf = before.addressOf;
        again.nameAt = before.nameAt;
        parseSymbols(std::string(file.begin(), file.end()), again);
        report.expect(again.addressOf == symbols.addressOf, "the same bytes read again give other symbols");
    }
    work.expectConfined(report, {});
}

const bool registered = registerFuzzCheck("symbols", checkSymbols);

} // namespace
