// The key map file: any bytes as quodlin.key, read by the hard reset. The map must hold the
// file's bytes (not emulated past a short file's end), and every PC key pressed and released
// through it must leave the matrix as it was, whatever emulated key a byte names.
#include "devices/keyboard.h"
#include "emulator/key_map_file.h"
#include "emulator/power_on.h"
#include "fuzz/fuzz_check.h"

namespace {

void checkKeyMapFile(const std::uint8_t* data, std::size_t size, FuzzReport& report) {
    FuzzWorkFolder work;
    work.writeFile(keyMapFileName, data, size);
    startFuzzMachine(3);

    bool mapped = true;
    for (std::size_t i = 0; i < keyboard.keyMap.size(); ++i)
        mapped = mapped && keyboard.keyMap[i] == (i < size ? data[i] : notEmulated);
    report.expect(mapped, "the key map differs from the file");

    const auto idle = keyboard.keyMatrix;
    for (int keyWord = 0; keyWord < 0x200; ++keyWord) {
        keyEvent(keyWord, KeyAction::press);
        keyEvent(keyWord, KeyAction::release);
    }
    report.expect(keyboard.keyMatrix == idle, "a key pressed and released stays down");
    // Every key down at once, then up again, the machine running meanwhile.
    for (int keyWord = 0; keyWord < 0x200; ++keyWord)
        keyEvent(keyWord, KeyAction::press);
    runTicks(2);
    for (int keyWord = 0; keyWord < 0x200; ++keyWord)
        keyEvent(keyWord, KeyAction::release);
    report.expect(keyboard.keyMatrix == idle, "keys released together stay down");
    work.expectConfined(report, heldPaths());
}

const bool registered = registerFuzzCheck("key_map", checkKeyMapFile);

} // namespace
