// The debugger's binary files: any bytes as a file loaded at the patch address. Each byte
// lands at the next address, $FFFF wrapping to $0000, so that RAM ends up holding the last
// byte written to each of its addresses and nothing else changes; ROM stays as it was; a
// file over the size bound is refused and writes nothing.
//
// The input: a flags byte, the patch address (two bytes, high first), then the file's bytes.
//   flags bits 0-2  the machine type
//   bits 3-4        the file: 0 the bytes as they are, 1 the bytes repeated to just over the
//                   bound (refused), 2 repeated to exactly the bound, 3 repeated to 64 KiB and
//                   as many bytes again as the input has (the addresses wrap once)
#include "cpu/bus.h"
#include "emulator/debugger.h"
#include "emulator/settings.h"
#include "fuzz/fuzz_check.h"
#include <algorithm>

namespace {

std::vector<std::uint8_t> buildFile(std::uint8_t flags, const std::uint8_t* bytes, std::size_t size) {
    std::size_t length = size;
    switch ((flags >> 3) & 3) {
    case 1: length = static_cast<std::size_t>(binaryFileLimit) + 1 + size % 7; break;
    case 2: length = static_cast<std::size_t>(binaryFileLimit); break;
    case 3: length = 0x10000 + size; break;
    default: break;
    }
    std::vector<std::uint8_t> file(length, 0);
    for (std::size_t n = 0; size > 0 && n < length; ++n)
        file[n] = bytes[n % size];
    return file;
}

void checkBinaryFile(const std::uint8_t* data, std::size_t size, FuzzReport& report) {
    if (size < 3) return;
    const std::uint8_t flags = data[0];
    const int patchAddress = data[1] << 8 | data[2];
    const std::vector<std::uint8_t> file = buildFile(flags, data + 3, size - 3);
    FuzzWorkFolder work;
    work.writeFile("code.bin", file.data(), file.size());
    startFuzzMachine(flags & 7);
    settings.patchAddress = patchAddress;
    const Memory before = memory;

    const BinaryLoad result = loadBinaryFile(work.programFolder() + "code.bin");
    report.expect(settings.patchAddress == patchAddress, "the load moved the patch address");
    report.expect(before.basicRom == memory.basicRom && before.lowRom == memory.lowRom,
                  "a load changed a ROM");
    if (file.size() > static_cast<std::size_t>(binaryFileLimit)) {
        report.expect(result == BinaryLoad::tooLarge, "a file over the bound was not refused");
        report.expect(before.memoryImage == memory.memoryImage, "a refused file changed memory");
    } else {
        report.expect(result == BinaryLoad::loaded, "a file within the bound was not loaded");
        // The last byte of the file written at each address, -1 where none was.
        std::vector<int> last(0x10000, -1);
        for (std::size_t n = file.size() > 0x10000 ? file.size() - 0x10000 : 0; n < file.size(); ++n)
            last[(patchAddress + n) & 0xFFFF] = file[n];
        bool asWritten = true;
        for (int address = 0x100; address < memoryImageSize; ++address) {
            const std::uint8_t was = before.memoryImage[address];
            int expected = was;
            const bool plain = address >= memory.plainWritesFrom && address <= memory.ramTop;
            if ((plain || address == videoLatchAddress) && last[address] >= 0) expected = last[address];
            asWritten = asWritten && memory.memoryImage[address] == expected;
        }
        report.expect(asWritten, "memory differs from the file's bytes laid from the patch address");
    }
    work.expectConfined(report, heldPaths());
}

const bool registered = registerFuzzCheck("debugger_binary", checkBinaryFile);

} // namespace
