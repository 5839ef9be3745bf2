// Fitting the ROM images of a machine type, and the program reset.
#include "machine/board_reset.h"
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "cpu/interrupts.h"
#include "devices/keyboard.h"
#include "firmware/firmware_images.h"
#include "machine/machine_type.h"
#include "machine/rom_images.h"
#include "machine/slice.h"

int basicRomIdOf(int type) {
    if (isDiskType(type)) return diskBasicRomId;
    return isAliceType(type) ? aliceBasicRomId : mc10BasicRomId;
}

void fitRomImages(int type) {
    const bool disk = isDiskType(type);
    memory.basicRom = roms.image[basicRomIdOf(type)];
    // The free firmware starts with the keys and language of the machine it runs on: the
    // MC-10's legends and English on every MC-10 type, the disk one included, whose socket
    // it shares with the Alice's disk type.
    if (isFirmwareMonitor(memory.basicRom)) memory.basicRom[firmwareLegendOffset] = isAliceType(type) ? 1 : 0;
    if (disk) {
        memory.lowRom = roms.image[diskLowRomId];
        // Two branches of the disk ROM's start-up that test row-6 keys: BRN at $0AD0 and
        // BRA at $0AE5 make it go on as if the tested keys were held down.
        memory.lowRom[0x0AD0] = 0x21;
        memory.lowRom[0x0AE5] = 0x20;
        cpu.s = 0xBD1F; // the disk ROM's reset routine calls a subroutine before it sets S
    }
    findServedTraps(type);
    fitTapeSearchPatch(type);
}

void fitTapeSearchPatch(int type) {
    // $FEC5 is a BSR in the search for a tape block; offset $4D sends it to the byte input
    // at $FF14 (trapped), and a NOP at $FEC7 replaces the shift of a single received bit.
    // Only while the byte input is trapped: with the fast tape off, or for a ROM that does
    // not keep the byte input's entry points, the ROM's own bit-level search stays.
    constexpr std::uint16_t call = 0xFEC5 - 0xE000;
    const auto& image = roms.image[basicRomIdOf(type)];
    const bool patch = romTraps.served.tapeInput;
    memory.basicRom[call + 1] = patch ? 0x4D : image[call + 1];
    memory.basicRom[call + 2] = patch ? 0x01 : image[call + 2];
}

void setFastTapeAndDisk(bool on, int type) {
    romTraps.fastTapeAndDisk = on;
    findServedTraps(type);
    fitTapeSearchPatch(type);
}

void programReset() {
    resetTimer();
    videoTiming.bandCounter = 0;
    videoTiming.bandCycles = 0;
    interruptControl.waitingForInterrupt = false; // the exact mode's WAI, if one waited
    memory.soundLevel = 0;
    keyboard.keyMatrix.fill(0xFF);
    cpu.cc = 0xD0;
    cpu.pc = readWord(0xFFFE);
}
