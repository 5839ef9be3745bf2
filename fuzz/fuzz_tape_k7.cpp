// .k7 tapes and their mounting: any bytes as a tape file, mounted as the File menu does. The
// deck must hold the file's bytes, the ROM's byte input must read them back in order and
// stop at the end, and bytes recorded after them must reach the file behind the old ones,
// which stay as they were.
#include "cpu/cpu6803.h"
#include "devices/tape_deck.h"
#include "emulator/tape_files.h"
#include "fuzz/fuzz_check.h"
#include "recorder/host_recorder.h"
#include <algorithm>

namespace {

void checkTapeFile(const std::uint8_t* data, std::size_t size, FuzzReport& report) {
    FuzzWorkFolder work;
    work.writeFile("tape.k7", data, size);
    startFuzzMachine(3);
    hostRecorder.nextChosenPath = work.programFolder() + "tape.k7";
    mountTape(TapeMount::chooseFile);

    report.expect(tapeDeck.tapeLoaded, "the tape was not mounted");
    if (!tapeDeck.tapeLoaded) return;
    report.expect(tapeDeck.tapeLength == static_cast<std::int32_t>(size) && tapeDeck.tapePosition == 0,
                  "the mounted tape's length or position is wrong");
    report.expect(std::equal(data, data + size, tapeDeck.tapeImage.begin()),
                  "the mounted tape's bytes differ from the file's");

    bool readBack = true;
    for (std::size_t n = 0; n < size; ++n) {
        cpu.pc = 0xFF14;
        tapeReadTrap();
        readBack = readBack && cpu.a == data[n] && cpu.pc == 0xFF21;
    }
    report.expect(readBack, "the byte input does not read the file's bytes in order");
    cpu.pc = 0xFF14;
    tapeReadTrap();
    report.expect(cpu.pc == 0xFF14 && tapeDeck.tapePosition == tapeDeck.tapeLength + 1,
                  "a read past the end of the tape returned a byte");

    // Recording after the end: the file gets its old bytes and the new ones.
    tapeDeck.tapeWriteProtected = false;
    seekTape(tapeDeck.tapeLength);
    const std::uint8_t recorded[] = {0x55, 0x55, 0x3C, 0xFF, 0x00, 0xFF, 0x55};
    for (const std::uint8_t byte : recorded) {
        cpu.a = byte;
        tapeWriteTrap();
    }
    report.expect(flushTape() == WriteBack::written, "the recording was not written back");
    std::vector<std::uint8_t> expected(data, data + size);
    expected.insert(expected.end(), std::begin(recorded), std::end(recorded));
    report.expect(work.readFile("tape.k7") == expected, "the written tape is not the old bytes and the new");
    unloadTape();
    report.expect(!tapeDeck.tapeLoaded, "the tape stays mounted after an unload");
    work.expectConfined(report, heldPaths());
}

const bool registered = registerFuzzCheck("tape_k7", checkTapeFile);

} // namespace
