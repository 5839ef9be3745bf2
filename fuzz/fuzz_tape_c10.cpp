// .c10 and .cas tapes: any bytes as a tape file, mounted as the File menu does. A .c10 file
// that ends with a whole trailer mounts as the bytes before it; one whose trailer does not
// agree (a damaged trailer) mounts whole, with a notice; a .cas file always mounts whole.
// Written back, the tape bytes and the trailer give the file again, and a recording after
// the tape's end lands between the old tape bytes and the trailer, whose offset S follows.
//
// The input's first byte: bit 0 a .cas file (else .c10); bit 1 the trailer's offset and
// closing mark appended to the rest, pointing at the last "[CUE" in it (so that whole and
// damaged trailers are both within reach); the rest is the file.
#include "cpu/cpu6803.h"
#include "devices/tape_deck.h"
#include "emulator/tape_files.h"
#include "fuzz/fuzz_check.h"
#include "recorder/host_recorder.h"
#include <algorithm>
#include <cstring>
#include <optional>

namespace {

std::uint32_t field32(const std::vector<std::uint8_t>& file, std::size_t at) {
    return static_cast<std::uint32_t>(file[at]) << 24 | static_cast<std::uint32_t>(file[at + 1]) << 16 |
           static_cast<std::uint32_t>(file[at + 2]) << 8 | static_cast<std::uint32_t>(file[at + 3]);
}

// Where the tape bytes of a .c10 file end: at its trailer's "[CUE" when the file ends with
// the offset of one and "CUE]", and the entries between (a kind byte, a length byte, its
// bytes) fill the room exactly.
std::optional<std::size_t> trailerStart(const std::vector<std::uint8_t>& file) {
    const std::size_t length = file.size();
    if (length < 12 || std::memcmp(file.data() + length - 4, "CUE]", 4) != 0) return std::nullopt;
    const std::uint64_t start = field32(file, length - 8);
    if (start + 4 > length - 8 || std::memcmp(file.data() + start, "[CUE", 4) != 0) return std::nullopt;
    std::uint64_t at = start + 4;
    while (at < length - 8) {
        if (at + 2 > length - 8) return std::nullopt;
        at += 2 + static_cast<std::uint64_t>(file[static_cast<std::size_t>(at + 1)]);
    }
    if (at != length - 8) return std::nullopt;
    return static_cast<std::size_t>(start);
}

std::vector<std::uint8_t> buildFile(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file(data + 1, data + size);
    if ((data[0] & 2) == 0) return file;
    std::uint32_t start = 0;
    for (std::size_t n = file.size(); n >= 4; --n)
        if (std::memcmp(file.data() + n - 4, "[CUE", 4) == 0) {
            start = static_cast<std::uint32_t>(n - 4);
            break;
        }
    for (int n = 0; n < 4; ++n)
        file.push_back(static_cast<std::uint8_t>(start >> (24 - 8 * n)));
    file.insert(file.end(), {'C', 'U', 'E', ']'});
    return file;
}

void checkTapeC10(const std::uint8_t* data, std::size_t size, FuzzReport& report) {
    if (size == 0) return;
    const bool cas = data[0] & 1;
    const std::vector<std::uint8_t> file = buildFile(data, size);
    const std::string name = cas ? "tape.cas" : "tape.c10";
    FuzzWorkFolder work;
    work.writeFile(name, file.data(), file.size());
    startFuzzMachine(3);
    hostRecorder.nextChosenPath = work.programFolder() + name;
    mountTape(TapeMount::chooseFile);
    report.expect(tapeDeck.tapeLoaded, "the tape was not mounted");
    if (!tapeDeck.tapeLoaded) return;

    const std::optional<std::size_t> start = cas ? std::nullopt : trailerStart(file);
    const std::size_t tapeBytes = start.value_or(file.size());
    const bool endsWithMark = file.size() >= 4 && std::memcmp(file.data() + file.size() - 4, "CUE]", 4) == 0;
    report.expect(tapeDeck.tapeLength == static_cast<std::int32_t>(tapeBytes) && tapeDeck.tapePosition == 0,
                  "the mounted tape's length is not that of the bytes before the trailer");
    report.expect(std::equal(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(tapeBytes),
                             tapeDeck.tapeImage.begin()),
                  "the mounted tape's bytes differ from the file's");
    report.expect(hostRecorder.notices.size() == (!cas && endsWithMark && !start ? 1u : 0u),
                  "a damaged trailer was not reported once, or a sound one was");

    // Written back unchanged, the file is as it was.
    tapeDeck.tapeWriteProtected = false;
    tapeDeck.tapeModified = true;
    report.expect(flushTape() == WriteBack::written, "the tape was not written back");
    report.expect(work.readFile(name) == file,
                  "the tape written back with its trailer differs from the file");

    // A recording after the end goes before the trailer, whose offset follows it.
    seekTape(tapeDeck.tapeLength);
    const std::uint8_t recorded[] = {0x55, 0x3C, 0xFF, 0x00, 0xFF, 0x55};
    for (const std::uint8_t byte : recorded) {
        cpu.a = byte;
        tapeWriteTrap();
    }
    report.expect(flushTape() == WriteBack::written, "the recording was not written back");
    std::vector<std::uint8_t> expected(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(tapeBytes));
    expected.insert(expected.end(), std::begin(recorded), std::end(recorded));
    expected.insert(expected.end(), file.begin() + static_cast<std::ptrdiff_t>(tapeBytes), file.end());
    if (start) {
        const std::uint32_t moved = static_cast<std::uint32_t>(tapeBytes + sizeof recorded);
        for (int n = 0; n < 4; ++n)
            expected[expected.size() - 8 + n] = static_cast<std::uint8_t>(moved >> (24 - 8 * n));
    }
    report.expect(work.readFile(name) == expected,
                  "the recording is not between the tape bytes and the trailer");
    unloadTape();
    work.expectConfined(report, heldPaths());
}

const bool registered = registerFuzzCheck("tape_c10", checkTapeC10);

} // namespace
